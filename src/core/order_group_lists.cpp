/*
 * Keeps the entry lists of the ORDER BY and GROUP BY clauses and renders them as SQL text. The
 * base list holds strings beside a parallel vector of flags; flagged entries are expressions
 * written as they stand, while name entries go through the scanner's quoting. The ORDER BY list
 * adds a third parallel vector of directions, kept in step on each add, delete, move and clear. A
 * GROUP BY list either renders its stored entries or, when automatic, rebuilds them from the
 * select list at every render, using HoldsAggregate to tell aggregate items from plain ones.
 */
#include "order_group_lists.h"

#include "errors.h"
#include "model_root.h"
#include "name_counter.h"
#include "scanner.h"
#include "table_def.h"

#include <algorithm>
#include <cctype>

namespace vantor {

// ---------------------------------------------------------------------------------------------
// TVnStringList

const std::string& TVnStringList::operator[](int index) const {
  // A bad index throws rather than returning a default; the mutators below read an entry first
  // only to get this check before changing anything.
  if (index < 0 || index >= Count())
    throw EVnListIndexError(index);
  return m_strings[static_cast<std::size_t>(index)];
}

// Linear, exact-match search: the first equal entry wins, and -1 means absent.
int TVnStringList::IndexOf(const std::string& s) const {
  auto it = std::find(m_strings.begin(), m_strings.end(), s);
  return it == m_strings.end() ? -1 : static_cast<int>(it - m_strings.begin());
}

void TVnStringList::Add(const std::string& s) {
  m_strings.push_back(s);
  // m_expressions must stay as long as m_strings, since IsExpression and EntryScript index both
  // with the same number.
  m_expressions.push_back(false);
}

void TVnStringList::AddExpression(const std::string& text) {
  m_strings.push_back(text);
  m_expressions.push_back(true);
}

bool TVnStringList::IsExpression(int index) const {
  // Unlike operator[], an index outside the list gives false instead of throwing.
  return index >= 0 && index < Count() && m_expressions[static_cast<std::size_t>(index)];
}

void TVnStringList::SetEntry(int index, const std::string& s) {
  (*this)[index];
  // The read above throws on a bad index before the write; the entry's expression flag is left as
  // it was.
  m_strings[static_cast<std::size_t>(index)] = s;
}

void TVnStringList::Delete(int index) {
  (*this)[index];
  // Both vectors are erased at the same index so the flags stay aligned with their strings.
  m_strings.erase(m_strings.begin() + index);
  m_expressions.erase(m_expressions.begin() + index);
}

void TVnStringList::Clear() {
  m_strings.clear();
  m_expressions.clear();
}

std::string TVnStringList::EntryScript(int index) const {
  // Expressions are emitted verbatim, so text such as a function call is never put in name quotes.
  return IsExpression(index) ? (*this)[index] : QuoteItem((*this)[index]);
}

std::string TVnStringList::QuoteItem(const std::string& s) const {
  // A position in the select list (ORDER BY 2) is no name.
  if (!m_parser || (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos))
    return s;
  return m_parser->Scanner().QuoteName(s);
}

namespace {

// The head of a clause whose entries follow each on a line of their own: "GROUP BY\r\n  ".
std::string ClauseHead(TVnModelRoot* parser, const char* first, const char* second) {
  // Without a root the keyword words are written exactly as passed in.
  std::string head = parser ? parser->FormatKeyword(first) + " " + parser->FormatKeyword(second)
                            : std::string(first) + " " + second;
  return head + "\r\n  ";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TVnOrderByItems

void TVnOrderByItems::AddItem(const std::string& s, bool descending, bool expression) {
  m_strings.push_back(s);
  m_expressions.push_back(expression);
  // All three parallel vectors grow together.
  m_directions.push_back(descending);
}

void TVnOrderByItems::Delete(int index) {
  TVnStringList::Delete(index);
  // The base Delete throws on a bad index before m_directions is touched, so the vectors cannot
  // drift apart.
  m_directions.erase(m_directions.begin() + index);
}

void TVnOrderByItems::Clear() {
  TVnStringList::Clear();
  m_directions.clear();
}

bool TVnOrderByItems::Descending(int index) const {
  if (index < 0 || index >= Count())
    return false;
  return m_directions[static_cast<std::size_t>(index)];
}

void TVnOrderByItems::SetDescending(int index, bool descending) {
  (*this)[index];
  m_directions[static_cast<std::size_t>(index)] = descending;
}

void TVnOrderByItems::Move(int fromIndex, int toIndex) {
  (*this)[fromIndex];
  (*this)[toIndex];
  // Both indexes are checked against the current count; toIndex is then used in the shortened
  // list, so moving from 0 to 2 in [a, b, c] erases a to leave [b, c] and inserts it at the end:
  // [b, c, a].
  const std::string entry = m_strings[static_cast<std::size_t>(fromIndex)];
  const bool descending = m_directions[static_cast<std::size_t>(fromIndex)];
  const bool expression = m_expressions[static_cast<std::size_t>(fromIndex)];
  m_strings.erase(m_strings.begin() + fromIndex);
  m_directions.erase(m_directions.begin() + fromIndex);
  m_expressions.erase(m_expressions.begin() + fromIndex);
  m_strings.insert(m_strings.begin() + toIndex, entry);
  m_directions.insert(m_directions.begin() + toIndex, descending);
  m_expressions.insert(m_expressions.begin() + toIndex, expression);
}

void TVnOrderByItems::Assign(const TVnStringList& source) {
  // Without this guard, Clear would empty the source before its entries were copied.
  if (&source == this)
    return;
  // A source that is not an ORDER BY list makes every copied entry ascending.
  const auto* ordered = dynamic_cast<const TVnOrderByItems*>(&source);
  Clear();
  for (int i = 0; i < source.Count(); ++i)
    AddItem(source[i], ordered && ordered->Descending(i), source.IsExpression(i));
}

std::string TVnOrderByItems::GetScript() {
  if (Count() == 0)
    return std::string();
  std::string text = ClauseHead(Parser(), "ORDER", "BY");
  // Every entry but the last ends with a comma and a new indented line, and the last ends with
  // CRLF: entries a and b DESC give "ORDER BY\r\n  a,\r\n  b DESC\r\n", plus quoting of the names.
  for (int i = 0; i < Count(); ++i) {
    text += EntryScript(i);
    if (Descending(i))
      text += " DESC";
    text += i < Count() - 1 ? ",\r\n  " : "\r\n";
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// TVnGroupByItems

void TVnGroupByItems::Assign(const TVnStringList& source) {
  if (&source == this)
    return;
  Clear();
  for (int i = 0; i < source.Count(); ++i)
    source.IsExpression(i) ? AddExpression(source[i]) : Add(source[i]);
  // The automatic and rollup flags are copied only from another GROUP BY list; any other source
  // leaves this list's flags as they were.
  if (const auto* group = dynamic_cast<const TVnGroupByItems*>(&source)) {
    m_automatic = group->m_automatic;
    m_withRollup = group->m_withRollup;
  }
}

namespace {

// Whether text calls an aggregate: its name as a whole word outside quotes, then "(".
bool TextCallsAggregate(const TVnModelRoot& root, std::string_view text) {
  const TVnSQLScanner& scanner = root.Scanner();
  char quote = '\0';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside quotes, a backslash skips the next character except in identifier quotes, and only
    // the opening character closes the quote.
    if (quote != '\0') {
      if (c == '\\' && quote != scanner.IdentQuoteChar())
        ++i;
      else if (c == quote)
        quote = '\0';
      continue;
    }
    if (c == '\'' || c == '"' || scanner.IsIdentQuote(c)) {
      quote = c;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_')
      continue;
    std::size_t end = i;
    while (end < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
      ++end;
    // The word must touch "(" and must not follow a dot, so a qualified name such as t.count(...)
    // does not count.
    if (end < text.size() && text[end] == '(' && (i == 0 || text[i - 1] != '.') &&
        root.Aggregates().Contains(text.substr(i, end - i)))
      return true;
    // Resumes just past the word: in ROUND(AVG(x), 2) the scan skips ROUND, then finds AVG.
    i = end - 1;
  }
  return false;
}

} // namespace

bool HoldsAggregate(const TVnModelRoot& root, const TVnFunctionDef& item) {
  if (item.Kind() == fkExpression)
    return TextCallsAggregate(root, item.Name());
  // A call, listed or not (GROUP_CONCAT where the dialect does not list it).
  if ((item.Kind() == fkFunction || (item.Kind() == fkField && item.ArgCount() > 0)) &&
      root.Aggregates().Contains(item.Name()))
    return true;
  TVnFunctionDef scratch;
  // Recursion over the arguments finds aggregates at any depth, with one scratch definition handed
  // to ReadArg for every argument.
  for (int i = 0; i < item.ArgCount(); ++i)
    if (HoldsAggregate(root, item.ReadArg(i, scratch)))
      return true;
  return false;
}

void TVnGroupByItems::DeriveFromSelectList() {
  TVnModelRoot* root = Parser();
  // Without a root the entries are left untouched.
  if (!root)
    return;
  const TVnTableDefs& tables = root->TableDefs();
  bool aggregates = false;
  bool plain = false;
  for (int i = 0; i < tables.FieldCount(); ++i) {
    const TVnFieldDef* field = tables.FieldBySelectIndex(i);
    if (!field)
      continue;
    if (HoldsAggregate(*root, *field))
      aggregates = true;
    else
      plain = true;
  }
  // Clearing happens even when nothing will be derived, so a list of only plain items or only
  // aggregates renders no GROUP BY.
  Clear();
  if (!aggregates || !plain)
    return;
  TVnNameCounter seen;
  for (int i = 0; i < tables.FieldCount(); ++i) {
    const TVnFieldDef* field = tables.FieldBySelectIndex(i);
    // A field reference with arguments is a call of a function the dialect does not list,
    // not a column to group by.
    if (!field || field->Kind() != fkField || field->Name().empty() || field->ArgCount() > 0 ||
        root->Aggregates().Contains(field->Name()))
      continue;
    // A field of a table without a name stands in no FROM clause: nothing to group by.
    if (const TVnTableDef* table = field->Table(); table && table->Name().empty())
      continue;
    // Written as the select item writes its field, so the two always agree.
    std::string entry = field->QuoteIdent(field->Name());
    // With a qualifier the entry becomes the quoted qualifier, a dot, then the quoted field name.
    if (const TVnTableDef* table = field->Table(); table && !table->Qualifier().empty()) {
      std::string qualified = field->QuoteIdent(table->Qualifier());
      qualified += '.';
      qualified += entry;
      entry = std::move(qualified);
    }
    // Written as the select item writes its field, quoted already.
    if (seen.Add(entry))
      AddExpression(entry);
  }
}

std::string TVnGroupByItems::GetScript() {
  // An automatic list is rebuilt, and so changed, on every call here.
  if (m_automatic)
    DeriveFromSelectList();
  if (Count() == 0)
    return std::string();
  std::string text = ClauseHead(Parser(), "GROUP", "BY");
  for (int i = 0; i < Count(); ++i) {
    text += EntryScript(i);
    if (i < Count() - 1)
      text += ",\r\n  ";
  }
  // WITH ROLLUP goes on the last entry's line, before the closing CRLF.
  if (m_withRollup)
    text += " " + Parser()->FormatKeyword("WITH") + " " + Parser()->FormatKeyword("ROLLUP");
  return text + "\r\n";
}

} // namespace vantor
