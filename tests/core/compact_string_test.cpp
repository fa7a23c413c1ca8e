#include "core/compact_string.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vantor {
namespace {

// Texts either side of the inline capacity, with the bytes a name may hold.
class CompactString : public ::testing::TestWithParam<std::string> {};

TEST_P(CompactString, HoldsItsTextThroughCopiesMovesAndReassignment) {
  const std::string& text = GetParam();
  TVnCompactString s(text);
  EXPECT_EQ(s.View(), text);
  EXPECT_EQ(s.Size(), text.size());
  EXPECT_EQ(s.Empty(), text.empty());

  TVnCompactString copy(s);
  TVnCompactString moved(std::move(s));
  EXPECT_EQ(copy.View(), text);
  EXPECT_EQ(moved.View(), text);
  EXPECT_TRUE(s.Empty()); // NOLINT(bugprone-use-after-move): a moved-from string is empty

  // Every form into every other: a short text over a long one and back.
  for (const std::string& other : {std::string("x"), std::string(40, 'y'), std::string()}) {
    TVnCompactString target(other);
    target = copy;
    EXPECT_EQ(target.View(), text);
    target = TVnCompactString(other);
    EXPECT_EQ(target.View(), other);
  }
}

TEST_P(CompactString, TakesAPartOfItsOwnText) {
  const std::string& text = GetParam();
  TVnCompactString s(text);
  s.Assign(s.View());
  EXPECT_EQ(s.View(), text);
  s.Assign(s.View().substr(s.Size() / 2));
  EXPECT_EQ(s.View(), text.substr(text.size() / 2));
}

INSTANTIATE_TEST_SUITE_P(Lengths, CompactString,
                         ::testing::Values(std::string(), std::string("a"), std::string("`c123`"),
                                           std::string(TVnCompactString::kInlineCapacity, 'n'),
                                           std::string(TVnCompactString::kInlineCapacity + 1, 'l'),
                                           std::string("nul\0inside, and longer", 22),
                                           std::string(70'000, 'w')),
                         [](const auto& info) {
                           return "Length" + std::to_string(info.param.size());
                         });

} // namespace
} // namespace vantor
