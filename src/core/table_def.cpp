/*
 * Implements the FROM tables of the query model and the list that holds them. Each table keeps its
 * field list, join list and index hints in a parts block that is made lazily, so a table that has
 * none of them allocates nothing for them. The list keeps its name and alias lookups in step
 * through the setters and through its Added, Removing and Removed hooks. It counts output names so
 * that it can hand out unique aliases, and it tracks each select item's position across all
 * tables, renumbering when removals leave gaps. Rendering walks the select items by position, then
 * asks TVnFromRendering for the FROM list.
 */
#include "table_def.h"

#include "from_rendering.h"
#include "model_root.h"
#include "order_group_lists.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace vantor {

// ---------------------------------------------------------------------------------------------
// TVnTableDef

struct TVnTableDef::TPartsBlock : TVnLinkHolder {
  // Each member stays null until Fields(), Joins() or SetIndexHints makes it, which lets HasFields
  // and HasJoins tell a table that never had one.
  std::unique_ptr<TVnFieldDefs> fields;
  std::unique_ptr<TVnJoinDefs> joins;
  std::unique_ptr<std::string> indexHints; // hardly any table has them
};

TVnTableDef::TVnTableDef() = default;

TVnTableDef::~TVnTableDef() {
  // Takes the parts block back from the link holder, so that its lists end with the table.
  TakeLinkHolder<TPartsBlock>();
}

TVnTableDef::TPartsBlock* TVnTableDef::Parts() const {
  return LinkHolder<TPartsBlock>();
}

TVnTableDef::TPartsBlock& TVnTableDef::EnsureParts() const {
  return EnsureLinkHolder<TPartsBlock>();
}

std::unique_ptr<TVnFieldDefs> TVnTableDef::CreateFields() const {
  // The list records its owning table; the const_cast lets the const accessors create the list
  // lazily.
  return std::make_unique<TVnFieldDefs>(const_cast<TVnTableDef*>(this));
}

std::unique_ptr<TVnJoinDefs> TVnTableDef::CreateJoins() const {
  return std::make_unique<TVnJoinDefs>(const_cast<TVnTableDef*>(this));
}

bool TVnTableDef::HasFields() const {
  const TPartsBlock* parts = Parts();
  return parts && parts->fields;
}

bool TVnTableDef::HasJoins() const {
  const TPartsBlock* parts = Parts();
  return parts && parts->joins;
}

TVnFieldDefs& TVnTableDef::Fields() const {
  TPartsBlock& parts = EnsureParts();
  // Made on first use, even from const code; the new list takes the table's current parser, and
  // later SetParser calls pass the parser on.
  if (!parts.fields) {
    parts.fields = CreateFields();
    parts.fields->SetParser(Parser());
  }
  return *parts.fields;
}

TVnJoinDefs& TVnTableDef::Joins() const {
  TPartsBlock& parts = EnsureParts();
  if (!parts.joins) {
    parts.joins = CreateJoins();
    parts.joins->SetParser(Parser());
  }
  return *parts.joins;
}

const std::string& TVnTableDef::IndexHints() const {
  // A static empty string gives callers a reference that outlives the call when no hints are
  // stored.
  static const std::string none;
  const TPartsBlock* parts = Parts();
  return parts && parts->indexHints ? *parts->indexHints : none;
}

void TVnTableDef::SetIndexHints(const std::string& s) {
  // An empty text frees the stored string rather than keeping an empty one, and clearing never
  // creates the block.
  if (!s.empty())
    EnsureParts().indexHints = std::make_unique<std::string>(s);
  else if (TPartsBlock* parts = Parts())
    parts->indexHints.reset();
}

TVnTableDefs* TVnTableDef::TableDefs() const {
  return Collection() ? Collection()->AsTableDefs() : nullptr;
}

// An alias equal to the old name follows the rename: a table orders aliased orders, renamed to
// sales, gets alias sales, and its joins are renamed through SetAlias. The table leaves the name
// index before m_name changes, because that index is keyed by the current name.
void TVnTableDef::SetName(const std::string& s) {
  if (m_name == s)
    return;
  if (m_alias == m_name)
    SetAlias(s);
  TVnTableDefs* defs = TableDefs();
  if (defs)
    defs->m_tablesByName.Remove(this);
  m_name = s;
  if (defs)
    defs->m_tablesByName.Add(this);
}

