// Feeds arbitrary bytes to both dialects. Bad input may only end in the core's own errors;
// anything that parses must render to text that parses back into the same model, rendering
// the same text again (the round trip the designer relies on when it switches between text
// and diagram).

#include "core/criterion.h"
#include "core/errors.h"
#include "core/mysql_parser.h"
#include "core/select_parser.h"
#include "core/table_def.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vantor;

namespace {

// Control bytes and bytes above ASCII are shown escaped, so that the report shows the
// input exactly (a NUL would end it otherwise); CR LF stays a line break.
std::string Printable(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\\r\\n\n";
      ++i;
    } else if (c < 0x20 || c >= 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

[[noreturn]] void Fail(const char* dialect, const char* what, const std::string& input,
                       const std::string& rendered, const std::string& detail) {
  std::fprintf(stderr,
               "round trip failed (%s dialect): %s\n--- input ---\n%s\n--- rendered ---\n%s\n"
               "--- detail ---\n%s\n",
               dialect, what, Printable(input).c_str(), Printable(rendered).c_str(),
               Printable(detail).c_str());
  std::abort();
}

// Everything the model holds, as text, so that two models can be compared.
void Describe(const TVnFunctionDef& item, std::string& out) {
  // Function names are the same in any letter case, and rendering writes them in its own.
  std::string name(item.Name());
  if (item.Kind() == fkFunction || item.ArgCount() > 0)
    for (char& c : name)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  out += "{" + std::to_string(item.Kind()) + ":" + name;
  if (const auto* field = dynamic_cast<const TVnFieldDef*>(&item))
    out += " as " + std::string(field->Alias()) + " #" + std::to_string(field->SelectIndex());
  TVnFunctionDef scratch;
  for (int i = 0; i < item.ArgCount(); ++i)
    Describe(item.ReadArg(i, scratch), out);
  out += "}";
}

void Describe(const TVnCriterions& list, std::string& out) {
  out += "[" + std::to_string(list.GroupKind());
  for (int i = 0; i < list.Count(); ++i) {
    const TVnCriterion& criterion = *list.Items(i);
    if (criterion.IsGroup()) {
      Describe(criterion.SubItems(), out);
      continue;
    }
    out += "(";
    // Read, not Left and Args: the model is rendered again afterwards, packed as it was read.
    TVnFunctionDef scratch;
    Describe(criterion.ReadLeft(scratch), out);
    out += " " + std::string(criterion.Operator());
    for (int j = 0; j < criterion.ArgCount(); ++j)
      Describe(criterion.ReadArg(j, scratch), out);
    out += ")";
  }
  out += "]";
}

void Describe(const TVnStringList& list, std::string& out) {
  out += "[";
  for (int i = 0; i < list.Count(); ++i) {
    out += (list.IsExpression(i) ? "e:" : "n:") + list[i];
    if (const auto* order = dynamic_cast<const TVnOrderByItems*>(&list))
      out += order->Descending(i) ? " desc" : "";
    out += ",";
  }
  out += "]";
}

std::string Describe(TVnSelectParser& root) {
  std::string out = root.Distinct() ? "distinct\n" : "\n";
  for (int i = 0; i < root.TableDefs().Count(); ++i) {
    const TVnTableDef& table = *root.TableDefs().Items(i);
    out += "table " + table.Name() + " " + table.Alias() + "\n";
    for (int j = 0; j < table.Joins().Count(); ++j) {
      const TVnJoinDef& join = *table.Joins().Items(j);
      out += "join " + std::to_string(join.JoinKind()) + " " + join.LeftField() + " " +
             join.Operator() + " " + join.RightTable() + "." + join.RightField() +
             (join.Using() ? " using\n" : "\n");
    }
  }
  // The select list in its order, each item with its table; an item that renders nothing (the
  // "*" of a select list that names nothing else) is no part of the statement.
  for (int i = 0; i < root.TableDefs().FieldCount(); ++i) {
    const TVnFieldDef* field = root.TableDefs().FieldBySelectIndex(i);
    if (field->GetScript().empty())
      continue;
    out += field->Table()->Name() + "/" + field->Table()->Alias() + " ";
    Describe(*field, out);
    out += "\n";
  }
  Describe(root.WhereItems(), out);
  Describe(root.HavingItems(), out);
  out += root.GroupByItems().Automatic() ? "\nautomatic " : "\ntyped ";
  Describe(root.GroupByItems(), out);
  Describe(root.OrderByItems(), out);
  if (const auto* my = dynamic_cast<const TVnMySelectParser*>(&root)) {
    const TVnMySQLOptions& options = my->MySQLOptions();
    out += "\noptions " + std::to_string(options.SelectOptions()) + " filter " +
           std::to_string(options.Filter()) + " limit " + std::to_string(options.HasLimit()) + " " +
           std::to_string(options.LimitOffset()) + " " + std::to_string(options.LimitRows());
  }
  return out;
}

// The letter case of the rendering is taken from the input, so that a crash reproduces from
// the input alone while the corpus still reaches every mode.
void ApplyFormat(TVnSelectParser& root, const std::string& input) {
  const std::size_t h = input.size();
  root.ScriptFormat().SetKeywordsFormat(static_cast<TVnFormatMode>(h % 4));
  root.ScriptFormat().SetFunctionsFormat(static_cast<TVnFormatMode>((h / 4) % 4));
}

template <class TParser> void RoundTrip(const char* dialect, const std::string& input) {
  auto first = NewParser<TParser>();
  ApplyFormat(*first, input);
  try {
    first->SetSQL(input);
  } catch (const EVnError&) {
    return;
  }
  if (!first->Valid())
    return;
  const std::string rendered = first->GetScript();

  auto second = NewParser<TParser>();
  ApplyFormat(*second, input);
  try {
    second->SetSQL(rendered);
  } catch (const EVnError& e) {
    Fail(dialect, "the rendered text does not parse", input, rendered, e.what());
  }
  if (!second->Valid())
    Fail(dialect, "the rendered text is not valid", input, rendered, "");
  const std::string again = second->GetScript();
  if (again != rendered)
    Fail(dialect, "the rendered text renders differently", input, rendered, again);
  const std::string model = Describe(*first);
  const std::string modelAgain = Describe(*second);
  if (modelAgain != model)
    Fail(dialect, "the rendered text reads back into another model", input, rendered,
         model + "\n--- read back ---\n" + modelAgain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  RoundTrip<TVnMySelectParser>("MySQL", input);
  RoundTrip<TVnSelectParser>("generic", input);
  return 0;
}
