#include "criterion.h"

#include "errors.h"
#include "model_root.h"
#include "operators.h"
#include "order_group_lists.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace vantor {

std::string GroupKindCaption(int kind) {
  switch (kind) {
  case gkAll:
    return "All";
  case gkAny:
    return "Any";
  case gkNone:
    return "None";
  case gkNotAll:
    return "Not all";
  default:
    return std::string();
  }
}

// ---------------------------------------------------------------------------------------------
// TVnCriterion

namespace {

// Whether an operand is written as blanks only. Rendering every condition twice, once to
// find this out, cost a tenth of rendering a statement; most kinds tell without it: a call,
// a function, a string (written in quotes) and a named field are never blank. Where only the
// written text tells (a field without a name), there is no answer.
std::optional<bool> BlankByKind(TVnFunctionKind kind, std::string_view name) {
  if (kind == fkFunction || kind == fkString || (kind == fkField && !name.empty()))
    return false;
  if (kind == fkField)
    return std::nullopt;
  return name.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool RendersBlank(const TVnFunctionDef& operand) {
  if (operand.ArgCount() > 0)
    return false;
  if (const std::optional<bool> blank = BlankByKind(operand.Kind(), operand.Name()))
    return *blank;
  return operand.GetScript().find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

TVnCriterion::TVnCriterion() = default;

TVnCriterion::~TVnCriterion() = default;

TVnCriterion::TObjects& TVnCriterion::Objects() const {
  if (!m_objects)
    m_objects = std::make_unique<TObjects>();
  return *m_objects;
}

std::unique_ptr<TVnCriterions> TVnCriterion::CreateSubItems() const {
  return std::make_unique<TVnCriterions>(const_cast<TVnCriterion*>(this));
}

TVnCriterions& TVnCriterion::SubItems() const {
  if (!SubItemsObject()) {
    Objects().subItems = CreateSubItems();
    SubItemsObject()->SetParser(Parser());
  }
  return *SubItemsObject();
}

bool TVnCriterion::IsGroup() const {
  return SubItemsObject() && !SubItemsObject()->Empty();
}

void TVnCriterion::Unpack(bool left, TVnFunctionDef& into) const {
  into.SetName(PackedName(left));
  into.SetKind(PackedKind(left));
}

// The objects are filled before they are put in place, so that a failed allocation leaves
// the packed operand as it was.
TVnFunctionDef& TVnCriterion::Left() const {
  if (!LeftObject()) {
    auto left = std::make_unique<TVnFunctionDef>();
    left->SetParser(Parser());
    Unpack(true, *left);
    Objects().left = std::move(left);
    m_packedLeftName.Clear();
    m_packedLeftKind = fkNone;
  }
  return *LeftObject();
}

TVnFunctionDefs& TVnCriterion::Args() const {
  if (!ArgsObject()) {
    auto args = std::make_unique<TVnFunctionDefs>(const_cast<TVnCriterion*>(this));
    args->SetParser(Parser());
    if (m_hasPackedArg)
      Unpack(false, *args->Add());
    Objects().args = std::move(args);
    m_packedArgName.Clear();
    m_packedArgKind = fkNone;
    m_hasPackedArg = false;
  }
  return *ArgsObject();
}

int TVnCriterion::ArgCount() const {
  if (ArgsObject())
    return ArgsObject()->Count();
  return m_hasPackedArg ? 1 : 0;
}

void TVnCriterion::PackOperands() {
  if (LeftObject())
    LeftObject()->PackArgs();
  if (TVnFunctionDefs* args = ArgsObject())
    for (int i = 0; i < args->Count(); ++i)
      args->Items(i)->PackArgs();
  if (LeftObject() && LeftObject()->ArgCount() == 0) {
    m_packedLeftName.Assign(LeftObject()->Name());
    m_packedLeftKind = LeftObject()->Kind();
    m_objects->left.reset();
  }
  if (ArgsObject() && ArgsObject()->Count() <= 1 &&
      (ArgsObject()->Empty() || ArgsObject()->Items(0)->ArgCount() == 0)) {
    m_hasPackedArg = !ArgsObject()->Empty();
    if (m_hasPackedArg) {
      m_packedArgName.Assign(ArgsObject()->Items(0)->Name());
      m_packedArgKind = ArgsObject()->Items(0)->Kind();
    }
    m_objects->args.reset();
  }
  if (m_objects && !m_objects->left && !m_objects->args && !m_objects->subItems)
    m_objects.reset();
}

std::string_view TVnCriterion::LeftName() const {
  return LeftObject() ? LeftObject()->Name() : m_packedLeftName.View();
}

const TVnFunctionDef& TVnCriterion::ReadArg(int index, TVnFunctionDef& scratch) const {
  if (index < 0 || index >= ArgCount())
    throw EVnListIndexError(index);
  return ReadOperand(index, scratch);
}

const TVnFunctionDef& TVnCriterion::ReadOperand(int arg, TVnFunctionDef& scratch) const {
  const bool left = arg == kLeftSide;
  if (!IsPacked(arg))
    return left ? *LeftObject() : *ArgsObject()->Items(arg);
  // A packed operand reads as the function def it stands for: one outside any table, under
  // the same root.
  scratch.Clear();
  scratch.SetParser(Parser());
  Unpack(left, scratch);
  return scratch;
}

std::string TVnCriterion::OperandScript(int arg) const {
  TVnFunctionDef scratch;
  return ReadOperand(arg, scratch).GetScript();
}

bool TVnCriterion::OperandRendersBlank(int arg) const {
  if (IsPacked(arg)) {
    const bool left = arg == kLeftSide;
    if (const std::optional<bool> blank = BlankByKind(PackedKind(left), PackedName(left)))
      return *blank;
  }
  TVnFunctionDef scratch;
  return RendersBlank(ReadOperand(arg, scratch));
}

std::string TVnCriterion::ArgsScript() const {
  if (ArgsObject())
    return ArgsObject()->GetScript();
  return m_hasPackedArg ? OperandScript(0) : std::string();
}

void TVnCriterion::Assign(const TVnCollectionItem& source) {
  const auto* src = dynamic_cast<const TVnCriterion*>(&source);
  if (!src)
    AssignError(source);
  TVnCollectionItem::Assign(source);
  if (src->LeftObject()) {
    Left().Assign(*src->LeftObject());
  } else if (LeftObject()) {
    // This object stays, as references to it may be held: it takes the packed operand, and
    // none of the arguments it had.
    LeftObject()->Clear();
    src->Unpack(true, *LeftObject());
  } else {
    // A packed left side is copied as it is, and stays packed in the copy.
    m_packedLeftName = src->m_packedLeftName;
    m_packedLeftKind = src->m_packedLeftKind;
  }
  // Assign gave the left side the source's root; it writes as this condition's does.
  if (LeftObject())
    LeftObject()->SetParser(Parser());
  m_operator = src->m_operator;
  if (src->ArgsObject()) {
    Args().Assign(*src->ArgsObject());
  } else if (ArgsObject()) {
    // This list stays, as references to it may be held: it takes the packed operand.
    ArgsObject()->Clear();
    if (src->m_hasPackedArg)
      src->Unpack(false, *ArgsObject()->Add());
  } else {
    m_hasPackedArg = src->m_hasPackedArg;
    m_packedArgName = src->m_packedArgName;
    m_packedArgKind = src->m_packedArgKind;
  }
  if (src->IsGroup() || IsGroup())
    SubItems().Assign(src->SubItems());
}

void TVnCriterion::SetParser(TVnModelRoot* parser) {
  TVnCollectionItem::SetParser(parser);
  TVnModelRoot* root = Parser();
  if (LeftObject())
    LeftObject()->SetParser(root);
  if (ArgsObject())
    ArgsObject()->SetParser(root);
  if (SubItemsObject())
    SubItemsObject()->SetParser(root);
  // A new condition starts with the first operator of the list.
  // One without an operator whose left side is set is a condition of its own (a REGEXP b).
  if (root && root->Operators().Count() > 0 && !IsBare() &&
      !root->Operators().FindByCaption(Operator()))
    SetOperator(root->Operators().Items(0)->Caption());
}

std::string TVnCriterion::GetScript() const {
  std::string operands;
  const auto* list = dynamic_cast<const TVnCriterions*>(Collection());
  if (list && list->Parser()) {
    if (const TVnOperator* op = list->Parser()->Operators().FindByCaption(Operator())) {
      const int argCount = ArgCount();
      if (op->Count() == 1 && argCount > 1 && !op->Prefix().empty()) {
        // A list operator (IN): every value inside the one pair of brackets.
        operands = ArgsScript();
      } else {
        const int related = std::min(op->Count(), argCount) - 1;
        for (int i = 0; i < op->Count(); ++i) {
          operands += i < argCount ? OperandScript(i) : std::string(" ");
          if (i < related)
            operands += " " + FormatKeyword(op->Relate()) + " ";
        }
      }
      if (op->Count() > 0)
        operands = op->Prefix() + operands + op->Postfix();
    }
  } else {
    operands = ArgsScript();
  }
  if (IsGroup())
    return SubItemsObject()->GetScript();
  if (IsBare())
    return OperandScript(kLeftSide);
  std::string result = OperandScript(kLeftSide) + " " + FormatKeyword(Operator());
  if (!operands.empty())
    result += " " + operands;
  return result;
}

bool TVnCriterion::Complete() const {
  if (IsGroup()) {
    for (int i = 0; i < SubItemsObject()->Count(); ++i)
      if (SubItemsObject()->Items(i)->Complete())
        return true;
    return false;
  }
  if (OperandRendersBlank(kLeftSide))
    return false;
  const auto* list = dynamic_cast<const TVnCriterions*>(Collection());
  const TVnOperator* op =
      list && list->Parser() ? list->Parser()->Operators().FindByCaption(Operator()) : nullptr;
  if (!op)
    return true;
  for (int i = 0; i < op->Count(); ++i)
    if (i >= ArgCount() || OperandRendersBlank(i))
      return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// TVnCriterions

std::unique_ptr<TVnCollectionItem> TVnCriterions::CreateItem() const {
  return std::make_unique<TVnCriterion>();
}

void TVnCriterions::Assign(const TVnCollection& source) {
  TVnItemsOf<TVnCriterion>::Assign(source);
  if (const auto* src = dynamic_cast<const TVnCriterions*>(&source))
    m_groupKind = src->m_groupKind;
}

std::string TVnCriterions::GetScript() const {
  std::vector<const TVnCriterion*> complete;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Complete())
      complete.push_back(Items(i));
  if (complete.empty())
    return std::string();
  const bool any = (m_groupKind & 1) != 0;
  std::string text;
  for (std::size_t i = 0; i < complete.size(); ++i) {
    if (i > 0)
      text += "\r\n  ";
    text += "(" + complete[i]->GetScript() + ")";
    if (i + 1 < complete.size())
      text += FormatKeyword(any ? " OR " : " AND ");
  }
  if ((m_groupKind & 2) != 0)
    text = FormatKeyword("NOT") + " (" + text + ")";
  if (!OwnerCriterion())
    text += "\r\n";
  return text;
}

std::string TVnWhereItems::GetScript() const {
  std::string text = TVnCriterions::GetScript();
  if (text.empty())
    return text;
  return FormatKeyword("WHERE") + "\r\n  " + text;
}

// HAVING is written whenever it has conditions: without GROUP BY it filters the one group
// of the whole result, which is a statement of its own and not an error.
std::string TVnHavingItems::GetScript() const {
  if (!Parser())
    return std::string();
  std::string text = TVnCriterions::GetScript();
  if (text.empty())
    return text;
  return FormatKeyword("HAVING") + "\r\n  " + text;
}

} // namespace vantor