// Joins naming the old alias are moved to the new one, except when the old alias was empty; the
// alias index is updated around the change in the same way as in SetName.
void TVnTableDef::SetAlias(const std::string& s) {
  if (m_alias == s)
    return;
  TVnTableDefs* defs = TableDefs();
  if (defs) {
    // Joins name their right table by alias: they follow the rename.
    if (!m_alias.empty())
      defs->RenameJoinTable(m_alias, s);
    defs->m_tablesByAlias.Remove(this);
  }
  m_alias = s;
  if (defs)
    defs->m_tablesByAlias.Add(this);
}

void TVnTableDef::Assign(const TVnCollectionItem& source) {
  const auto* src = dynamic_cast<const TVnTableDef*>(&source);
  // A source that is not a table def is handed to AssignError.
  if (!src)
    AssignError(source);
  TVnCollectionItem::Assign(source);
  // Through the setters' bookkeeping, but without renaming anybody's joins.
  TVnTableDefs* defs = TableDefs();
  // Both indexes are left before either field changes and rejoined afterwards, since they are
  // keyed by the current values.
  if (defs) {
    defs->m_tablesByAlias.Remove(this);
    defs->m_tablesByName.Remove(this);
  }
  m_alias = src->m_alias;
  m_name = src->m_name;
  if (defs) {
    defs->m_tablesByAlias.Add(this);
    defs->m_tablesByName.Add(this);
  }
  // Only fields and index hints are copied. Fields() on both sides makes a list where one is
  // missing.
  Fields().Assign(src->Fields());
  SetIndexHints(src->IndexHints());
}

void TVnTableDef::SetParser(TVnModelRoot* parser) {
  TVnCollectionItem::SetParser(parser);
  // Only parts that already exist are updated; parts made later get the parser in Fields() and
  // Joins().
  if (TPartsBlock* parts = Parts()) {
    if (parts->fields)
      parts->fields->SetParser(Parser());
    if (parts->joins)
      parts->joins->SetParser(Parser());
  }
}

std::string TVnTableDef::GetScript() const {
  TVnFromRendering from(TableDefs());
  return from.Entry(this);
}

// ---------------------------------------------------------------------------------------------
// TVnTableDefs

std::unique_ptr<TVnCollectionItem> TVnTableDefs::CreateItem() const {
  return std::make_unique<TVnTableDef>();
}

void TVnTableDefs::EndUpdate() {
  TVnItemsOf<TVnTableDef>::EndUpdate();
  // Output names are made unique once, when the outermost update ends, rather than on each change
  // inside it.
  if (UpdateCount() == 0)
    MakeAliasesUnique();
}

TVnTableDef* TVnTableDefs::AddNamed(const std::string& name, const std::string& alias) {
  std::unique_ptr<TVnCollectionItem> item = CreateItem();
  auto* table = static_cast<TVnTableDef*>(item.get());
  // The fields are written directly before the table joins any list, so no join-rename bookkeeping
  // runs.
  table->m_name = name;
  table->m_alias = alias;
  return static_cast<TVnTableDef*>(Adopt(std::move(item)));
}

TVnTableDef* TVnTableDefs::FindByAlias(const std::string& s) const {
  return m_tablesByAlias.First(s);
}

TVnTableDef* TVnTableDefs::FindByName(const std::string& s) const {
  return m_tablesByName.First(s);
}

bool TVnTableDefs::IsJoinTarget(const TVnTableDef& table) const {
  for (int i = 0; i < Count(); ++i) {
    // HasJoins is checked first so that the scan does not create an empty join list on every
    // table.
    if (!Items(i)->HasJoins())
      continue;
    const TVnJoinDefs& joins = Items(i)->Joins();
    for (int j = 0; j < joins.Count(); ++j)
      if (joins.Items(j)->RightTable() == table.Alias())
        return true;
  }
  return false;
}

// Gaps are closed first; if the order is still stale, the lookup array is rebuilt from each
// field's m_selectIndex. A position claimed twice keeps the first field met, in table-then-field
// order. Indexes out of range give null.
TVnFieldDef* TVnTableDefs::FieldBySelectIndex(int index) const {
  CloseSelectIndexGaps();
  if (!m_orderValid) {
    m_bySelectIndex.assign(static_cast<std::size_t>(m_fieldCount), nullptr);
    for (int i = 0; i < Count(); ++i) {
      const TVnFieldDefs& fields = Items(i)->Fields();
      for (int j = 0; j < fields.Count(); ++j) {
        TVnFieldDef* field = fields.Items(j);
        const int at = field->m_selectIndex;
        if (at >= 0 && at < m_fieldCount && !m_bySelectIndex[static_cast<std::size_t>(at)])
          m_bySelectIndex[static_cast<std::size_t>(at)] = field;
      }
    }
    m_orderValid = true;
  }
  if (index < 0 || index >= m_fieldCount)
    return nullptr;
  return m_bySelectIndex[static_cast<std::size_t>(index)];
}

