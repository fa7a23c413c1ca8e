#pragma once

#include "collection.h"
#include "compact_string.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantor {

class TVnFunctionDefs;
class TVnTableDef;
class TVnTableDefs;

// What the name of a function def holds.
enum TVnFunctionKind : std::uint8_t {
  fkNone = 0,     // plain text
  fkFunction = 1, // a function name, with its arguments in Args (or called with none)
  fkField = 2,    // a field reference
  fkInteger = 3,
  fkFloat = 4,
  fkString = 5,     // a string value, without its quotes
  fkExpression = 6, // compound text, rendered unchanged
};

// One expression, function call, field reference or literal.
class TVnFunctionDef : public TVnCollectionItem {
public:
  TVnFunctionDef();
  ~TVnFunctionDef() override;

  const char* ClassName() const override { return "TVnFunctionDef"; }

  // Good until the name changes or the item goes, as a reference to a std::string would be.
  std::string_view Name() const {
    const std::string_view texts = m_name.View();
    return m_nameForm == nfWhole ? texts : std::string_view(texts.data(), m_nameLength);
  }
  virtual void SetName(std::string_view s);
  TVnFunctionKind Kind() const { return m_kind; }
  virtual void SetKind(TVnFunctionKind k);

  // The arguments of a function call (created on first use). A packed argument is unpacked,
  // so Args changes the item the first time; readers that must not, use ReadArg.
  TVnFunctionDefs& Args() const;
  int ArgCount() const;

  // Keeps the arguments as their kinds and names alone, beside the item's own name, until
  // Args asks for them again: arguments that have none of their own, and calls whose
  // arguments are packed in turn. A select list of SUM(x), ROUND(x, 2) or ROUND(AVG(x), 2)
  // items then holds no argument list and no function defs for each. Up to 255 arguments of
  // up to 255 characters each (a call's arguments included), after a name of up to 255, are
  // packed. References that Args gave out before are gone; so are views of the name (and of
  // the alias of an item named as itself), unless the item packs as it was unpacked.
  void PackArgs();
  // An argument for reading, without unpacking it: the object, or the packed argument
  // written into scratch (a plain function def outside any list, under the same root), which
  // the next read into the same scratch overwrites. Scratch holds the name, the kind and the
  // arguments; it renders without the qualifier of the table the argument stands in. An index
  // outside the arguments raises EVnListIndexError.
  const TVnFunctionDef& ReadArg(int index, TVnFunctionDef& scratch) const;

  virtual std::string GetScript() const;
  virtual void Clear();

  void Assign(const TVnCollectionItem& source) override;
  void SetParser(TVnModelRoot* parser) override;

  // Whether a call writes its name quoted rather than in the functions' letter case: the
  // name of a function the dialect does not list that would not read back as one word.
  bool QuotesCallName() const { return QuotesCallName(m_kind, Name()); }

  // The table whose select list this item belongs to, through any number of function
  // arguments; nullptr for a condition operand or a free item.
  TVnTableDef* OwningTable() const;

protected:
  // The output name of a select-list item where it differs from the name: TVnFieldDef's,
  // kept here beside the arguments, as most items are named as themselves.
  const TVnCompactString* OwnAlias() const;
  void SetOwnAlias(std::string_view s);
  void DropOwnAlias();

private:
  // An item's own output name, and a call's argument list, in the link holder: most function
  // defs are names and values that have neither. An item with an own output name alone holds
  // a 24-byte alias block; one with a list holds an args block with the list in it, which
  // keeps the alias block (unmoved, so that views of the alias stay good) beside the list.
  struct TBlockHead;
  struct TAliasBlock;
  struct TArgsBlock;
  static void DeleteBlock(TBlockHead* block) noexcept;
  TAliasBlock* AliasBlock() const;
  TArgsBlock* ArgsBlock() const;
  // Drops the list; the alias block, if there is one, takes the args block's place again.
  void DropArgsList() noexcept;
  TVnFunctionDefs* ArgsObject() const;

  // What m_name holds.
  enum TNameForm : std::uint8_t {
    nfWhole,    // the name
    nfWithArgs, // the name, the packed arguments' names, their kinds and their lengths
    nfPrefix,   // the name, then what unpacked arguments left: kept, so that views stay good
  };
  bool HasPackedArgs() const { return m_nameForm == nfWithArgs; }
  // The nfWithArgs form of m_name, of this item or of a packed argument that is a call.
  struct TPackedCall {
    std::string_view texts;
    std::size_t nameLength = 0;
    std::size_t count = 0;
  };
  struct TPackedArg {
    TVnFunctionKind kind;
    std::string_view name;
    bool isCall; // with packed arguments of its own, in call
    TPackedCall call;
  };
  TPackedCall PackedCall() const { return {m_name.View(), m_nameLength, m_packedArgCount}; }
  static TPackedArg PackedArg(const TPackedCall& call, int index);
  // The text of a call of this kind and name with these arguments, written where this item
  // stands.
  std::string CallScript(TVnFunctionKind kind, std::string_view name,
                         const std::string& args) const;
  std::string PackedArgsScript(const TPackedCall& call) const;
  // Everything in m_name after the name.
  std::string_view PackedTail() const { return m_name.View().substr(m_nameLength); }
  // Sets the name, keeping packed arguments after it.
  void AssignName(std::string_view s);
  // The packed arguments gone; the name stays where it is.
  void DropPackedArgs() const;
  // Takes the nfWithArgs form with call's name length and count; m_name holds the texts.
  void SetPackedForm(const TPackedCall& call) const;

