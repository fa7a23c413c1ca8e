/*
 * Creates the root's owned scanner and lists, and renders the model back to SELECT text. Create
 * builds every part through virtual factories, links each list back to this root, and loads the
 * aggregates and operators. Clear and GetScript dereference those parts, so they need Create to
 * have run first, which NewParser does. GetScript puts SELECT, and DISTINCT when set, in front of
 * the table list's text and then appends the other clauses.
 */
#include "select_parser.h"

#include "text_utils.h"

namespace vantor {

// These factories are virtual so that a dialect can supply its own scanner and lists; Create calls
// them in turn.
std::unique_ptr<TVnSQLScanner> TVnSelectParser::CreateScanner() const {
  return NewScanner<TVnSQLScanner>();
}

std::unique_ptr<TVnTableDefs> TVnSelectParser::CreateTableDefs() const {
  return std::make_unique<TVnTableDefs>();
}

std::unique_ptr<TVnWhereItems> TVnSelectParser::CreateWhereItems() const {
  return std::make_unique<TVnWhereItems>();
}

std::unique_ptr<TVnHavingItems> TVnSelectParser::CreateHavingItems() const {
  return std::make_unique<TVnHavingItems>();
}

// Comma text that LoadAggregates splits into m_aggregates. A dialect overrides it to change which
// aggregate names are known.
std::string TVnSelectParser::GetAggregates() const {
  return "SUM,MIN,MAX,AVG,COUNT";
}

void TVnSelectParser::LoadAggregates() {
  m_aggregates.SetCommaText(GetAggregates());
}

void TVnSelectParser::LoadOperators() {
  TVnOperators& ops = *m_operators;
  ops.BeginUpdate();
  ops.Clear();
  ops.Reserve(14); // the operators below
  // The number after each caption follows the operand count: one for the comparisons and LIKE
  // forms, two for the BETWEEN forms, none for the NULL tests.
  for (const char* caption : {"=", "<>", "<", ">", "<=", ">=", "LIKE", "NOT LIKE"})
    ops.AddOperator(caption, 1);
  // IN and NOT IN wrap their operand in brackets, while the BETWEEN forms put AND between their
  // two operands.
  ops.AddOperator("IN", 1, "(", "", ")");
  ops.AddOperator("NOT IN", 1, "(", "", ")");
  ops.AddOperator("BETWEEN", 2, "", "AND");
  ops.AddOperator("NOT BETWEEN", 2, "", "AND");
  ops.AddOperator("IS NULL", 0);
  ops.AddOperator("IS NOT NULL", 0);
  ops.EndUpdate();
}

void TVnSelectParser::Create() {
  m_scanner = CreateScanner();
  m_tableDefs = CreateTableDefs();
  // The factory-made lists learn their root through SetParser, whereas GROUP BY and ORDER BY take
  // it in their constructors.
  m_tableDefs->SetParser(this);
  m_whereItems = CreateWhereItems();
  m_whereItems->SetParser(this);
  m_havingItems = CreateHavingItems();
  m_havingItems->SetParser(this);
  m_groupByItems = std::make_unique<TVnGroupByItems>(this);
  m_orderByItems = std::make_unique<TVnOrderByItems>(this);
  LoadAggregates();
  // LoadOperators fills *m_operators, so the list must exist before it runs.
  m_operators = std::make_unique<TVnOperators>();
  LoadOperators();
  m_valid = true;
}

void TVnSelectParser::Clear() {
  m_tableDefs->Clear();
  m_whereItems->Clear();
  // Besides emptying the lists, Clear restores their defaults: both condition lists to gkAll, and
  // GROUP BY back to automatic without rollup.
  m_whereItems->SetGroupKind(gkAll);
  m_groupByItems->Clear();
  m_groupByItems->SetAutomatic(true);
  m_groupByItems->SetWithRollup(false);
  m_havingItems->Clear();
  m_havingItems->SetGroupKind(gkAll);
  m_orderByItems->Clear();
  m_scanner->SetText(std::string());
  m_valid = true;
}

void TVnSelectParser::SetScriptFormat(const TVnScriptFormat& format) {
  if (&format != &m_scriptFormat)
    m_scriptFormat.Assign(format);
}

std::string TVnSelectParser::ClausesScript() {
  std::string text = m_whereItems->GetScript();
  text += m_groupByItems->GetScript();
  text += m_havingItems->GetScript();
  text += m_orderByItems->GetScript();
  return text;
}

std::string TVnSelectParser::GetScript() {
  std::string text = m_tableDefs->GetScript();
  // With no select items and no tables, the whole script is empty, with no SELECT keyword either.
  if (text.empty())
    return text;
  std::string head = FormatKeyword("SELECT") + " ";
  if (Distinct())
    head += FormatKeyword("DISTINCT") + " ";
  // The head goes in front only after the table text is known to be non-empty.
  text.insert(0, head);
  const std::string clauses = ClausesScript();
  // A statement without FROM ends its select list without a line break.
  if (!clauses.empty() && !EndsWith(text, "\r\n"))
    text += "\r\n";
  text += clauses;
  return text;
}

} // namespace vantor
