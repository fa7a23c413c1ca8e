#include "function_def.h"

#include "model_root.h"
#include "scanner.h"
#include "table_def.h"
#include "text_utils.h"

namespace vantor {

// ---------------------------------------------------------------------------------------------
// TVnFunctionDef

struct TVnFunctionDef::TPartsBlock : TVnLinkHolder {
  explicit TPartsBlock(TVnFunctionDef* owner) : args(owner) { args.SetParser(owner->Parser()); }
  TVnFunctionDefs args;
  TVnCompactString ownAlias;
  bool hasOwnAlias = false;
};

TVnFunctionDef::TVnFunctionDef() = default;

TVnFunctionDef::~TVnFunctionDef() {
  TakeLinkHolder<TPartsBlock>();
}

TVnFunctionDef::TPartsBlock* TVnFunctionDef::PartsBlock() const {
  return LinkHolder<TPartsBlock>();
}

TVnFunctionDef::TPartsBlock& TVnFunctionDef::EnsurePartsBlock() const {
  return EnsureLinkHolder<TPartsBlock>(const_cast<TVnFunctionDef*>(this));
}

TVnFunctionDefs& TVnFunctionDef::Args() const {
  return EnsurePartsBlock().args;
}

int TVnFunctionDef::ArgCount() const {
  const TPartsBlock* block = PartsBlock();
  return block ? block->args.Count() : 0;
}

const TVnCompactString* TVnFunctionDef::OwnAlias() const {
  const TPartsBlock* block = PartsBlock();
  return block && block->hasOwnAlias ? &block->ownAlias : nullptr;
}

void TVnFunctionDef::SetOwnAlias(std::string_view s) {
  TPartsBlock& block = EnsurePartsBlock();
  block.ownAlias.Assign(s);
  block.hasOwnAlias = true;
}

void TVnFunctionDef::DropOwnAlias() {
  if (TPartsBlock* block = PartsBlock()) {
    block->ownAlias.Clear();
    block->hasOwnAlias = false;
  }
}

void TVnFunctionDef::SetName(std::string_view s) {
  if (m_name.View() != s)
    m_name.Assign(s);
}

void TVnFunctionDef::SetKind(TVnFunctionKind k) {
  if (m_kind != k)
    m_kind = k;
}

void TVnFunctionDef::Clear() {
  m_name.Clear();
  m_kind = fkNone;
  if (TPartsBlock* block = PartsBlock())
    block->args.Clear();
}

void TVnFunctionDef::Assign(const TVnCollectionItem& source) {
  const auto* src = dynamic_cast<const TVnFunctionDef*>(&source);
  if (!src)
    AssignError(source);
  TVnCollectionItem::Assign(source);
  if (src->ArgCount() > 0 || ArgCount() > 0)
    Args().Assign(src->Args());
  m_kind = src->m_kind;
  m_name = src->m_name;
}

void TVnFunctionDef::SetParser(TVnModelRoot* parser) {
  TVnCollectionItem::SetParser(parser);
  if (TPartsBlock* block = PartsBlock())
    block->args.SetParser(Parser());
}

bool TVnFunctionDef::QuotesCallName() const {
  const TVnSQLScanner* scanner = Scanner();
  return m_kind == fkField && scanner && !m_name.Empty() && !scanner->IsPlainName(Name());
}

TVnTableDef* TVnFunctionDef::OwningTable() const {
  TVnCollectionItem* current = const_cast<TVnFunctionDef*>(this);
  while (current->Collection()) {
    const TVnFunctionDefs* list = current->Collection()->AsFunctionDefs();
    if (!list || !list->Owner())
      break;
    current = list->Owner();
  }
  return current->AsTableDef();
}

std::string TVnFunctionDef::GetScript() const {
  if (ArgCount() > 0)
    return (QuotesCallName() ? QuoteIdent(Name()) : FormatFunction(Name())) + "(" +
           PartsBlock()->args.GetScript() + ")";
  switch (m_kind) {
  case fkFunction:
    return FormatFunction(Name()) + "()";
  case fkField: {
    // A field without a name stands for all the fields of its table: t.*.
    std::string result = m_name.Empty() ? std::string("*") : QuoteIdent(Name());
    const TVnTableDef* table = OwningTable();
    if (table && !table->Qualifier().empty()) {
      std::string qualified = QuoteIdent(table->Qualifier());
      qualified += '.';
      qualified += result;
      return qualified;
    }
    return m_name.Empty() ? std::string() : result;
  }
  case fkString: {
    // The model holds the value itself; only the literal gets quotes and escapes.
    if (const TVnSQLScanner* scanner = Scanner())
      return scanner->QuoteString(Name());
    return EncloseDoubling(Name(), '\'');
  }
  default:
    return std::string(Name());
  }
}

// ---------------------------------------------------------------------------------------------
// TVnFieldDef

void TVnFieldDef::SetAlias(std::string_view s) {
  if (Alias() == s)
    return;
  if (TVnTableDefs* defs = TableDefs())
    defs->AliasChanging(Alias(), s);
  if (s == Name())
    DropOwnAlias();
  else
    SetOwnAlias(s);
}

void TVnFieldDef::KeepAlias() {
  if (!OwnAlias())
    SetOwnAlias(Name());
}

int TVnFieldDef::SelectIndex() const {
  if (const TVnTableDefs* defs = TableDefs())
    defs->CloseSelectIndexGaps();
  return m_selectIndex;
}

void TVnFieldDef::SetSelectIndex(int index) {
  TVnTableDefs* defs = TableDefs();
  if (defs)
    defs->CloseSelectIndexGaps();
  m_selectIndex = index;
  if (defs)
    defs->SelectIndexChanged();
}

void TVnFieldDef::SetName(std::string_view s) {
  if (s == Name())
    return;
  // s may view this item's own alias, which the steps below change.
  std::string copy;
  if (OwnAlias()) {
    copy.assign(s);
    s = copy;
  }
  if (Alias() == Name()) {
    // An item named as itself takes a free output name after the new name; when that is the
    // name itself, the alias follows the name and is held by it.
    const std::string alias = MakeUniqueAlias(s, false);
    TVnTableDefs* defs = TableDefs();
    if (defs && alias != Alias())
      defs->AliasChanging(Alias(), alias);
    if (alias == s)
      DropOwnAlias();
    else
      SetOwnAlias(alias);
  }
  TVnFunctionDef::SetName(s);
  if (const TVnCompactString* own = OwnAlias(); own && own->View() == Name())
    DropOwnAlias();
}

void TVnFieldDef::SetKind(TVnFunctionKind k) {
  TVnFunctionDef::SetKind(k);
  if (Alias() == Name() && k != fkNone && k != fkField)
    SetAlias(MakeUniqueAlias("FIELD_", true));
}

void TVnFieldDef::Clear() {
  // The item is left named as itself, with the empty name.
  if (TVnTableDefs* defs = TableDefs(); defs && !Alias().empty())
    defs->AliasChanging(Alias(), std::string_view());
  DropOwnAlias();
  TVnFunctionDef::Clear();
}

void TVnFieldDef::Assign(const TVnCollectionItem& source) {
  KeepAlias();
  TVnFunctionDef::Assign(source);
  const auto* src = dynamic_cast<const TVnFieldDef*>(&source);
  SetAlias(src ? src->Alias() : Alias());
}

std::string TVnFieldDef::GetScript() const {
  std::string result = TVnFunctionDef::GetScript();
  // A field named as itself needs no AS; a value or call does, whatever its alias (' ' AS ' '
  // would otherwise read back with a generated name).
  const bool named = Kind() != fkField && Kind() != fkNone;
  // A call of a function the dialect does not list reads back under its name as written, in
  // the functions' letter case: M(x) AS m, written m(x), is m(x) named as itself.
  const bool unknownCall = Kind() == fkField && ArgCount() > 0 && !QuotesCallName();
  const std::string_view alias = Alias();
  const bool asWritten = unknownCall ? alias == FormatFunction(Name()) : alias == Name();
  if (!alias.empty() && (!asWritten || named))
    result += " " + FormatKeyword("AS") + " " + QuoteAlias(alias);
  return result;
}

std::string TVnFieldDef::MakeUniqueAlias(std::string_view base, bool force) const {
  if (const TVnTableDefs* defs = TableDefs())
    return defs->MakeUniqueAlias(base, force);
  std::string alias(base);
  return force ? alias + "1" : alias;
}

std::string TVnFieldDef::TableAlias() const {
  const TVnTableDef* table = Table();
  return table ? table->Alias() : std::string();
}

std::string TVnFieldDef::QuoteAlias(std::string_view s) const {
  const TVnSQLScanner* scanner = Scanner();
  if (!scanner)
    return std::string(s);
  if (scanner->QuoteAliases())
    return QuoteIdent(s);
  // Where aliases stay bare, one that is no plain identifier would not read back: it is
  // quoted all the same when quoting is on.
  const bool plain = scanner->IsPlainName(s) && !scanner->IsFunction(s);
  return (!plain && scanner->QuoteIdentifiers()) ? QuoteIdent(s) : std::string(s);
}

TVnTableDef* TVnFieldDef::Table() const {
  const TVnFieldDefs* list = Collection() ? Collection()->AsFieldDefs() : nullptr;
  return list ? list->OwnerTable() : nullptr;
}

TVnTableDefs* TVnFieldDef::TableDefs() const {
  const TVnFieldDefs* list = Collection() ? Collection()->AsFieldDefs() : nullptr;
  return list ? list->TableDefs() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TVnFunctionDefs

std::unique_ptr<TVnCollectionItem> TVnFunctionDefs::CreateItem() const {
  return std::make_unique<TVnFunctionDef>();
}

std::string TVnFunctionDefs::GetScript() const {
  std::string result;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0)
      result += ", ";
    result += Items(i)->GetScript();
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// TVnFieldDefs

std::unique_ptr<TVnCollectionItem> TVnFieldDefs::CreateItem() const {
  return std::make_unique<TVnFieldDef>();
}

std::string TVnFieldDefs::GetScript() const {
  std::string result;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0)
      result += ",\r\n";
    result += "  " + Items(i)->GetScript();
  }
  return result;
}