  // The text of a function def of this kind and name without arguments, written where this
  // item stands: a packed argument writes as its call does, qualified by the same table.
  std::string LeafScript(TVnFunctionKind kind, std::string_view name) const;
  std::string ArgsScript() const;
  bool QuotesCallName(TVnFunctionKind kind, std::string_view name) const;
  void AssignArgs(const TVnFunctionDef& source);
  bool HoldsAmongArgs(const TVnCollectionItem& item) const;

  // The kind and the packed arguments' fields fill the padding the base leaves: the item
  // takes 40 bytes, and a field def's select index fits after the name.
  TVnFunctionKind m_kind = fkNone;
  mutable TNameForm m_nameForm = nfWhole;
  mutable std::uint8_t m_packedArgCount = 0;
  // Unless the form is nfWhole, the length of the name at the start of m_name.
  mutable std::uint8_t m_nameLength = 0;
  mutable TVnCompactString m_name;
};

// A select-list item that belongs to a table: a function def with an output name and a
// position in the whole select list.
class TVnFieldDef : public TVnFunctionDef {
public:
  TVnFieldDef() = default;

  const char* ClassName() const override { return "TVnFieldDef"; }

  // Output column name; equals Name when the item has no alias of its own. Good until the
  // name or the alias changes, or the item goes.
  std::string_view Alias() const {
    const TVnCompactString* own = OwnAlias();
    return own ? own->View() : Name();
  }
  void SetAlias(std::string_view s);

  // 0-based position in the whole select list, across all tables.
  int SelectIndex() const;
  void SetSelectIndex(int index);

  void SetName(std::string_view s) override;
  void SetKind(TVnFunctionKind k) override;
  void Clear() override;
  void Assign(const TVnCollectionItem& source) override;
  std::string GetScript() const override;

  // An output name not used by any field def of the model: base, or base1, base2 ...
  // (with force, base1 at the least).
  virtual std::string MakeUniqueAlias(std::string_view base, bool force) const;

  // The alias of the table that owns this item, or '' outside a table.
  std::string TableAlias() const;
  // The alias as rendered: quoted when the dialect quotes aliases.
  std::string QuoteAlias(std::string_view s) const;

  // The table whose Fields hold this item, and the model list that holds that table.
  TVnTableDef* Table() const;
  TVnTableDefs* TableDefs() const;

private:
  friend class TVnFieldDefs;
  friend class TVnTableDefs;
  // Before the name changes other than through SetName: the alias stays what it was.
  void KeepAlias();

  int m_selectIndex = -1; // in the padding TVnFunctionDef leaves: the item takes 40 bytes
};

// A list of function defs: the arguments of a function call or of a condition.
class TVnFunctionDefs : public TVnItemsOf<TVnFunctionDef> {
public:
  // owner: the function def, table def or criterion that owns the list (not owned).
  explicit TVnFunctionDefs(TVnCollectionItem* owner) : TVnItemsOf<TVnFunctionDef>(owner) {}

  const char* ClassName() const override { return "TVnFunctionDefs"; }
  TVnFunctionDefs* AsFunctionDefs() override { return this; }
  virtual std::string GetScript() const;

protected:
  std::unique_ptr<TVnCollectionItem> CreateItem() const override;
};

// The select-list items of one table.
class TVnFieldDefs : public TVnItemsOf<TVnFieldDef, TVnFunctionDefs> {
public:
  explicit TVnFieldDefs(TVnCollectionItem* owner)
      : TVnItemsOf<TVnFieldDef, TVnFunctionDefs>(owner) {}

  const char* ClassName() const override { return "TVnFieldDefs"; }
  TVnFieldDefs* AsFieldDefs() override { return this; }
  std::string GetScript() const override;

  TVnFieldDef* FindByAlias(std::string_view s) const;
  TVnFieldDef* FindByName(std::string_view s) const;

  // The owning table, and the model list it is in (nullptr when detached).
  TVnTableDef* OwnerTable() const;
  TVnTableDefs* TableDefs() const;

protected:
  std::unique_ptr<TVnCollectionItem> CreateItem() const override;
  void Added(TVnCollectionItem& item) override;
  void Removing(TVnCollectionItem& item) override;
  void Clearing() override;
};

} // namespace vantor
