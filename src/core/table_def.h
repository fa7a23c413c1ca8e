#pragma once

#include "collection.h"
#include "function_def.h"
#include "join_def.h"
#include "name_counter.h"
#include "table_index.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vantor {

// A table of the FROM clause with the select-list items taken from it and the joins that
// start at it.
class TVnTableDef : public TVnCollectionItem {
public:
  TVnTableDef();
  ~TVnTableDef() override;

  const char* ClassName() const override { return "TVnTableDef"; }
  TVnTableDef* AsTableDef() override { return this; }

  // Correlation name; equals Name when the statement names none.
  const std::string& Alias() const { return m_alias; }
  void SetAlias(const std::string& s);
  const std::string& Name() const { return m_name; }
  void SetName(const std::string& s);

  TVnFieldDefs& Fields() const;
  TVnJoinDefs& Joins() const;
  // Whether the field and join lists exist yet: Fields and Joins make them on first use, and
  // a statement of many tables need not hold an empty list for each.
  bool HasFields() const;
  bool HasJoins() const;

  // Index hints written after the table's alias, as their text (USE INDEX (i1) ...): the
  // server's plan, not the rows, depends on them, and the text keeps them.
  const std::string& IndexHints() const;
  void SetIndexHints(const std::string& s);

  // The table's FROM entry with its join chain.
  virtual std::string GetScript() const;

  void Assign(const TVnCollectionItem& source) override;
  void SetParser(TVnModelRoot* parser) override;

  // The model list that holds this table; nullptr when detached.
  TVnTableDefs* TableDefs() const;
  // The alias, or the name when the alias is empty: what qualifies this table's fields.
  const std::string& Qualifier() const { return m_alias.empty() ? m_name : m_alias; }

protected:
  virtual std::unique_ptr<TVnFieldDefs> CreateFields() const;
  virtual std::unique_ptr<TVnJoinDefs> CreateJoins() const;

private:
  friend class TVnTableDefs;

  // The fields, joins and index hints, in the link holder: a FROM list may name thousands
  // of tables that have none of them.
  struct TPartsBlock;
  TPartsBlock* Parts() const;
  TPartsBlock& EnsureParts() const;

  std::string m_alias;
  std::string m_name;
};

// The FROM tables. Besides the list it keeps, for speed, the output names in use and the
// select-list order, so that look-ups by output name and by select position stay cheap on
// statements with hundreds of thousands of items.
class TVnTableDefs : public TVnItemsOf<TVnTableDef> {
public:
  TVnTableDefs() = default;

  const char* ClassName() const override { return "TVnTableDefs"; }
  TVnTableDefs* AsTableDefs() override { return this; }

  void EndUpdate() override;

  // The select list and the FROM clause.
  virtual std::string GetScript() const;

  // A new table at the end of the list, named before the list takes it in: one index entry
  // each instead of one for the empty name and a move for every setter.
  TVnTableDef* AddNamed(const std::string& name, const std::string& alias);

  TVnTableDef* FindByAlias(const std::string& s) const;
  TVnTableDef* FindByName(const std::string& s) const;
  bool IsJoinTarget(const TVnTableDef& table) const;

  int FieldCount() const { return m_fieldCount; }
  TVnFieldDef* FieldBySelectIndex(int index) const;
  bool AliasExists(std::string_view s) const;
  std::string MakeUniqueAlias(std::string_view base, bool force) const;
  void MakeAliasesUnique();
  // Gives back the room the select order and the book of output names grew into.
  void CompactSelectOrder();
  void RenameJoinTable(const std::string& oldName, const std::string& newName);
  // A join of a table in this list names rightTable (or did: the set only grows until the
  // list is cleared, so that a name missing from it surely names no join).
  void NoteJoinTarget(const std::string& rightTable);

protected:
  std::unique_ptr<TVnCollectionItem> CreateItem() const override;
  void Added(TVnCollectionItem& item) override;
  void Removing(TVnCollectionItem& item) override;
  void Removed(TVnCollectionItem& item) override;
  void Clearing() override;

private:
  friend class TVnFieldDef;
  friend class TVnFieldDefs;

  friend class TVnTableDef;
  // The tables by alias and by name, for statements with thousands of tables.
  TVnTableIndex m_tablesByAlias{&TVnTableDef::Alias};
  TVnTableIndex m_tablesByName{&TVnTableDef::Name};
  // Every right table a join has named since the set was gathered: finding that no join
  // names a table's old alias must not take a look at every join of the statement. The set
  // is gathered on the first rename after a Clear, so that reading a statement, which
  // renames hardly any table, does not keep it for every join.
  std::unordered_set<std::string> m_joinTargets;
  bool m_joinTargetsGathered = false;

  // Bookkeeping hooks for the field defs of the tables in this list.
  void FieldAttached(TVnFieldDef& field);
  void FieldDetaching(TVnFieldDef& field);
  void AliasChanging(std::string_view oldAlias, std::string_view newAlias);
  void SelectIndexChanged();
  // Closes the gaps that removed field defs left in the select positions.
  void CloseSelectIndexGaps() const;
  // Output name freed: suffix hints that may have skipped it are no longer sure.
  void AliasFreed(std::string_view alias);
  void DropDanglingJoins();
  void DropEntriesNaming(const TVnTableDef& table);

  int m_fieldCount = 0;
  TVnNameCounter m_aliasCounts;
  // For a base name, a number below which every base+n is taken, so that handing out the
  // next free name does not test all the taken ones again.
  mutable std::unordered_map<std::string, int> m_suffixHints;
  mutable bool m_hasGaps = false;
  mutable bool m_orderValid = true;
  mutable std::vector<TVnFieldDef*> m_bySelectIndex;
};

} // namespace vantor
