/*
 * Writes the designer's edits into the query model root m_root: FROM entries, check-box fields,
 * joins, rows of the output grid, ORDER BY and WHERE or HAVING conditions. A grid or diagram
 * source is a "reference.field" string split at its last unquoted dot. Typed expressions and
 * condition operands are read by a scratch root from m_newRoot, which takes the main root's
 * quoting and script format, and the result is copied into m_root and given m_root as its parser.
 * SetFieldChecked, SelectRowChanged, RemoveOutput and SetExpressionItem first call
 * LetTheDesignGroup, so GROUP BY can become automatic before the select list changes.
 */
#include "designer/vn_model_writer.h"

#include "core/errors.h"
#include "core/order_group_lists.h"
#include "core/select_parser.h"
#include "resources/vn_strings.h"

namespace vantor {
namespace {

// Model strings are std::string; toStdString gives UTF-8, which matches the fromUtf8 used when
// model text comes back.
std::string Std(const QString& s) {
  return s.toStdString();
}

// field must not refer into item: the item's name changes first.
void MakeAggregateOf(TVnFieldDef& item, const std::string& aggregate, const std::string& field) {
  // Clearing the arguments before the rename replaces any old argument list instead of adding to
  // it, so a plain field title becomes COUNT with the single argument title.
  item.Args().Clear();
  item.SetName(aggregate);
  item.SetKind(fkFunction);
  TVnFunctionDef* arg = item.Args().Add();
  arg->SetName(field);
  arg->SetKind(fkField);
}

} // namespace

namespace {

// The dot before a source's field: the last one outside quotes, since the reference name may
// itself be dotted (sakila.film) and a quoted name may hold dots (`mysql.user`).
qsizetype FieldDot(const QString& source) {
  // open holds the quote character currently open, or the null QChar when outside quotes. For
  // "`mysql.user`.host", the dot at index 6 is inside quotes, so the result is 12.
  qsizetype dot = -1;
  QChar open;
  for (qsizetype i = 0; i < source.size(); ++i) {
    const QChar c = source[i];
    if (!open.isNull())
      open = c == open ? QChar() : open; // a doubled quote closes and opens again
    else if (c == QLatin1Char('`') || c == QLatin1Char('"'))
      open = c;
    else if (c == QLatin1Char('.'))
      dot = i;
  }
  // -1 when the source has no unquoted dot.
  return dot;
}

} // namespace

QString TVnModelWriter::SourceTable(const QString& source) {
  const qsizetype dot = FieldDot(source);
  // With no unquoted dot, the whole source is the table: "sakila.film.title" gives "sakila.film",
  // and "film" gives "film".
  return dot < 0 ? source : source.left(dot);
}

QString TVnModelWriter::SourceField(const QString& source) {
  const qsizetype dot = FieldDot(source);
  // With no unquoted dot there is no field, so the result is empty: "sakila.film.title" gives
  // "title".
  return dot < 0 ? QString() : source.mid(dot + 1);
}

void TVnModelWriter::Clear() {
  m_root.Clear();
}

// Turns on automatic GROUP BY when the design starts to shape the select list. It does nothing
// when GROUP BY is already automatic, already has items, or any select item holds an aggregate.
void TVnModelWriter::LetTheDesignGroup() {
  TVnGroupByItems& groupBy = m_root.GroupByItems();
  if (groupBy.Automatic() || groupBy.Count() > 0)
    return;
  const TVnTableDefs& defs = m_root.TableDefs();
  // Items are walked in select order; a null slot is skipped.
  for (int i = 0; i < defs.FieldCount(); ++i)
    if (const TVnFieldDef* item = defs.FieldBySelectIndex(i); item && HoldsAggregate(m_root, *item))
      return; // the typed statement aggregates over all its rows: that stays
  groupBy.SetAutomatic(true);
}

void TVnModelWriter::LoadSQL(const QString& text) {
  m_root.SetSQL(Std(text));
}

void TVnModelWriter::SetDistinct(bool value) {
  m_root.SetDistinct(value);
}

// Finds a FROM entry by alias first, then by table name. An empty name allows no fallback, so an
// entry that has no matching alias gives nullptr.
TVnTableDef* TVnModelWriter::FromEntry(const QString& refName, const QString& name) const {
  TVnTableDefs& defs = m_root.TableDefs();
  if (TVnTableDef* d = defs.FindByAlias(Std(refName)))
    return d;
  return name.isEmpty() ? nullptr : defs.FindByName(Std(name));
}

// ---------------------------------------------------------------------------------------
// FROM tables.

void TVnModelWriter::AddTable(const QString& name, const QString& refName) {
  // An entry that has no alias but is named refName counts as the same table, so adding a table
  // twice never creates a second entry.
  TVnTableDefs& defs = m_root.TableDefs();
  const std::string ref = Std(refName);
  TVnTableDef* d = defs.FindByAlias(ref);
  if (!d)
    d = defs.FindByName(ref);
  if (!d) {
    d = defs.Add();
    d->SetName(Std(name));
    d->SetAlias(ref);
  }
  // Runs on every path, so re-adding an existing reference name points its entry at the new table
  // name.
  d->SetName(Std(name));
}

void TVnModelWriter::RemoveTable(const QString& refName) {
  TVnTableDefs& defs = m_root.TableDefs();
  // Only an entry whose alias equals refName is removed.
  if (TVnTableDef* d = defs.FindByAlias(Std(refName)))
    defs.Delete(d->Index());
}

void TVnModelWriter::RenameTable(const QString& name, const QString& oldRefName,
                                 const QString& newRefName) {
  // The FROM entry is found by its alias, or by its name while it has none.
  TVnTableDefs& defs = m_root.TableDefs();
  // An unaliased entry is first given oldRefName as its alias, so the qualifier rewrite below also
  // finds it through its alias.
  if (!defs.FindByAlias(Std(oldRefName)))
    if (TVnTableDef* d = defs.FindByName(Std(name)))
      d->SetAlias(Std(oldRefName));
  // Every clause that names the table follows: select items, joins, conditions, GROUP BY and
  // ORDER BY, whole names only.
  m_root.RenameQualifier(Std(oldRefName), Std(newRefName));
}

void TVnModelWriter::MakeAliasesUnique() {
  m_root.TableDefs().MakeAliasesUnique();
}

// Moves plain, argument-less items named field out of every nameless FROM entry into the entry
// aliased refName. An unknown refName changes nothing.
void TVnModelWriter::QualifyField(const QString& field, const QString& refName) {
  TVnTableDefs& defs = m_root.TableDefs();
  TVnTableDef* target = defs.FindByAlias(Std(refName));
  if (!target)
    return;
  const std::string name = Std(field);
  std::vector<TVnFieldDef*> order;
  // The select order is taken before any move, because MoveItemTo appends to the target and could
  // otherwise change the item's place in the select list.
  order.reserve(static_cast<std::size_t>(defs.FieldCount()));
  for (int i = 0; i < defs.FieldCount(); ++i)
    order.push_back(defs.FieldBySelectIndex(i));
  for (int t = 0; t < defs.Count(); ++t) {
    TVnTableDef* loose = defs.Items(t);
    if (!loose->Name().empty())
      continue;
    // Walks backwards, so that moving item j does not shift the items still to be visited.
    for (int j = loose->Fields().Count() - 1; j >= 0; --j) {
      const TVnFieldDef* f = loose->Fields().Items(j);
      if (f->Kind() == fkField && f->Name() == name && f->ArgCount() == 0)
        loose->Fields().MoveItemTo(j, target->Fields());
    }
  }
  // Moving appends: the select list keeps the order it had.
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i]->SetSelectIndex(static_cast<int>(i));
}