void TVnTableDefs::CompactSelectOrder() {
  GiveBackSlack(m_bySelectIndex);
  m_aliasCounts.Compact();
}

bool TVnTableDefs::AliasExists(std::string_view s) const {
  return m_aliasCounts.Contains(s);
}

std::string TVnTableDefs::MakeUniqueAlias(std::string_view baseName, bool force) const {
  std::string base(baseName);
  if (!force && !AliasExists(base))
    return base;
  // operator[] makes a zero hint for a new base, and the next line lifts it to 1. With ID, ID1 and
  // ID2 taken, the loop tries 1, 2 and 3 and returns ID3, leaving the hint at 3 so that later
  // calls skip the taken suffixes.
  int& next = m_suffixHints[base];
  if (next < 1)
    next = 1;
  while (AliasExists(base + std::to_string(next)))
    ++next;
  return base + std::to_string(next);
}

void TVnTableDefs::AliasFreed(std::string_view alias) {
  if (m_suffixHints.empty())
    return;
  // alias may be base+n for any split of its trailing digits: where n is below the hint of
  // that base, base+n is the first free one now, and every base+k below it is still taken.
  // (Resetting the hint instead would make the next name for base test all the taken ones
  // again, and an output name is freed on every rename.)
  std::size_t end = alias.size();
  long long number = 0;
  long long scale = 1;
  // For "ID12" the loop tries base "ID1" with 2, then base "ID" with 12. The number is stored only
  // when it is below an existing int hint, so the cast cannot overflow.
  while (end > 0 && alias[end - 1] >= '0' && alias[end - 1] <= '9' && scale <= 1'000'000'000) {
    --end;
    number += (alias[end] - '0') * scale;
    scale *= 10;
    // MakeUniqueAlias writes no leading zeros and starts at 1.
    if (alias[end] == '0' || number < 1)
      continue;
    auto hint = m_suffixHints.find(std::string(alias.substr(0, end)));
    if (hint != m_suffixHints.end() && number < hint->second)
      hint->second = static_cast<int>(number);
  }
}

void TVnTableDefs::MakeAliasesUnique() {
  for (int i = 0; i < Count(); ++i) {
    if (!Items(i)->HasFields())
      continue;
    // The check is per table: firstByAlias maps each output name to the first item of this table
    // that carries it.
    const TVnFieldDefs& fields = Items(i)->Fields();
    // The first field def of this table that carries each output name.
    std::unordered_map<std::string, const TVnFieldDef*> firstByAlias;
    for (int j = 0; j < fields.Count(); ++j)
      firstByAlias.emplace(std::string(fields.Items(j)->Alias()), fields.Items(j));
    for (int j = 0; j < fields.Count(); ++j) {
      TVnFieldDef* field = fields.Items(j);
      // An alias of the user's own is kept: only an item that is named after its field and
      // clashes with an earlier output name is renamed.
      if (field->Alias() != field->Name() || field->Name().empty())
        continue;
      auto first = firstByAlias.find(std::string(field->Name()));
      if (first == firstByAlias.end() || first->second == field)
        continue;
      // With force, two items named id give id and id1, or the next free suffix. Items that are
      // not plain fields take the base FIELD_, giving FIELD_1 and so on.
      field->SetAlias(MakeUniqueAlias(
          field->Kind() == fkField ? field->Name() : std::string_view("FIELD_"), true));
      // The new name is recorded too, so a later item named after it is also renamed.
      firstByAlias.emplace(std::string(field->Alias()), field);
    }
  }
}

void TVnTableDefs::NoteJoinTarget(const std::string& rightTable) {
  // Targets are recorded only after the first gathering; before it, RenameJoinTable's full scan
  // finds them anyway.
  if (m_joinTargetsGathered && !rightTable.empty())
    m_joinTargets.insert(rightTable);
}

