#pragma once

#include "collection.h"
#include "compact_string.h"
#include "function_def.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantor {

class TVnCriterions;

// How the conditions of a list combine. Bit 0 means OR, bit 1 means NOT.
enum TVnGroupKind : std::uint8_t {
  gkAll = 0,    // a AND b
  gkAny = 1,    // a OR b
  gkNone = 2,   // NOT (a AND b)
  gkNotAll = 3, // NOT (a OR b)
};

// "All", "Any", "None", "Not all"; '' for any other value.
std::string GroupKindCaption(int kind);

// One condition "Left Operator Args", or, when SubItems is not empty, a group standing for
// the conditions in it.
class TVnCriterion : public TVnCollectionItem {
public:
  TVnCriterion();
  ~TVnCriterion() override;

  const char* ClassName() const override { return "TVnCriterion"; }

  TVnCriterions& SubItems() const;
  bool IsGroup() const;
  // The caption of the comparison operator.
  std::string_view Operator() const { return m_operator.View(); }
  // A condition written as one expression the operators cannot take apart (a REGEXP b,
  // a IS TRUE, MATCH (a) AGAINST ('x')): Left holds its text and there is no operator.
  bool IsBare() const { return m_operator.Empty() && !LeftName().empty(); }
  void SetOperator(std::string_view s) { m_operator.Assign(s); }
  TVnFunctionDefs& Args() const;
  int ArgCount() const;
  TVnFunctionDef& Left() const;

  // Keeps a left side and a single operand that have no arguments of their own as their kind
  // and name alone, until Left or Args asks for them again: a WHERE clause of many conditions
  // then holds no function defs and no argument list for each. The calls among the operands
  // pack their arguments (TVnFunctionDef::PackArgs). References that Left and Args
  // gave out before are gone. Left and Args unpack, so they change the condition the first
  // time; readers that must not change the model use ReadLeft and ReadArg, and the operands'
  // own ReadArg below them.
  void PackOperands();
  // The left side and an argument for reading, without unpacking them: the object, or the
  // packed operand written into scratch (a function def outside any list), which the next
  // read into the same scratch overwrites. An index outside the arguments raises
  // EVnListIndexError.
  const TVnFunctionDef& ReadLeft(TVnFunctionDef& scratch) const {
    return ReadOperand(kLeftSide, scratch);
  }
  const TVnFunctionDef& ReadArg(int index, TVnFunctionDef& scratch) const;

  virtual std::string GetScript() const;
  // Whether the condition can be written: a left side and every operand its operator takes
  // (a group: at least one such condition in it). The editors add conditions before the user
  // fills them in; until then they stay out of the SQL.
  bool Complete() const;

  void Assign(const TVnCollectionItem& source) override;
  void SetParser(TVnModelRoot* parser) override;

protected:
  virtual std::unique_ptr<TVnCriterions> CreateSubItems() const;

private:
  static constexpr int kLeftSide = -1;
  std::string_view LeftName() const;
  // arg: the index of an argument, or kLeftSide.
  const TVnFunctionDef& ReadOperand(int arg, TVnFunctionDef& scratch) const;
  std::string OperandScript(int arg) const;
  bool OperandRendersBlank(int arg) const;
  std::string ArgsScript() const;
  // Whether an operand (an index below ArgCount, or kLeftSide) is held packed.
  bool IsPacked(int arg) const { return arg == kLeftSide ? !LeftObject() : !ArgsObject(); }
  TVnFunctionKind PackedKind(bool left) const { return left ? m_packedLeftKind : m_packedArgKind; }
  std::string_view PackedName(bool left) const {
    return (left ? m_packedLeftName : m_packedArgName).View();
  }
  // Sets into's kind and name to those of the packed left side, or of the packed argument.
  void Unpack(bool left, TVnFunctionDef& into) const;

  // The left side, the arguments and the sub-list as objects, in a block of their own: a
  // condition read from text needs none of them. While the left side or the arguments are
  // null, the packed forms hold them.
  struct TObjects : TVnCachedObject {
    std::unique_ptr<TVnFunctionDef> left;
    std::unique_ptr<TVnFunctionDefs> args;
    std::unique_ptr<TVnCriterions> subItems;
  };
  TObjects& Objects() const;
  TVnFunctionDef* LeftObject() const { return m_objects ? m_objects->left.get() : nullptr; }
  TVnFunctionDefs* ArgsObject() const { return m_objects ? m_objects->args.get() : nullptr; }
  TVnCriterions* SubItemsObject() const { return m_objects ? m_objects->subItems.get() : nullptr; }

  TVnCompactString m_operator; // first: it starts in the padding the base leaves
  mutable std::unique_ptr<TObjects> m_objects;
  // Kinds and names side by side, so that a condition takes 72 bytes.
  mutable TVnCompactString m_packedLeftName;
  mutable TVnCompactString m_packedArgName;
  mutable TVnFunctionKind m_packedLeftKind = fkNone;
  mutable TVnFunctionKind m_packedArgKind = fkNone;
  mutable bool m_hasPackedArg = false;
};

// A list of conditions: the WHERE or HAVING list of the root, or the sub-list of a group.
class TVnCriterions : public TVnItemsOf<TVnCriterion> {
public:
  // owner: the group criterion for a sub-list, nullptr for a top-level list (not owned).
  explicit TVnCriterions(TVnCollectionItem* owner = nullptr) : TVnItemsOf<TVnCriterion>(owner) {}

  const char* ClassName() const override { return "TVnCriterions"; }

  TVnGroupKind GroupKind() const { return m_groupKind; }
  void SetGroupKind(TVnGroupKind kind) { m_groupKind = kind; }
  // The group criterion that owns this list; nullptr at the top level.
  TVnCriterion* OwnerCriterion() const { return dynamic_cast<TVnCriterion*>(Owner()); }

  virtual std::string GetScript() const;
  void Assign(const TVnCollection& source) override;

protected:
  std::unique_ptr<TVnCollectionItem> CreateItem() const override;

private:
  TVnGroupKind m_groupKind = gkAll;
};

class TVnWhereItems : public TVnCriterions {
public:
  const char* ClassName() const override { return "TVnWhereItems"; }
  std::string GetScript() const override;
};

class TVnHavingItems : public TVnCriterions {
public:
  const char* ClassName() const override { return "TVnHavingItems"; }
  std::string GetScript() const override;
};

} // namespace vantor
