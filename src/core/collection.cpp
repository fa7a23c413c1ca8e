/*
 * Keeps an ordered list of owned items and ties each item to its list and to the model root
 * through one tagged link word. Single insertions go through Insert and single removals through
 * Extract; TakeAll detaches a whole list at once. Insert and Extract keep each item's m_index
 * equal to its position and call the Added, Removing and Removed hooks in a fixed order around the
 * change, while Clear calls Clearing once. The hooks do nothing here and are meant for derived
 * lists. The formatting helpers on items and lists pass text to the root when there is one and
 * return it unchanged otherwise.
 */
#include "collection.h"

#include "errors.h"
#include "model_root.h"
#include "scanner.h"

#include <utility>

namespace vantor {

// ---------------------------------------------------------------------------------------------
// TVnCollectionItem

// A link word keeps its tag in the low bits of the pointer.
static_assert(alignof(TVnCollection) > 2 && alignof(TVnModelRoot) > 2);

// Has effect only while Collection() reports no list. An item in a list keeps the list, not the
// root, in its link word.
void TVnCollectionItem::SetParser(TVnModelRoot* parser) {
  if (!Collection())
    LinkWord() = parser;
}

void TVnCollectionItem::EnterList(TVnCollection* list) {
  // The low bits of the list pointer carry kInList; the static_assert above guarantees those bits
  // are free.
  LinkWord() = Tagged(list, kInList);
}

void TVnCollectionItem::LeaveList() {
  // Parser() is read before the word is overwritten, so the item keeps the root it reached through
  // its list. An index of -1 marks it as outside any list.
  LinkWord() = Parser();
  m_index = -1;
}

void TVnCollectionItem::Hold(TVnLinkHolder* holder) {
  // The holder keeps the previous link word, and the item's word now points to the holder, tagged
  // kHeld.
  holder->link = m_link;
  m_link = Tagged(holder, kHeld);
}

void TVnCollectionItem::Assign(const TVnCollectionItem& source) {
  // The base copy carries only the root.
  SetParser(source.Parser());
}

void TVnCollectionItem::AssignError(const TVnCollectionItem& source) const {
  // Names the source class first, then this item's class.
  throw EVnAssignError(source.ClassName(), ClassName());
}

const TVnSQLScanner* TVnCollectionItem::Scanner() const {
  TVnModelRoot* root = Parser();
  // Null when the item reaches no root.
  return root ? &root->Scanner() : nullptr;
}

std::string TVnCollectionItem::FormatKeyword(std::string_view s) const {
  TVnModelRoot* root = Parser();
  return root ? root->FormatKeyword(s) : std::string(s);
}

std::string TVnCollectionItem::FormatFunction(std::string_view s) const {
  TVnModelRoot* root = Parser();
  return root ? root->FormatFunction(s) : std::string(s);
}

std::string TVnCollectionItem::QuoteIdent(std::string_view s) const {
  TVnModelRoot* root = Parser();
  return root ? root->QuoteIdent(s) : std::string(s);
}

// ---------------------------------------------------------------------------------------------
// TVnCollection

TVnCollectionItem* TVnCollection::Item(int index) const {
  // Throws for any index outside 0..Count()-1.
  if (index < 0 || index >= Count())
    throw EVnListIndexError(index);
  return m_items[static_cast<std::size_t>(index)].get();
}

TVnCollectionItem* TVnCollection::AddItem() {
  return Insert(Count(), CreateItem());
}

TVnCollectionItem* TVnCollection::InsertItem(int index) {
  // Count() itself is allowed here and appends at the end.
  if (index < 0 || index > Count())
    throw EVnListIndexError(index);
  return Insert(index, CreateItem());
}

TVnCollectionItem* TVnCollection::Insert(int index, std::unique_ptr<TVnCollectionItem> item) {
  TVnCollectionItem* raw = item.get();
  // The item is tagged into the list before it is stored, and Added runs last, once its index and
  // root are set. Insert checks no bounds itself, so every caller passes an index from 0 to
  // Count().
  raw->EnterList(this);
  // The smallest block malloc hands out holds three pointers: most lists are that short.
  constexpr std::size_t kFirstRoom = 3;
  if (m_items.capacity() == 0)
    m_items.reserve(kFirstRoom);
  m_items.insert(m_items.begin() + index, std::move(item));
  // Renumbering from index shifts the m_index of every later item by one.
  Renumber(index);
  raw->SetParser(m_parser);
  Added(*raw);
  return raw;
}

void TVnCollection::Delete(int index) {
  Extract(index).reset();
}

std::unique_ptr<TVnCollectionItem> TVnCollection::Extract(int index) {
  // A bad index throws here, before any hook runs.
  TVnCollectionItem* item = Item(index);
  Removing(*item);
  // Removing may have changed the list (a cascade); find the item again.
  index = item->m_index;
  // The item is then erased, later items are renumbered and its link is reset, so Removed sees it
  // outside the list. The caller owns the result.
  std::unique_ptr<TVnCollectionItem> owned = std::move(m_items[static_cast<std::size_t>(index)]);
  m_items.erase(m_items.begin() + index);
  Renumber(index);
  owned->LeaveList();
  Removed(*owned);
  return owned;
}

void TVnCollection::Clear() {
  // An empty list returns before Clearing. Removing and Removed are not called for each item.
  if (m_items.empty())
    return;
  Clearing();
  TakeAll().clear();
}

std::vector<std::unique_ptr<TVnCollectionItem>> TVnCollection::TakeAll() {
  std::vector<std::unique_ptr<TVnCollectionItem>> items = std::move(m_items);
  // A moved-from vector is valid but unspecified, so it is cleared to leave this list empty.
  m_items.clear();
  for (auto& item : items)
    item->LeaveList();
  return items;
}

void TVnCollection::MoveItemTo(int index, TVnCollection& target) {
  // Runs the full removal on this list and Added on the target, appending there.
  std::unique_ptr<TVnCollectionItem> item = Extract(index);
  target.Insert(target.Count(), std::move(item));
}

TVnCollectionItem* TVnCollection::Adopt(std::unique_ptr<TVnCollectionItem> item) {
  return Insert(Count(), std::move(item));
}

void TVnCollection::Move(int fromIndex, int toIndex) {
  // Both calls only check bounds, throwing before anything moves.
  Item(fromIndex);
  Item(toIndex);
  if (fromIndex == toIndex)
    return;
  std::unique_ptr<TVnCollectionItem> item = std::move(m_items[static_cast<std::size_t>(fromIndex)]);
  m_items.erase(m_items.begin() + fromIndex);
  m_items.insert(m_items.begin() + toIndex, std::move(item));
  // Only positions from the smaller index onward change; e.g. moving 4 to 1 renumbers from 1. No
  // hooks run.
  Renumber(fromIndex < toIndex ? fromIndex : toIndex);
}

void TVnCollection::Renumber(int from) {
  for (std::size_t i = static_cast<std::size_t>(from); i < m_items.size(); ++i)
    m_items[i]->m_index = static_cast<int>(i);
}

void TVnCollection::EndUpdate() {
  // Extra calls leave the count at zero.
  if (m_updateCount > 0)
    --m_updateCount;
}

void TVnCollection::SetParser(TVnModelRoot* parser) {
  // The same root needs nothing passed down.
  if (m_parser == parser)
    return;
  m_parser = parser;
  for (auto& item : m_items)
    item->SetParser(parser);
}

void TVnCollection::Assign(const TVnCollection& source) {
  if (&source == this)
    return;
  // Try the item classes on two blank items first, so that an incompatible source is
  // reported before anything here is lost.
  CreateItem()->Assign(*source.CreateItem());
  // If an item's Assign throws, the update count is still lowered. The list keeps the items copied
  // so far, since it was cleared first.
  BeginUpdate();
  try {
    Clear();
    for (const auto& item : source.m_items)
      AddItem()->Assign(*item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TVnCollection::FormatKeyword(std::string_view s) const {
  return m_parser ? m_parser->FormatKeyword(s) : std::string(s);
}

// These hooks are empty here; derived lists override them.
void TVnCollection::Added(TVnCollectionItem&) {}

void TVnCollection::Removing(TVnCollectionItem&) {}

void TVnCollection::Removed(TVnCollectionItem&) {}

void TVnCollection::Clearing() {}

} // namespace vantor