// ---------------------------------------------------------------------------------------
// Select items of check boxes.

void TVnModelWriter::SetFieldChecked(const QString& refName, const QString& field, bool checked) {
  // An unknown refName changes nothing. Checking a field that is present, or unchecking one that
  // is absent, also changes nothing, so a field never appears twice.
  LetTheDesignGroup();
  TVnTableDef* d = m_root.TableDefs().FindByAlias(Std(refName));
  if (!d)
    return;
  const std::string name = Std(field);
  TVnFieldDef* f = d->Fields().FindByName(name);
  if (checked && !f) {
    TVnFieldDef* item = d->Fields().Add();
    item->SetName(name);
    item->SetKind(fkField);
  } else if (!checked && f) {
    d->Fields().Delete(f->Index());
  }
}

// ---------------------------------------------------------------------------------------
// Join entries.

bool TVnModelWriter::HasJoin(const TVnJoinEntry& e) const {
  // A join is identified by its owner entry, left field, right table and right field; kind and
  // operator are not part of that key.
  TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName);
  return owner &&
         owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)) != nullptr;
}

void TVnModelWriter::AddJoin(const TVnJoinEntry& e) {
  TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName);
  // A join already present, or one whose owner is unknown, is not added again.
  if (!owner || owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)))
    return;
  TVnJoinDef* j = owner->Joins().Add();
  j->SetLeftField(Std(e.leftField));
  j->SetRightTable(Std(e.rightTable));
  j->SetRightField(Std(e.rightField));
}

