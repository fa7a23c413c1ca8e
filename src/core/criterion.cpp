#include "criterion.h"

#include "model_root.h"
#include "operators.h"
#include "order_group_lists.h"

#include <algorithm>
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
// a function, a string (written in quotes) and a named field are never blank.
bool RendersBlank(const TVnFunctionDef& operand) {
  const TVnFunctionKind kind = operand.Kind();
  if (operand.ArgCount() > 0 || kind == fkFunction || kind == fkString ||
      (kind == fkField && !operand.Name().empty()))
    return false;
  const std::string text = kind == fkField ? operand.GetScript() : std::string(operand.Name());
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

TVnCriterion::TVnCriterion() = default;

TVnCriterion::~TVnCriterion() = default;

std::unique_ptr<TVnCriterions> TVnCriterion::CreateSubItems() const {
  return std::make_unique<TVnCriterions>(const_cast<TVnCriterion*>(this));
}

TVnCriterions& TVnCriterion::SubItems() const {
  if (!m_subItems) {
    m_subItems = CreateSubItems();
    m_subItems->SetParser(Parser());
  }
  return *m_subItems;
}

bool TVnCriterion::IsGroup() const {
  return m_subItems && !m_subItems->Empty();
}

TVnFunctionDefs& TVnCriterion::Args() const {
  if (!m_args) {
    m_args = std::make_unique<TVnFunctionDefs>(const_cast<TVnCriterion*>(this));
    m_args->SetParser(Parser());
  }
  return *m_args;
}

int TVnCriterion::ArgCount() const {
  return m_args ? m_args->Count() : 0;
}

void TVnCriterion::Assign(const TVnCollectionItem& source) {
  const auto* src = dynamic_cast<const TVnCriterion*>(&source);
  if (!src)
    AssignError(source);
  TVnCollectionItem::Assign(source);
  m_left.Assign(src->m_left);
  m_operator = src->m_operator;
  if (src->ArgCount() > 0 || ArgCount() > 0)
    Args().Assign(src->Args());
  if (src->IsGroup() || IsGroup())
    SubItems().Assign(src->SubItems());
}

void TVnCriterion::SetParser(TVnModelRoot* parser) {
  TVnCollectionItem::SetParser(parser);
  TVnModelRoot* root = Parser();
  m_left.SetParser(root);
  if (m_args)
    m_args->SetParser(root);
  if (m_subItems)
    m_subItems->SetParser(root);
  // A new condition starts with the first operator of the list.
  // One without an operator whose left side is set is a condition of its own (a REGEXP b).
  if (root && root->Operators().Count() > 0 && !IsBare() &&
      !root->Operators().FindByCaption(m_operator))
    m_operator = root->Operators().Items(0)->Caption();
}

std::string TVnCriterion::GetScript() const {
  std::string operands;
  const auto* list = dynamic_cast<const TVnCriterions*>(Collection());
  if (list && list->Parser()) {
    if (const TVnOperator* op = list->Parser()->Operators().FindByCaption(m_operator)) {
      const int argCount = ArgCount();
      if (op->Count() == 1 && argCount > 1 && !op->Prefix().empty()) {
        // A list operator (IN): every value inside the one pair of brackets.
        operands = m_args->GetScript();
      } else {
        const int related = std::min(op->Count(), argCount) - 1;
        for (int i = 0; i < op->Count(); ++i) {
          operands += i < argCount ? m_args->Items(i)->GetScript() : std::string(" ");
          if (i < related)
            operands += " " + FormatKeyword(op->Relate()) + " ";
        }
      }
      if (op->Count() > 0)
        operands = op->Prefix() + operands + op->Postfix();
    }
  } else if (m_args) {
    operands = m_args->GetScript();
  }
  if (IsGroup())
    return m_subItems->GetScript();
  if (IsBare())
    return m_left.GetScript();
  std::string result = m_left.GetScript() + " " + FormatKeyword(m_operator);
  if (!operands.empty())
    result += " " + operands;
  return result;
}

bool TVnCriterion::Complete() const {
  if (IsGroup()) {
    for (int i = 0; i < m_subItems->Count(); ++i)
      if (m_subItems->Items(i)->Complete())
        return true;
    return false;
  }
  if (RendersBlank(m_left))
    return false;
  const auto* list = dynamic_cast<const TVnCriterions*>(Collection());
  const TVnOperator* op =
      list && list->Parser() ? list->Parser()->Operators().FindByCaption(m_operator) : nullptr;
  if (!op)
    return true;
  for (int i = 0; i < op->Count(); ++i)
    if (i >= ArgCount() || RendersBlank(*m_args->Items(i)))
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