void TVnTableDefs::RenameJoinTable(const std::string& oldName, const std::string& newName) {
  // The set of right-table names is gathered on the first rename and then kept current by
  // NoteJoinTarget. Renaming a table that no join names then costs one set lookup instead of a
  // scan of every join. Names stay in the set after their joins go, which only costs a scan that
  // finds nothing.
  if (!m_joinTargetsGathered) {
    m_joinTargetsGathered = true;
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->HasJoins())
        for (int j = 0; j < Items(i)->Joins().Count(); ++j)
          NoteJoinTarget(Items(i)->Joins().Items(j)->RightTable());
  }
  if (m_joinTargets.count(oldName) == 0)
    return;
  for (int i = 0; i < Count(); ++i) {
    if (!Items(i)->HasJoins())
      continue;
    const TVnJoinDefs& joins = Items(i)->Joins();
    for (int j = 0; j < joins.Count(); ++j)
      if (joins.Items(j)->RightTable() == oldName)
        joins.Items(j)->SetRightTable(newName);
  }
}

void TVnTableDefs::Added(TVnCollectionItem& item) {
  auto& table = static_cast<TVnTableDef&>(item);
  // Files the new table under its name and alias, and registers each of its fields for select
  // order and output-name counting.
  m_tablesByAlias.Add(&table);
  m_tablesByName.Add(&table);
  if (table.HasFields()) {
    const TVnFieldDefs& fields = table.Fields();
    for (int i = 0; i < fields.Count(); ++i)
      FieldAttached(*fields.Items(i));
  }
  // Joins the table brought with it were made where no list could hear of them.
  if (table.HasJoins())
    for (int i = 0; i < table.Joins().Count(); ++i)
      NoteJoinTarget(table.Joins().Items(i)->RightTable());
}

void TVnTableDefs::Removing(TVnCollectionItem& item) {
  auto& table = static_cast<TVnTableDef&>(item);
  m_tablesByAlias.Remove(&table);
  m_tablesByName.Remove(&table);
  // Runs while the table is still in the list. Each field leaves the select order, which usually
  // marks gaps to be closed later.
  if (table.HasFields()) {
    const TVnFieldDefs& fields = table.Fields();
    for (int i = 0; i < fields.Count(); ++i)
      FieldDetaching(*fields.Items(i));
  }
}

void TVnTableDefs::Removed(TVnCollectionItem& item) {
  // Runs after the table is gone, so neither lookup finds it any more. Joins whose right table no
  // remaining table answers to are deleted, then the sort and group entries that name it.
  DropDanglingJoins();
  DropEntriesNaming(static_cast<TVnTableDef&>(item));
}

// Every index and counter returns to the empty state; with no fields, the select order is
// trivially valid.
void TVnTableDefs::Clearing() {
  m_tablesByAlias.Clear();
  m_tablesByName.Clear();
  m_joinTargets.clear();
  m_joinTargetsGathered = false;
  m_fieldCount = 0;
  m_aliasCounts.Clear();
  m_suffixHints.clear();
  m_hasGaps = false;
  m_orderValid = true;
  m_bySelectIndex.clear();
}

void TVnTableDefs::DropDanglingJoins() {
  for (int i = 0; i < Count(); ++i) {
    if (!Items(i)->HasJoins())
      continue;
    TVnJoinDefs& joins = Items(i)->Joins();
    // Deleting from the back keeps the unvisited indexes in place.
    for (int j = joins.Count() - 1; j >= 0; --j) {
      const std::string& right = joins.Items(j)->RightTable();
      if (!FindByAlias(right) && !FindByName(right))
        joins.Delete(j);
    }
  }
}

void TVnTableDefs::DropEntriesNaming(const TVnTableDef& table) {
  if (!Parser())
    return;
  // Typed GROUP BY entries go with their table as sort entries do.
  for (TVnStringList* list : {static_cast<TVnStringList*>(&Parser()->OrderByItems()),
                              static_cast<TVnStringList*>(&Parser()->GroupByItems())}) {
    // For table orders with alias o, entries starting with "orders." or "o." are dropped unless
    // some remaining table still has that alias. Expression entries are never touched.
    for (const std::string& qualifier : {table.Name(), table.Alias()}) {
      // A qualifier that a remaining table still answers to keeps its entries.
      if (qualifier.empty() || FindByAlias(qualifier))
        continue;
      const std::string prefix = qualifier + ".";
      for (int i = list->Count() - 1; i >= 0; --i)
        if (!list->IsExpression(i) && (*list)[i].compare(0, prefix.size(), prefix) == 0)
          list->Delete(i);
    }
  }
}

