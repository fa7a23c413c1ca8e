/*
 * Holds the comparison operators a dialect offers and finds them by caption, by name or by the
 * start of a caption. AddOperator fills a new item through its members directly, with the name set
 * to the caption.
 */
#include "operators.h"

#include "text_utils.h"

namespace vantor {

// Copies the base item first and then each operator field from source.
void TVnOperator::Assign(const TVnCollectionItem& source) {
  const auto* src = dynamic_cast<const TVnOperator*>(&source);
  if (!src)
    AssignError(source);
  TVnCollectionItem::Assign(source);
  m_count = src->m_count;
  m_prefix = src->m_prefix;
  m_relate = src->m_relate;
  m_caption = src->m_caption;
  m_name = src->m_name;
  m_postfix = src->m_postfix;
}

std::unique_ptr<TVnCollectionItem> TVnOperators::CreateItem() const {
  return std::make_unique<TVnOperator>();
}

// Matches the caption exactly, letter case included, unlike FindByPrefix.
TVnOperator* TVnOperators::FindByCaption(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Caption() == s)
      return Items(i);
  return nullptr;
}

TVnOperator* TVnOperators::FindByName(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name() == s)
      return Items(i);
  return nullptr;
}

// An empty s matches the first operator. partial is written only when an operator is found and is
// left as it was on nullptr.
TVnOperator* TVnOperators::FindByPrefix(const std::string& s, bool& partial) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& caption = Items(i)->Caption();
    if (caption.size() >= s.size() && SameText(std::string_view(caption).substr(0, s.size()), s)) {
      // Typing "BETW" against "BETWEEN" sets partial to true; "IN" against "IN" sets it to false.
      partial = caption.size() > s.size();
      return Items(i);
    }
  }
  return nullptr;
}

TVnOperator* TVnOperators::AddOperator(std::string_view caption, int count, std::string_view prefix,
                                       std::string_view relate, std::string_view postfix) {
  // Straight into the members: every new root adds its operators, and the setters would
  // take a string apiece.
  TVnOperator* op = Add();
  op->m_caption.assign(caption);
  op->m_name.assign(caption);
  op->m_count = count;
  op->m_prefix.assign(prefix);
  op->m_relate.assign(relate);
  op->m_postfix.assign(postfix);
  return op;
}

} // namespace vantor
