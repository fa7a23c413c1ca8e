/*
 * Builds and renders the joins that start at one (left) table. A TVnJoinDef finds its left table
 * through the TVnJoinDefs list that holds it, whose owner is a TVnTableDef. Setting a right table,
 * whether through SetRightTable or by adding the join to a list, passes the name to that table's
 * TVnTableDefs through NoteJoinTarget. GetScript renders only a complete join whose owner has a
 * qualifier, and looks up the right table through TVnFromRendering. JoinText, JoinHead and AndText
 * let callers build a join turned round, or add further ON conditions to it.
 */
#include "join_def.h"

#include "from_rendering.h"
#include "table_def.h"
#include "text_utils.h"

namespace vantor {

// ---------------------------------------------------------------------------------------------
// TVnJoinDef

TVnTableDef* TVnJoinDef::OwnerTable() const {
  // The item may sit in some other kind of collection, or in none; both cases give nullptr.
  const auto* list = dynamic_cast<const TVnJoinDefs*>(Collection());
  return list ? list->OwnerTable() : nullptr;
}

void TVnJoinDef::SetRightTable(const std::string& s) {
  m_rightTable = s;
  if (const auto* list = dynamic_cast<const TVnJoinDefs*>(Collection()))
    list->NoteRightTable(s);
}

void TVnJoinDef::Assign(const TVnCollectionItem& source) {
  const auto* src = dynamic_cast<const TVnJoinDef*>(&source);
  if (!src)
    AssignError(source);
  TVnCollectionItem::Assign(source);
  m_operator = src->m_operator;
  m_joinKind = src->m_joinKind;
  m_rightField = src->m_rightField;
  m_leftField = src->m_leftField;
  m_using = src->m_using;
  // Goes through SetRightTable rather than a plain copy, so that the list now holding this join
  // notes the new target.
  SetRightTable(src->m_rightTable);
}

bool TVnJoinDef::IsComplete() const {
  // Only the right field is trimmed, so a right field of blanks counts as missing. The upper bound
  // rejects a kind value outside the enum.
  return OwnerTable() && !m_leftField.empty() && !Trim(m_rightField).empty() &&
         !m_rightTable.empty() && m_joinKind <= jkFullOuter;
}

std::string TVnJoinDef::ConditionText(const std::string& rightAlias) const {
  const TVnTableDef* owner = OwnerTable();
  const std::string leftQualifier = owner ? owner->Qualifier() : std::string();
  // With left qualifier c, left field id, operator =, rightAlias o and right field cust_id, this
  // gives "(c.id = o.cust_id)", with each part passed through QuoteIdent.
  return "(" + QuoteIdent(leftQualifier) + "." + QuoteIdent(m_leftField) + " " + m_operator + " " +
         QuoteIdent(rightAlias) + "." + QuoteIdent(m_rightField) + ")";
}

namespace {

const char* JoinKindWords(TVnJoinKind kind) {
  switch (kind) {
  case jkInner:
    return "INNER";
  case jkLeftOuter:
    return "LEFT OUTER";
  case jkRightOuter:
    return "RIGHT OUTER";
  case jkFullOuter:
    return "FULL OUTER";
  }
  // A kind value outside the enum writes no kind words before JOIN.
  return "";
}

} // namespace

std::string TVnJoinDef::JoinText(const TVnTableDef& right, bool turned) const {
  return JoinHead(right, turned) + " " + FormatKeyword("ON") + " " + ConditionText(right.Alias());
}

std::string TVnJoinDef::JoinHead(const TVnTableDef& right, bool turned) const {
  // When turned, this dereferences OwnerTable without checking it, so the join must be in a
  // table's list.
  const TVnTableDef& brought = turned ? *OwnerTable() : right;
  std::string reference = QuoteIdent(brought.Name());
  // The alias is written only when it differs from the name, for example "film f".
  if (!brought.Alias().empty() && brought.Alias() != brought.Name())
    reference += " " + QuoteIdent(brought.Alias());
  if (!brought.IndexHints().empty())
    reference += " " + brought.IndexHints();
  TVnJoinKind kind = m_joinKind;
  // The tables swap sides, so LEFT and RIGHT swap with them; INNER and FULL stay as they are.
  if (turned && kind == jkLeftOuter)
    kind = jkRightOuter;
  else if (turned && kind == jkRightOuter)
    kind = jkLeftOuter;
  return FormatKeyword(JoinKindWords(kind)) + " " + FormatKeyword("JOIN") + " " + reference;
}

std::string TVnJoinDef::AndText(const TVnTableDef& right) const {
  return FormatKeyword("AND") + " " + ConditionText(right.Alias());
}

std::string TVnJoinDef::GetScript() const {
  if (!IsComplete())
    return std::string();
  const TVnTableDef* owner = OwnerTable();
  // IsComplete has already checked that the owner is not null.
  if (owner->Qualifier().empty())
    return std::string();
  if (const TVnTableDefs* tables = owner->TableDefs()) {
    const TVnTableDef* right = TVnFromRendering(tables).Find(m_rightTable);
    // A right table that cannot be found, or that has no alias, renders nothing.
    if (!right || right->Alias().empty())
      return std::string();
    return JoinText(*right, false);
  }
  // A table in no list: the right table is what the join names.
  return FormatKeyword(JoinKindWords(m_joinKind)) + " " + FormatKeyword("JOIN") + " " +
         QuoteIdent(m_rightTable) + " " + FormatKeyword("ON") + " " + ConditionText(m_rightTable);
}

// ---------------------------------------------------------------------------------------------
// TVnJoinDefs

std::unique_ptr<TVnCollectionItem> TVnJoinDefs::CreateItem() const {
  return std::make_unique<TVnJoinDef>();
}

TVnTableDef* TVnJoinDefs::OwnerTable() const {
  // Gives nullptr when the list's owner is not a table.
  return dynamic_cast<TVnTableDef*>(Owner());
}

void TVnJoinDefs::Added(TVnCollectionItem& item) {
  NoteRightTable(static_cast<TVnJoinDef&>(item).RightTable());
}

void TVnJoinDefs::NoteRightTable(const std::string& rightTable) const {
  // Does nothing when the list has no owning table or that table is in no list.
  if (const TVnTableDef* owner = OwnerTable())
    if (TVnTableDefs* defs = owner->TableDefs())
      defs->NoteJoinTarget(rightTable);
}

std::string TVnJoinDefs::GetScript() const {
  if (!OwnerTable())
    return std::string();
  std::string result;
  for (int i = 0; i < Count(); ++i) {
    const std::string text = Items(i)->GetScript();
    if (!text.empty())
      result += "\r\n  " + text;
  }
  return result;
}

TVnJoinDef* TVnJoinDefs::Find(const std::string& leftField, const std::string& rightTable,
                              const std::string& rightField) const {
  for (int i = 0; i < Count(); ++i) {
    TVnJoinDef* join = Items(i);
    // All three strings must match exactly; the first match is returned.
    if (join->LeftField() == leftField && join->RightTable() == rightTable &&
        join->RightField() == rightField)
      return join;
  }
  return nullptr;
}

} // namespace vantor