void TVnTableDefs::FieldAttached(TVnFieldDef& field) {
  // The new item goes last. It is in its list already, so closing the gaps that removals
  // left may count it: it must sort after every other item then.
  field.m_selectIndex = std::numeric_limits<int>::max();
  CloseSelectIndexGaps();
  ++m_fieldCount;
  field.m_selectIndex = m_fieldCount - 1;
  m_aliasCounts.Add(field.Alias());
  const auto count = static_cast<std::size_t>(m_fieldCount);
  // When CloseSelectIndexGaps has just rebuilt the array, it already ends with this field.
  if (m_orderValid && m_bySelectIndex.size() == count && m_bySelectIndex.back() == &field)
    return;
  // An intact array only needs the new field appended; a stale one stays stale until
  // FieldBySelectIndex rebuilds it.
  if (m_orderValid && m_bySelectIndex.size() + 1 == count)
    m_bySelectIndex.push_back(&field);
  else
    m_orderValid = false;
}

void TVnTableDefs::FieldDetaching(TVnFieldDef& field) {
  --m_fieldCount;
  // The output name stops being counted; when Remove returns true, AliasFreed may lower the suffix
  // hint.
  if (m_aliasCounts.Remove(field.Alias()))
    AliasFreed(field.Alias());
  // Removing the last item of the select list leaves no gap.
  const bool last = !m_hasGaps && m_orderValid && field.m_selectIndex == m_fieldCount &&
                    !m_bySelectIndex.empty() && m_bySelectIndex.back() == &field;
  if (last) {
    m_bySelectIndex.pop_back();
  } else {
    m_hasGaps = true;
    m_orderValid = false;
  }
}

void TVnTableDefs::AliasChanging(std::string_view oldAlias, std::string_view newAlias) {
  // A rename is counted as freeing the old output name and taking the new one.
  if (m_aliasCounts.Remove(oldAlias))
    AliasFreed(oldAlias);
  m_aliasCounts.Add(newAlias);
}

void TVnTableDefs::SelectIndexChanged() {
  // Any reordering makes the lookup array stale, and the next FieldBySelectIndex rebuilds it.
  m_orderValid = false;
}

void TVnTableDefs::CloseSelectIndexGaps() const {
  // Renumbers all items 0 to n-1 in their current relative order: indexes 0, 2 and 5 become 0, 1
  // and 2. stable_sort keeps table-then-field order among equal indexes, and an item still at the
  // largest int sorts last. The sorted vector becomes the lookup array, which is valid afterwards.
  if (!m_hasGaps)
    return;
  std::vector<TVnFieldDef*> fields;
  fields.reserve(static_cast<std::size_t>(m_fieldCount));
  for (int i = 0; i < Count(); ++i) {
    const TVnFieldDefs& list = Items(i)->Fields();
    for (int j = 0; j < list.Count(); ++j)
      fields.push_back(list.Items(j));
  }
  std::stable_sort(fields.begin(), fields.end(), [](const TVnFieldDef* a, const TVnFieldDef* b) {
    return a->m_selectIndex < b->m_selectIndex;
  });
  for (std::size_t i = 0; i < fields.size(); ++i)
    fields[i]->m_selectIndex = static_cast<int>(i);
  m_bySelectIndex = std::move(fields);
  m_hasGaps = false;
  m_orderValid = true;
}

std::string TVnTableDefs::GetScript() const {
  // One buffer for the whole statement: on lists of hundreds of thousands of items, growing
  // and copying partial texts costs more than writing them. Room that is reserved but never
  // written costs next to nothing, so the guess is generous.
  std::string select;
  select.reserve(static_cast<std::size_t>(m_fieldCount) * 48 +
                 static_cast<std::size_t>(Count()) * 96 + 256);
  // Items are written in select order across all tables, skipping empty positions and items that
  // render to nothing. Each item starts on its own indented line, and only items after the first
  // carry a comma.
  for (int i = 0; i < m_fieldCount; ++i) {
    const TVnFieldDef* field = FieldBySelectIndex(i);
    if (!field)
      continue;
    const std::string text = field->GetScript();
    if (text.empty())
      continue;
    select += select.empty() ? "\r\n  " : ",\r\n  ";
    select += text;
  }

  const std::string fromList = TVnFromRendering(this).FromList();

  // Tables without select items give SELECT *.
  if (select.empty() && !fromList.empty())
    select = "*";
  // Without tables the text is only the select list, with no FROM and no trailing line break.
  if (fromList.empty())
    return select;
  const std::string from = FormatKeyword("FROM");
  // The text ends in a line break, which the parser's GetScript checks for before appending the
  // clauses.
  select.append("\r\n").append(from).append("\r\n").append(fromList).append("\r\n");
  return select;
}

} // namespace vantor