void TVnModelWriter::RemoveJoin(const TVnJoinEntry& e) {
  TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName);
  if (!owner)
    return;
  // Removing a join that does not exist changes nothing.
  if (TVnJoinDef* j = owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)))
    owner->Joins().Delete(j->Index());
}

void TVnModelWriter::SetJoinKind(const TVnJoinEntry& e, TVnJoinKind kind) {
  // A join that cannot be found is left as it is, and the same holds for SetJoinOperator.
  if (TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName))
    if (TVnJoinDef* j = owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)))
      j->SetJoinKind(kind);
}

void TVnModelWriter::SetJoinOperator(const TVnJoinEntry& e, const QString& op) {
  if (TVnTableDef* owner = FromEntry(e.ownerRef, e.ownerName))
    if (TVnJoinDef* j = owner->Joins().Find(Std(e.leftField), Std(e.rightTable), Std(e.rightField)))
      j->SetOperator(Std(op));
}

// ---------------------------------------------------------------------------------------
// Rows of the output-fields grid.

QString TVnModelWriter::SelectRowChanged(const QString& source, const QString& tableName,
                                         const QString& aggregate, const QString& outputName) {
  // Example: source "f.title", tableName "film" and no alias "f" in the model add the entry film
  // f. The item is found by its output name, or is added when none matches. The returned alias is
  // what the grid should show.
  LetTheDesignGroup();
  TVnTableDefs& defs = m_root.TableDefs();
  const QString table = SourceTable(source);
  TVnTableDef* d = defs.FindByAlias(Std(table));
  if (!d) {
    d = defs.Add();
    d->SetAlias(Std(table));
    d->SetName(Std(tableName));
  }
  TVnFieldDef* f = d->Fields().FindByAlias(Std(outputName));
  if (!f)
    f = d->Fields().Add();
  // An empty aggregate makes the item a plain field again and drops any earlier arguments.
  if (aggregate.isEmpty()) {
    f->Args().Clear();
    f->SetName(Std(SourceField(source)));
    f->SetKind(fkField);
  } else {
    MakeAggregateOf(*f, Std(aggregate), Std(SourceField(source)));
  }
  // Named last: setting the name and kind may have renamed it. Output names stay unique.
  if (!outputName.isEmpty() && Std(outputName) != f->Alias()) {
    f->SetAlias(std::string());
    f->SetAlias(f->MakeUniqueAlias(Std(outputName), false));
  }
  return QString::fromUtf8(f->Alias());
}

int TVnModelWriter::SelectPosition(const QString& outputName) const {
  const TVnFieldDef* f = FindOutput(outputName);
  // -1 when no output carries that name.
  return f ? f->SelectIndex() : -1;
}

// Searches the FROM entries in collection order, including nameless ones, and returns the first
// item whose alias matches.
TVnFieldDef* TVnModelWriter::FindOutput(const QString& outputName) const {
  const std::string name = Std(outputName);
  const TVnTableDefs& defs = m_root.TableDefs();
  for (int i = 0; i < defs.Count(); ++i)
    if (TVnFieldDef* f = defs.Items(i)->Fields().FindByAlias(name))
      return f;
  return nullptr;
}

void TVnModelWriter::RemoveOutput(const QString& outputName) {
  LetTheDesignGroup();
  // The item is deleted from whichever collection owns it; an unknown name changes nothing.
  if (TVnFieldDef* f = FindOutput(outputName))
    f->Collection()->Delete(f->Index());
}