TVnFieldDef* TVnFieldDefs::FindByAlias(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Alias() == s)
      return Items(i);
  return nullptr;
}

TVnFieldDef* TVnFieldDefs::FindByName(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name() == s)
      return Items(i);
  return nullptr;
}

TVnTableDef* TVnFieldDefs::OwnerTable() const {
  return Owner() ? Owner()->AsTableDef() : nullptr;
}

TVnTableDefs* TVnFieldDefs::TableDefs() const {
  const TVnTableDef* table = OwnerTable();
  return table ? table->TableDefs() : nullptr;
}

void TVnFieldDefs::Added(TVnCollectionItem& item) {
  auto& field = static_cast<TVnFieldDef&>(item);
  if (TVnTableDefs* defs = TableDefs())
    defs->FieldAttached(field);
  else
    field.m_selectIndex = item.Index();
}

void TVnFieldDefs::Removing(TVnCollectionItem& item) {
  auto& field = static_cast<TVnFieldDef&>(item);
  if (TVnTableDefs* defs = TableDefs()) {
    defs->FieldDetaching(field);
    return;
  }
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->m_selectIndex > field.m_selectIndex)
      --Items(i)->m_selectIndex;
}

void TVnFieldDefs::Clearing() {
  if (TVnTableDefs* defs = TableDefs())
    for (int i = 0; i < Count(); ++i)
      defs->FieldDetaching(*Items(i));
}

} // namespace vantor
