// Renaming a table qualifier everywhere the model names it, and finding where it still does.

#include "select_parser.h"

#include "text_utils.h"

#include <cctype>

namespace vantor {

namespace {

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// Visits every qualifier in text: a name, bare or in identifier quotes, right before a dot and
// not itself after one, outside string literals. visit gets the unquoted name and returns its
// replacement text, or nullopt to keep it. Returns the text with the replacements made.
template <class TVisit>
std::string EachQualifier(const TVnSQLScanner& scanner, std::string_view text, TVisit visit) {
  const char identQuote = scanner.IdentQuoteChar();
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const bool identQuoted = c == identQuote;
    if (!identQuoted && (c == '\'' || c == '"')) {
      // A string literal, copied as it is.
      std::size_t end = i + 1;
      while (end < text.size()) {
        const bool escaped = text[end] == '\\' && c == '\'' && scanner.QuoteAliases();
        const bool doubled = text[end] == c && end + 1 < text.size() && text[end + 1] == c;
        if (escaped || doubled) // a backslash escape or a doubled quote: two characters
          end += 2;
        else if (text[end] == c)
          break;
        else
          ++end;
      }
      end = std::min(end + 1, text.size());
      result.append(text, i, end - i);
      i = end;
      continue;
    }
    if (!identQuoted && !IsWordChar(c)) {
      result += c;
      ++i;
      continue;
    }
    // A name: quoted (doubled quotes inside) or a run of word characters.
    std::size_t end = i;
    std::string name;
    if (identQuoted) {
      end = i + 1;
      while (end < text.size()) {
        if (text[end] == identQuote && end + 1 < text.size() && text[end + 1] == identQuote) {
          name += identQuote;
          end += 2;
        } else if (text[end] == identQuote) {
          break;
        } else {
          name += text[end++];
        }
      }
      end = std::min(end + 1, text.size());
    } else {
      while (end < text.size() && IsWordChar(text[end]))
        ++end;
      name = text.substr(i, end - i);
    }
    const bool qualifier = end < text.size() && text[end] == '.' && (i == 0 || text[i - 1] != '.');
    std::optional<std::string> replacement;
    if (qualifier)
      replacement = visit(name, identQuoted);
    result += replacement ? *replacement : text.substr(i, end - i);
    i = end;
  }
  return result;
}

} // namespace

std::string TVnSelectParser::RenameQualifierInText(std::string_view text,
                                                   const std::string& oldName,
                                                   const std::string& newName) const {
  const TVnSQLScanner& scanner = Scanner();
  return EachQualifier(scanner, text,
                       [&](const std::string& name, bool quoted) -> std::optional<std::string> {
                         if (name != oldName)
                           return std::nullopt;
                         if (quoted || !scanner.IsPlainName(newName))
                           return EncloseDoubling(newName, scanner.IdentQuoteChar());
                         return newName;
                       });
}

namespace {

bool TextNames(const TVnSQLScanner& scanner, std::string_view text, const std::string& qualifier) {
  bool found = false;
  EachQualifier(scanner, text, [&](const std::string& name, bool) -> std::optional<std::string> {
    found = found || name == qualifier;
    return std::nullopt;
  });
  return found;
}

// Function defs whose names hold qualified text: expressions, and condition operands, whose
// fields keep the text they were written with.
bool HoldsText(const TVnFunctionDef& item, bool operand) {
  return item.Kind() == fkExpression || (operand && item.Kind() == fkField);
}

template <class TEach> void EachText(TVnFunctionDef& item, bool operand, TEach each) {
  if (HoldsText(item, operand))
    each(item);
  // An argument is unpacked only when each is to see it, or an argument of its own.
  TVnFunctionDef scratch;
  for (int i = 0; i < item.ArgCount(); ++i) {
    const TVnFunctionDef& argument = item.ReadArg(i, scratch);
    if (HoldsText(argument, operand) || argument.ArgCount() > 0)
      EachText(*item.Args().Items(i), operand, each);
  }
}

template <class TEach> void EachConditionText(TVnCriterions& list, TEach each) {
  for (int i = 0; i < list.Count(); ++i) {
    TVnCriterion& criterion = *list.Items(i);
    EachText(criterion.Left(), true, each);
    for (int j = 0; j < criterion.ArgCount(); ++j)
      EachText(*criterion.Args().Items(j), true, each);
    if (criterion.IsGroup())
      EachConditionText(criterion.SubItems(), each);
  }
}

// A name entry of GROUP BY or ORDER BY names qualifier when its first part does.
bool EntryQualifiedBy(const std::string& entry, const std::string& qualifier) {
  return entry.size() > qualifier.size() && entry.compare(0, qualifier.size(), qualifier) == 0 &&
         entry[qualifier.size()] == '.';
}

} // namespace