bool TVnModelWriter::SetExpressionItem(const QString& oldOutputName, const QString& text,
                                       const QString& aggregate, QString& outputName,
                                       QString& error) {
  // Example: text "price*2" with aggregate "SUM" is read as "SELECT SUM(price*2)". A parse error,
  // or a result other than one select item, sets error and returns false before anything in m_root
  // changes.
  LetTheDesignGroup();
  // Read as the select list of a statement of its own, in the model's dialect and letter
  // case, so that it becomes exactly what reading it in the SQL text would make of it.
  const std::unique_ptr<TVnSelectParser> scratch = m_newRoot();
  scratch->Scanner().SetQuoteIdentifiers(m_root.Scanner().QuoteIdentifiers());
  scratch->SetScriptFormat(m_root.ScriptFormat());
  const QString expression =
      aggregate.isEmpty() ? text : aggregate + QLatin1Char('(') + text + QLatin1Char(')');
  try {
    scratch->SetSQL("SELECT " + Std(expression));
  } catch (const EVnError& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  const TVnTableDefs& parsed = scratch->TableDefs();
  if (!scratch->Valid() || parsed.FieldCount() != 1) {
    error = VnText(sNotAnExpression).arg(expression);
    return false;
  }
  const TVnFieldDef* item = parsed.FieldBySelectIndex(0);
  const QString qualifier = QString::fromStdString(item->TableAlias());
  // The item's table qualifier chooses its owner entry. When there is no qualifier, or the alias
  // is unknown, the item goes into the first nameless entry, and a new entry is added when none
  // exists.
  TVnTableDef* owner =
      qualifier.isEmpty() ? nullptr : m_root.TableDefs().FindByAlias(Std(qualifier));
  if (!owner) {
    // An item of no known table lives in the table without a name, as the parser keeps it.
    TVnTableDefs& defs = m_root.TableDefs();
    for (int i = 0; i < defs.Count() && !owner; ++i)
      if (defs.Items(i)->Name().empty())
        owner = defs.Items(i);
    if (!owner)
      owner = defs.Add();
  }
  // The old output is removed only after the parse has succeeded, so a failed edit keeps the old
  // row.
  RemoveOutput(oldOutputName);
  TVnFieldDef* added = owner->Fields().Add();
  added->Assign(*item);
  added->SetParser(&m_root); // Assign took the scratch root
  // A requested name equal to the typed text is treated as no name at all, so the alias the parser
  // gave the item is used instead. outputName is both input and output.
  const QString wanted =
      !outputName.isEmpty() && outputName != text ? outputName : QString::fromUtf8(item->Alias());
  added->SetAlias(std::string());
  added->SetAlias(added->MakeUniqueAlias(Std(wanted), false));
  outputName = QString::fromUtf8(added->Alias());
  return true;
}

// Out-of-range indices or from == to change nothing. Example: items A B C D, from 0 to 2, give B C
// A D, and the select indices are renumbered 0 to 3.
void TVnModelWriter::MoveSelectItem(int from, int to) {
  const TVnTableDefs& defs = m_root.TableDefs();
  const int count = defs.FieldCount();
  if (from < 0 || from >= count || to < 0 || to >= count || from == to)
    return;
  std::vector<TVnFieldDef*> order;
  order.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    order.push_back(defs.FieldBySelectIndex(i));
  TVnFieldDef* moved = order[static_cast<std::size_t>(from)];
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, moved);
  for (int i = 0; i < count; ++i)
    order[static_cast<std::size_t>(i)]->SetSelectIndex(i);
}

void TVnModelWriter::SetOrderBy(const std::vector<std::pair<QString, bool>>& entries) {
  TVnOrderByItems& order = m_root.OrderByItems();
  // The whole ORDER BY list is replaced in the given order; each pair is a field and a descending
  // flag.
  order.Clear();
  for (const auto& [field, descending] : entries)
    order.AddItem(Std(field), descending);
}

QString TVnModelWriter::RenameOutput(const QString& oldName, const QString& newName) {
  TVnFieldDef* f = FindOutput(oldName);
  // An unknown old name or an empty new name leaves the model as it is and returns oldName.
  // Otherwise the returned alias is the one actually set.
  if (!f || newName.isEmpty())
    return oldName;
  if (newName != oldName)
    f->SetAlias(f->MakeUniqueAlias(Std(newName), false));
  return QString::fromUtf8(f->Alias());
}

} // namespace vantor

// ---------------------------------------------------------------------------------------
// WHERE and HAVING conditions.

