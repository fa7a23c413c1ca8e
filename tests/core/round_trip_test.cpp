// Every statement the renderer writes reads back into a model that renders the same text and
// reads into the same model again:
// random models, both dialects, quoting on and off, every letter case.

#include "core/errors.h"
#include "core/mysql_parser.h"
#include "model_json.h"
#include "random_model.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace vantor;

namespace {

class RoundTrip : public testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(RoundTrip, RandomModelsRenderTheSameTextAfterParsing) {
  const auto [mysql, quote] = GetParam();
  constexpr unsigned kModels = 1500;
  int failures = 0;
  for (unsigned seed = 1; seed <= kModels && failures < 5; ++seed) {
    const TModelSetting setting{mysql, quote, static_cast<TVnFormatMode>(seed % 4),
                                static_cast<TVnFormatMode>((seed / 4) % 4)};
    auto original = NewRoot(setting);
    RandomModel(*original, setting, seed).Build();
    const std::string text = original->GetScript();
    if (text.empty())
      continue;
    auto parsed = NewRoot(setting);
    std::string again;
    try {
      parsed->SetSQL(text);
      again = parsed->GetScript();
    } catch (const EVnError& error) {
      again = std::string("error: ") + error.what();
    }
    if (again != text) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << "\n--- rendered:\n"
                    << text << "\n--- read back:\n"
                    << again;
      continue;
    }
    // The text read back reads into the same model again (both rendered once, as rendering
    // derives GROUP BY).
    auto reread = NewRoot(setting);
    reread->SetSQL(again);
    reread->GetScript();
    const std::string model = ModelToJson(*parsed).dump(1);
    const std::string modelAgain = ModelToJson(*reread).dump(1);
    if (modelAgain != model) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << "\n--- text:\n"
                    << text << "\n--- model:\n"
                    << model << "\n--- model read again:\n"
                    << modelAgain;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, RoundTrip, testing::Combine(testing::Bool(), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                           return std::string(std::get<0>(info.param) ? "MySQL" : "Generic") +
                                  (std::get<1>(info.param) ? "Quoted" : "Plain");
                         });

// vantor-sql writes the model piece by piece; it must be the very text of the model built whole,
// for random models of both dialects and for names that are no valid UTF-8.
TEST(ModelJson, StreamedTextIsTheDumpOfTheWholeModel) {
  const auto expectSame = [](const TVnSelectParser& root, const std::string& what) {
    std::ostringstream streamed;
    WriteModelJson(root, streamed);
    const std::string whole =
        ModelToJson(root).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    EXPECT_EQ(streamed.str(), whole) << what;
  };
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const TModelSetting setting{seed % 2 == 0, true, TVnFormatMode{}, TVnFormatMode{}};
    auto root = NewRoot(setting);
    RandomModel(*root, setting, seed).Build();
    expectSame(*root, "seed " + std::to_string(seed));
  }
  auto root = NewParser<TVnMySelectParser>();
  root->SetSQL("SELECT `a\xff` FROM t WHERE (a = 1 OR (b = 2 AND NOT c = 3)) LIMIT 0");
  expectSame(*root, "invalid UTF-8, nested conditions");
  root->Clear();
  expectSame(*root, "empty model");
}

} // namespace