void TVnSelectParser::RenameQualifier(const std::string& oldName, const std::string& newName) {
  if (oldName.empty() || newName.empty() || oldName == newName)
    return;
  const auto rename = [&](TVnFunctionDef& item) {
    item.SetName(RenameQualifierInText(item.Name(), oldName, newName));
  };
  TVnTableDefs& tables = TableDefs();
  for (int i = 0; i < tables.Count(); ++i) {
    const TVnFieldDefs& fields = tables.Items(i)->Fields();
    for (int j = 0; j < fields.Count(); ++j)
      EachText(*fields.Items(j), false, rename);
  }
  EachConditionText(WhereItems(), rename);
  EachConditionText(HavingItems(), rename);
  for (TVnStringList* list : {static_cast<TVnStringList*>(&GroupByItems()),
                              static_cast<TVnStringList*>(&OrderByItems())}) {
    for (int i = 0; i < list->Count(); ++i) {
      const std::string& entry = (*list)[i];
      if (list->IsExpression(i))
        list->SetEntry(i, RenameQualifierInText(entry, oldName, newName));
      else if (EntryQualifiedBy(entry, oldName))
        list->SetEntry(i, newName + entry.substr(oldName.size()));
    }
  }
  // Last, as the joins follow the table's alias and its items its qualifier.
  if (TVnTableDef* table = tables.FindByAlias(oldName))
    table->SetAlias(newName);
}

std::vector<std::string> TVnSelectParser::QualifierUses(const std::string& qualifier) {
  std::vector<std::string> uses;
  const TVnSQLScanner& scanner = Scanner();
  bool found = false;
  const auto look = [&](TVnFunctionDef& item) {
    found = found || TextNames(scanner, item.Name(), qualifier);
  };
  const auto note = [&](const char* clause) {
    if (found)
      uses.emplace_back(clause);
    found = false;
  };
  TVnTableDefs& tables = TableDefs();
  for (int i = 0; i < tables.Count(); ++i) {
    const TVnTableDef& table = *tables.Items(i);
    for (int j = 0; j < table.Fields().Count(); ++j)
      EachText(*table.Fields().Items(j), false, look);
  }
  note("select list");
  for (int i = 0; i < tables.Count(); ++i)
    for (int j = 0; j < tables.Items(i)->Joins().Count(); ++j)
      found = found || (tables.Items(i)->Joins().Items(j)->RightTable() == qualifier &&
                        tables.Items(i)->Qualifier() != qualifier);
  note("FROM");
  EachConditionText(WhereItems(), look);
  note("WHERE");
  const auto lookEntries = [&](const TVnStringList& list) {
    for (int i = 0; i < list.Count(); ++i)
      found = found || (list.IsExpression(i) ? TextNames(scanner, list[i], qualifier)
                                             : EntryQualifiedBy(list[i], qualifier));
  };
  lookEntries(GroupByItems());
  note("GROUP BY");
  EachConditionText(HavingItems(), look);
  note("HAVING");
  lookEntries(OrderByItems());
  note("ORDER BY");
  return uses;
}

} // namespace vantor