namespace vantor {
namespace {

// An empty operand: nothing of it goes into the SQL (the condition is left out until it is
// complete).
void EmptyOperand(TVnFunctionDef& item) {
  // Clear alone does not reset the name and kind, so both are set explicitly to make the operand
  // empty.
  item.Clear();
  item.SetName(std::string());
  item.SetKind(fkNone);
}

void PutOperand(TVnFunctionDef& target, const TVnFunctionDef* parsed, TVnSelectParser& root) {
  // A null parse result means the user erased the text, so the target becomes an empty operand.
  if (!parsed) {
    EmptyOperand(target);
    return;
  }
  target.Assign(*parsed);
  target.SetParser(&root); // Assign took the scratch root
}

// Wraps item in an aggregate, changes the aggregate, or unwraps item again.
void ReshapeAggregate(TVnFunctionDef& item, const std::string& oldAggregate,
                      const std::string& newAggregate) {
  // Wrapping: the whole item is copied first because its arguments are cleared before the copy
  // becomes the single argument, so price becomes SUM(price).
  if (!newAggregate.empty() && oldAggregate.empty()) {
    const auto copy = std::make_unique<TVnFunctionDef>();
    copy->Assign(item);
    item.Args().Clear();
    TVnFunctionDef* arg = item.Args().Add();
    arg->Assign(*copy);
    arg->SetParser(item.Parser());
    item.SetName(newAggregate);
    item.SetKind(fkFunction);
  } else if (newAggregate.empty() && !oldAggregate.empty()) {
    // Unwrapping: the single argument is copied out before Args().Clear destroys it, so SUM(price)
    // becomes price. Without exactly one argument, the item's name and kind are emptied.
    if (item.ArgCount() == 1) {
      const auto copy = std::make_unique<TVnFunctionDef>();
      copy->Assign(*item.Args().Items(0));
      item.Args().Clear();
      item.Assign(*copy);
    } else {
      item.SetName(std::string());
      item.SetKind(fkNone);
    }
  } else if (!newAggregate.empty()) {
    item.SetName(newAggregate);
    item.SetKind(fkFunction);
  }
}

} // namespace

// The operand is read inside a probe statement. A left operand is read as "price IS NULL", a list
// operator's values as "x IN (1, 2)" with the operator's caption, and any other value as "x = 5".
// The one criterion must then have the expected operator and argument count, or sNotAnOperand is
// reported.
const TVnCriterion* TVnModelWriter::ParseCondition(const QString& text, const QString& caption,
                                                   bool left, QString& error) {
  // The scratch root is kept between calls because the returned criterion points into it. The
  // result is to be read before the next ParseCondition, which reparses the same root.
  if (!m_operandRoot)
    m_operandRoot = m_newRoot();
  TVnSelectParser* scratch = m_operandRoot.get();
  scratch->Scanner().SetQuoteIdentifiers(m_root.Scanner().QuoteIdentifiers());
  scratch->SetScriptFormat(m_root.ScriptFormat());
  const TVnOperator* op = m_root.Operators().FindByCaption(Std(caption));
  const bool list = IsListOperator(op);
  const QString condition =
      left   ? text + QStringLiteral(" IS NULL")
      : list ? QStringLiteral("x ") + caption + QStringLiteral(" (") + text + QLatin1Char(')')
             : QStringLiteral("x = ") + text;
  try {
    scratch->SetSQL("SELECT 1 FROM x WHERE " + Std(condition));
  } catch (const EVnError& e) {
    error = QString::fromUtf8(e.what());
    return nullptr;
  }
  const TVnWhereItems& where = scratch->WhereItems();
  const bool one = scratch->Valid() && where.Count() == 1 && !where.Items(0)->IsGroup();
  const TVnCriterion* c = one ? where.Items(0) : nullptr;
  const std::string expected = left ? "IS NULL" : list ? Std(caption) : "=";
  const bool shaped = c && c->Operator() == expected &&
                      (left   ? c->ArgCount() == 0
                       : list ? c->ArgCount() > 0
                              : c->ArgCount() == 1);
  if (!shaped) {
    error = VnText(sNotAnOperand).arg(text);
    return nullptr;
  }
  return c;
}

bool TVnModelWriter::SetConditionLeft(TVnCriterion& c, const QString& text,
                                      const QString& aggregate, QString& error) {
  const TVnCriterion* parsed = nullptr;
  // Empty text means no parse, and the operand is emptied below.
  if (!text.isEmpty() && !(parsed = ParseCondition(text, QString(), true, error)))
    return false;
  TVnFunctionDef* target = &c.Left();
  // With an aggregate, the operand becomes the aggregate's single argument, replacing any old
  // arguments, so the left side SUM(...) plus "price" gives SUM(price).
  if (!aggregate.isEmpty()) {
    target->Args().Clear();
    target = target->Args().Add();
  }
  PutOperand(*target, parsed ? &parsed->Left() : nullptr, m_root);
  return true;
}

bool TVnModelWriter::SetConditionValue(TVnCriterion& c, int index, const QString& text,
                                       const QString& valueAggregate, QString& error) {
  const QString caption = QString::fromUtf8(c.Operator());
  const TVnCriterion* source = nullptr;
  if (!text.isEmpty() && !(source = ParseCondition(text, caption, false, error)))
    return false;
  TVnFunctionDefs& args = c.Args();
  // For a list operator, every value is replaced from the one parse. Empty text leaves a single
  // empty argument, so the condition keeps a value slot to edit.
  if (IsListOperator(m_root.Operators().FindByCaption(c.Operator()))) {
    // One argument per value, as the parser reads a list.
    args.Clear();
    for (int i = 0; source && i < source->ArgCount(); ++i)
      PutOperand(*args.Add(), source->Args().Items(i), m_root);
    if (!source)
      args.Add();
    return true;
  }
  // Missing arguments are padded as empty ones: setting index 1 on a condition with no values adds
  // two.
  while (args.Count() <= index)
    args.Add();
  TVnFunctionDef* target = args.Items(index);
  if (index == 0 && !valueAggregate.isEmpty()) {
    target->Args().Clear();
    target = target->Args().Add();
  }
  // The probe was "x = text", so the value is the parsed criterion's first argument.
  PutOperand(*target, source ? source->Args().Items(0) : nullptr, m_root);
  return true;
}

void TVnModelWriter::SetConditionAggregate(TVnCriterion& c, const QString& oldAggregate,
                                           const QString& newAggregate) {
  ReshapeAggregate(c.Left(), Std(oldAggregate), Std(newAggregate));
}

void TVnModelWriter::SetConditionValueAggregate(TVnCriterion& c, const QString& oldAggregate,
                                                const QString& newAggregate) {
  // Makes sure a first value exists before it is wrapped or unwrapped.
  if (c.ArgCount() == 0)
    c.Args().Add();
  ReshapeAggregate(*c.Args().Items(0), Std(oldAggregate), Std(newAggregate));
}

void TVnModelWriter::SetConditionOperator(TVnCriterion& c, const QString& caption) {
  const std::string text = Std(caption);
  // Choosing the same operator again changes nothing.
  if (c.Operator() == text)
    return;
  const TVnOperators& ops = m_root.Operators();
  const bool keepList =
      IsListOperator(ops.FindByCaption(c.Operator())) && IsListOperator(ops.FindByCaption(text));
  c.SetOperator(text);
  const TVnOperator* op = ops.FindByCaption(text);
  // Values are kept when switching between two list operators, or when the new caption names no
  // known operator. Otherwise, arguments beyond what the new operator takes are deleted.
  if (!op || keepList)
    return;
  // What the new operator does not take would otherwise come back when it is switched again.
  while (c.ArgCount() > op->Count())
    c.Args().Delete(c.ArgCount() - 1);
}

TVnCriterion& TVnModelWriter::AddCondition(TVnCriterions& list) {
  // The new criterion is appended to list and returned by reference for the editor to fill.
  return *list.Add();
}

// Turns c into a group. Its left operand, values and operator move into a first sub-condition,
// which is returned so the editor can keep working on it.
TVnCriterion& TVnModelWriter::ComposeCondition(TVnCriterion& c) {
  TVnCriterion& inner = *c.SubItems().Add();
  inner.Left().Assign(c.Left());
  inner.Left().SetParser(&m_root);
  if (c.ArgCount() > 0)
    inner.Args().Assign(c.Args());
  inner.SetOperator(c.Operator());
  // The group stands only for its sub-conditions: if they are all deleted, the condition
  // it was must not come back into the SQL.
  EmptyOperand(c.Left());
  if (c.ArgCount() > 0)
    c.Args().Clear();
  return inner;
}

void TVnModelWriter::DeleteCondition(TVnCriterion& c) {
  // A condition that belongs to no collection is left alone.
  if (TVnCollection* list = c.Collection())
    list->Delete(c.Index());
}

void TVnModelWriter::SetGroupKind(TVnCriterions& list, TVnGroupKind kind) {
  list.SetGroupKind(kind);
}

} // namespace vantor
