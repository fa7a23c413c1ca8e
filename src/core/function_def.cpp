#include "function_def.h"

#include "errors.h"
#include "model_root.h"
#include "scanner.h"
#include "table_def.h"
#include "text_utils.h"

#include <cstdint>
#include <typeinfo>

namespace vantor {

// ---------------------------------------------------------------------------------------------
// TVnFunctionDef

struct TVnFunctionDef::TBlockHead : TVnLinkHolder {
  bool holdsArgs = false; // the block is a TArgsBlock, else a TAliasBlock
};

struct TVnFunctionDef::TAliasBlock : TBlockHead {
  bool hasOwnAlias = false;
  TVnCompactString ownAlias;
};

struct TVnFunctionDef::TArgsBlock : TBlockHead {
  explicit TArgsBlock(TVnFunctionDef* owner) : args(owner) { holdsArgs = true; }
  TVnFunctionDefs args;
  std::unique_ptr<TAliasBlock> alias; // not the holder while it is here
};

// A block goes as what it is: the block cache takes a block back by its size.
void TVnFunctionDef::DeleteBlock(TBlockHead* block) noexcept {
  static_assert(sizeof(TAliasBlock) <= 24, "an alias block fits a 32-byte heap chunk");
  if (block && block->holdsArgs)
    delete static_cast<TArgsBlock*>(block);
  else
    delete static_cast<TAliasBlock*>(block);
}

TVnFunctionDef::TVnFunctionDef() = default;

TVnFunctionDef::~TVnFunctionDef() {
  DeleteBlock(TakeLinkHolder<TBlockHead>().release());
}

TVnFunctionDef::TAliasBlock* TVnFunctionDef::AliasBlock() const {
  TBlockHead* head = LinkHolder<TBlockHead>();
  if (!head)
    return nullptr;
  return head->holdsArgs ? static_cast<TArgsBlock*>(head)->alias.get()
                         : static_cast<TAliasBlock*>(head);
}

TVnFunctionDef::TArgsBlock* TVnFunctionDef::ArgsBlock() const {
  TBlockHead* head = LinkHolder<TBlockHead>();
  return head && head->holdsArgs ? static_cast<TArgsBlock*>(head) : nullptr;
}

void TVnFunctionDef::DropArgsList() noexcept {
  if (!ArgsBlock())
    return;
  auto* block = static_cast<TArgsBlock*>(TakeLinkHolder<TBlockHead>().release());
  if (block->alias)
    AttachLinkHolder(std::move(block->alias));
  DeleteBlock(block);
}

TVnFunctionDefs* TVnFunctionDef::ArgsObject() const {
  TArgsBlock* block = ArgsBlock();
  return block ? &block->args : nullptr;
}

// After the name, m_name holds the packed arguments' parts, then a byte of kind for each,
// then a byte of length for each but the last, which ends where the kinds start: SUM(c12345)
// takes eleven characters, and stays inside the item. An argument's part is its name; for a
// call whose arguments are packed, a byte of their count and one of its name's length, then
// its own texts in the same form, and its kind byte has kCallPart set.
namespace {
constexpr unsigned char kCallPart = 0x80;
constexpr std::size_t kCallHead = 2;
} // namespace

TVnFunctionDef::TPackedArg TVnFunctionDef::PackedArg(const TPackedCall& call, int index) {
  const std::size_t namesEnd = call.texts.size() - (2 * call.count - 1);
  const auto* kinds = reinterpret_cast<const unsigned char*>(call.texts.data() + namesEnd);
  const unsigned char* lengths = kinds + call.count;
  std::size_t offset = call.nameLength;
  for (int i = 0; i < index; ++i)
    offset += lengths[i];
  const std::size_t length =
      static_cast<std::size_t>(index) + 1 < call.count ? lengths[index] : namesEnd - offset;
  const std::string_view part = call.texts.substr(offset, length);
  const unsigned char kind = kinds[index];
  TPackedArg arg{static_cast<TVnFunctionKind>(kind & ~kCallPart), part, false, {}};
  if (kind & kCallPart) {
    arg.isCall = true;
    arg.call = {part.substr(kCallHead), static_cast<unsigned char>(part[1]),
                static_cast<unsigned char>(part[0])};
    arg.name = arg.call.texts.substr(0, arg.call.nameLength);
  }
  return arg;
}

void TVnFunctionDef::DropPackedArgs() const {
  if (!HasPackedArgs())
    return;
  m_nameForm = nfPrefix;
  m_packedArgCount = 0;
}

// The list is filled before it is put in place, so that a failed allocation leaves the
// packed arguments as they were. The args block takes the place of an alias block, and keeps
// it.
TVnFunctionDefs& TVnFunctionDef::Args() const {
  if (TVnFunctionDefs* args = ArgsObject())
    return *args;
  auto* self = const_cast<TVnFunctionDef*>(this);
  auto block = std::make_unique<TArgsBlock>(self);
  block->args.SetParser(Parser());
  TVnFunctionDef scratch;
  for (int i = 0; i < ArgCount(); ++i)
    block->args.Add()->Assign(ReadArg(i, scratch));
  if (TBlockHead* head = self->TakeLinkHolder<TBlockHead>().release())
    block->alias.reset(static_cast<TAliasBlock*>(head));
  DropPackedArgs();
  return self->AttachLinkHolder(std::move(block)).args;
}

int TVnFunctionDef::ArgCount() const {
  if (const TVnFunctionDefs* args = ArgsObject())
    return args->Count();
  return HasPackedArgs() ? m_packedArgCount : 0;
}

void TVnFunctionDef::PackArgs() {
  TVnFunctionDefs* args = ArgsObject();
  if (!args)
    return;
  for (int i = 0; i < args->Count(); ++i)
    args->Items(i)->PackArgs();
  if (args->Empty()) {
    DropArgsList();
    return;
  }
  const std::string_view name = Name();
  if (args->Count() > UINT8_MAX || name.size() > UINT8_MAX)
    return;
  std::string joined(name);
  std::string kinds;
  std::string lengths;
  for (int i = 0; i < args->Count(); ++i) {
    // Only a plain function def is all kind, name and arguments; a derived class has more.
    const TVnFunctionDef& arg = *args->Items(i);
    if (typeid(arg) != typeid(TVnFunctionDef))
      return;
    std::size_t partLength = 0;
    if (arg.ArgCount() == 0) {
      partLength = arg.Name().size();
      joined.append(arg.Name());
      kinds += static_cast<char>(arg.Kind());
    } else if (arg.HasPackedArgs()) {
      const std::string_view texts = arg.m_name.View();
      partLength = kCallHead + texts.size();
      joined += static_cast<char>(arg.m_packedArgCount);
      joined += static_cast<char>(arg.m_nameLength);
      joined.append(texts);
      kinds += static_cast<char>(arg.Kind() | kCallPart);
    } else {
      return; // a call whose own arguments stay in a list
    }
    if (partLength > UINT8_MAX)
      return;
    if (i + 1 < args->Count())
      lengths += static_cast<char>(partLength);
  }
  joined.append(kinds).append(lengths);
  // Unpacked and unchanged since, the item still holds this text: it keeps it, and the views
  // of its name stay good.
  const bool unchanged = m_name.View() == joined;
  TVnCompactString texts(unchanged ? std::string_view() : std::string_view(joined));
  const TPackedCall call{std::string_view(), name.size(), static_cast<std::size_t>(args->Count())};
  DropArgsList();
  if (!unchanged)
    m_name = std::move(texts);
  SetPackedForm(call);
}

void TVnFunctionDef::SetPackedForm(const TPackedCall& call) const {
  m_nameLength = static_cast<std::uint8_t>(call.nameLength);
  m_packedArgCount = static_cast<std::uint8_t>(call.count);
  m_nameForm = nfWithArgs;
}

const TVnFunctionDef& TVnFunctionDef::ReadArg(int index, TVnFunctionDef& scratch) const {
  if (index < 0 || index >= ArgCount())
    throw EVnListIndexError(index);
  if (const TVnFunctionDefs* args = ArgsObject())
    return *args->Items(index);
  const TPackedArg packed = PackedArg(PackedCall(), index);
  scratch.DropArgsList();
  scratch.SetParser(Parser());
  if (packed.isCall) {
    scratch.m_name.Assign(packed.call.texts);
    scratch.SetPackedForm(packed.call);
  } else {
    scratch.m_name.Assign(packed.name);
    scratch.m_packedArgCount = 0;
    scratch.m_nameForm = nfWhole;
  }
  scratch.m_kind = packed.kind;
  return scratch;
}

const TVnCompactString* TVnFunctionDef::OwnAlias() const {
  const TAliasBlock* block = AliasBlock();
  return block && block->hasOwnAlias ? &block->ownAlias : nullptr;
}

void TVnFunctionDef::SetOwnAlias(std::string_view s) {
  TAliasBlock* block = AliasBlock();
  if (!block) {
    if (TArgsBlock* argsBlock = ArgsBlock())
      block = (argsBlock->alias = std::make_unique<TAliasBlock>()).get();
    else
      block = &AttachLinkHolder(std::make_unique<TAliasBlock>());
  }
  block->ownAlias.Assign(s);
  block->hasOwnAlias = true;
}

void TVnFunctionDef::DropOwnAlias() {
  if (TArgsBlock* block = ArgsBlock())
    block->alias.reset();
  else
    DeleteBlock(TakeLinkHolder<TBlockHead>().release());
}

void TVnFunctionDef::SetName(std::string_view s) {
  if (Name() != s)
    AssignName(s);
}

void TVnFunctionDef::AssignName(std::string_view s) {
  if (HasPackedArgs() && s.size() > UINT8_MAX) {
    // No room to tell where so long a name ends: the arguments go back into a list.
    const std::string name(s);
    Args();
    AssignName(name);
    return;
  }
  if (!HasPackedArgs()) {
    m_name.Assign(s);
    m_nameForm = nfWhole;
    return;
  }
  std::string joined;
  joined.reserve(s.size() + PackedTail().size());
  joined.append(s).append(PackedTail());
  m_name.Assign(joined);
  m_nameLength = static_cast<std::uint8_t>(s.size());
}

void TVnFunctionDef::SetKind(TVnFunctionKind k) {
  if (m_kind != k)
    m_kind = k;
}

void TVnFunctionDef::Clear() {
  m_name.Clear();
  m_kind = fkNone;
  m_nameForm = nfWhole;
  m_packedArgCount = 0;
  if (TVnFunctionDefs* args = ArgsObject())
    args->Clear();
}

// Whether item stands among the arguments of this one, at any depth.
bool TVnFunctionDef::HoldsAmongArgs(const TVnCollectionItem& item) const {
  for (const TVnCollectionItem* current = &item; current->Collection();) {
    current = current->Collection()->Owner();
    if (!current)
      return false;
    if (current == this)
      return true;
  }
  return false;
}

void TVnFunctionDef::Assign(const TVnCollectionItem& source) {
  const auto* src = dynamic_cast<const TVnFunctionDef*>(&source);
  if (!src)
    AssignError(source);
  if (HoldsAmongArgs(*src) || src->HoldsAmongArgs(*this)) {
    // Unwrapping a call (f(x) takes x) or wrapping one (x takes f(x)): the copy is taken
    // first, as taking it changes the source.
    TVnFunctionDef copy;
    copy.TVnFunctionDef::Assign(*src);
    TVnFunctionDef::Assign(copy);
    return;
  }
  TVnCollectionItem::Assign(source);
  if (src->HasPackedArgs() && !ArgsObject()) {
    // Packed arguments are copied as they are, and stay packed in the copy.
    m_name = src->m_name;
    SetPackedForm(src->PackedCall());
  } else {
    AssignArgs(*src);
    AssignName(src->Name());
  }
  m_kind = src->m_kind;
}

// A list this item has stays, as references to it may be held: it takes the source's
// arguments.
void TVnFunctionDef::AssignArgs(const TVnFunctionDef& source) {
  const TVnFunctionDefs* from = source.ArgsObject();
  if ((!from || from->Empty()) && !source.HasPackedArgs()) {
    DropPackedArgs();
    if (TVnFunctionDefs* args = ArgsObject())
      args->Clear();
    return;
  }
  if (from) {
    DropPackedArgs(); // the list takes the source's arguments, not these
    Args().Assign(*from);
    return;
  }
  TVnFunctionDefs& args = Args();
  // This item has a list, so the source, with packed arguments, is another item.
  args.Clear();
  TVnFunctionDef scratch;
  for (int i = 0; i < source.ArgCount(); ++i)
    args.Add()->Assign(source.ReadArg(i, scratch));
}

void TVnFunctionDef::SetParser(TVnModelRoot* parser) {
  TVnCollectionItem::SetParser(parser);
  if (TVnFunctionDefs* args = ArgsObject())
    args->SetParser(Parser());
}

bool TVnFunctionDef::QuotesCallName(TVnFunctionKind kind, std::string_view name) const {
  const TVnSQLScanner* scanner = Scanner();
  return kind == fkField && scanner && !name.empty() && !scanner->IsPlainName(name);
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
    return CallScript(m_kind, Name(), ArgsScript());
  return LeafScript(m_kind, Name());
}

std::string TVnFunctionDef::CallScript(TVnFunctionKind kind, std::string_view name,
                                       const std::string& args) const {
  return (QuotesCallName(kind, name) ? QuoteIdent(name) : FormatFunction(name)) + "(" + args + ")";
}

std::string TVnFunctionDef::ArgsScript() const {
  if (const TVnFunctionDefs* args = ArgsObject())
    return args->GetScript();
  return HasPackedArgs() ? PackedArgsScript(PackedCall()) : std::string();
}

// Packed arguments write as they would as objects, qualified by the table this item stands in.
std::string TVnFunctionDef::PackedArgsScript(const TPackedCall& call) const {
  std::string script;
  for (int i = 0; i < static_cast<int>(call.count); ++i) {
    const TPackedArg arg = PackedArg(call, i);
    if (i > 0)
      script += ", ";
    script += arg.isCall ? CallScript(arg.kind, arg.name, PackedArgsScript(arg.call))
                         : LeafScript(arg.kind, arg.name);
  }
  return script;
}

std::string TVnFunctionDef::LeafScript(TVnFunctionKind kind, std::string_view name) const {
  switch (kind) {
  case fkFunction:
    return FormatFunction(name) + "()";
  case fkField: {
    // A field without a name stands for all the fields of its table: t.*.
    std::string result = name.empty() ? std::string("*") : QuoteIdent(name);
    const TVnTableDef* table = OwningTable();
    if (table && !table->Qualifier().empty()) {
      std::string qualified = QuoteIdent(table->Qualifier());
      qualified += '.';
      qualified += result;
      return qualified;
    }
    return name.empty() ? std::string() : result;
  }
  case fkString: {
    // The model holds the value itself; only the literal gets quotes and escapes.
    if (const TVnSQLScanner* scanner = Scanner())
      return scanner->QuoteString(name);
    return EncloseDoubling(name, '\'');
  }
  default:
    return std::string(name);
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
  // Read first: the source may be one of this item's arguments, which the copy replaces.
  const auto* src = dynamic_cast<const TVnFieldDef*>(&source);
  const std::string alias(src ? src->Alias() : Alias());
  KeepAlias();
  TVnFunctionDef::Assign(source);
  SetAlias(alias);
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
