#pragma once

#include "block_cache.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class TVnCollection;
class TVnFieldDefs;
class TVnFunctionDefs;
class TVnModelRoot;
class TVnSQLScanner;
class TVnTableDef;
class TVnTableDefs;

// Gives back the room a long vector grew into beyond its items. A short one keeps its room:
// only a long one's growth is worth the copy.
template <class TVector> void GiveBackSlack(TVector& items) {
  constexpr std::size_t kSlackWorthACopy = 64;
  if (items.capacity() - items.size() >= kSlackWorthACopy)
    items.shrink_to_fit();
}

// An item of an owned list. It knows its list, its index there and the model root
// (`Parser`, not owned), through which it reaches the scanner and the letter-case settings.
class TVnCollectionItem : public TVnCachedObject {
public:
  TVnCollectionItem() = default;
  virtual ~TVnCollectionItem() = default;
  TVnCollectionItem(const TVnCollectionItem&) = delete;
  TVnCollectionItem& operator=(const TVnCollectionItem&) = delete;

  virtual const char* ClassName() const { return "TVnCollectionItem"; }
  // What the item is, without dynamic_cast on the model's hot paths.
  virtual TVnTableDef* AsTableDef() { return nullptr; }

  // The list the item is in; nullptr outside any.
  TVnCollection* Collection() const {
    void* const word = LinkWord();
    return TagOf(word) == kInList ? static_cast<TVnCollection*>(Untagged(word)) : nullptr;
  }
  // Position in the collection; -1 outside any.
  int Index() const { return m_index; }

  // In a list, the list's root; outside any, the root the item was given.
  inline TVnModelRoot* Parser() const;
  // Outside a list, sets the root; in a list, where the list's root holds, only tells the
  // item's own lists. Overrides pass Parser() on to the lists they own.
  virtual void SetParser(TVnModelRoot* parser);

  // Copies the source's state; raises EVnAssignError when the source's class is incompatible.
  virtual void Assign(const TVnCollectionItem& source);

  // Rendering helpers: the root's letter case and identifier quoting, or the text unchanged
  // when the item has no root.
  std::string FormatKeyword(std::string_view s) const;
  std::string FormatFunction(std::string_view s) const;
  std::string QuoteIdent(std::string_view s) const;

protected:
  // For Assign overrides: raises the incompatible-class error.
  [[noreturn]] void AssignError(const TVnCollectionItem& source) const;
  const TVnSQLScanner* Scanner() const;

  // A block of its own that a derived class gives the few items that need more room (a call
  // for its arguments). While it is attached it keeps the item's link, so that every other
  // item is a word smaller: a model holds an item for every name and value of a statement.
  // The derived class takes the block back before the item goes.
  struct TVnLinkHolder : TVnCachedObject {
    void* link = nullptr; // the item's link while the block is attached
  };
  // The attached block, of the derived class's type; nullptr when there is none.
  template <class TBlock> TBlock* LinkHolder() const {
    if (TagOf(m_link) != kHeld)
      return nullptr;
    return static_cast<TBlock*>(static_cast<TVnLinkHolder*>(Untagged(m_link)));
  }
  template <class TBlock> TBlock& AttachLinkHolder(std::unique_ptr<TBlock> block) {
    TBlock& attached = *block;
    Hold(block.release());
    return attached;
  }
  // The attached block; one made of args is attached first when there is none.
  template <class TBlock, class... TArgs> TBlock& EnsureLinkHolder(TArgs&&... args) const {
    if (TBlock* block = LinkHolder<TBlock>())
      return *block;
    return const_cast<TVnCollectionItem*>(this)->AttachLinkHolder(
        std::make_unique<TBlock>(std::forward<TArgs>(args)...));
  }
  template <class TBlock> std::unique_ptr<TBlock> TakeLinkHolder() {
    std::unique_ptr<TBlock> block(LinkHolder<TBlock>());
    if (block)
      m_link = block->link;
    return block;
  }

private:
  friend class TVnCollection;
  // A link word is, outside any list, the item's root (tag kUnderRoot, none when null) or
  // the list the item is in (tag kInList); the item's own word may instead point at its link
  // holder (kHeld). The tag is added to the pointer, which points at an object of at least
  // its alignment, so it stays within the object.
  static constexpr std::uintptr_t kUnderRoot = 0;
  static constexpr std::uintptr_t kInList = 1;
  static constexpr std::uintptr_t kHeld = 2;
  static constexpr std::uintptr_t kTagBits = 3;
  static std::uintptr_t TagOf(const void* word) {
    return reinterpret_cast<std::uintptr_t>(word) & kTagBits;
  }
  static void* Untagged(void* word) { return static_cast<char*>(word) - TagOf(word); }
  static void* Tagged(void* pointer, std::uintptr_t tag) {
    return static_cast<char*>(pointer) + tag;
  }
  void* const& LinkWord() const {
    const TVnLinkHolder* holder = LinkHolder<TVnLinkHolder>();
    return holder ? holder->link : m_link;
  }
  void*& LinkWord() {
    return const_cast<void*&>(static_cast<const TVnCollectionItem*>(this)->LinkWord());
  }
  void Hold(TVnLinkHolder* holder);
  void EnterList(TVnCollection* list);
  // Leaves the list, keeping the list's root.
  void LeaveList();

  void* m_link = nullptr; // no list, no root
  // Last, so that a derived class's first small member fills the padding after it.
  int m_index = -1;
};

// A list that owns its items. Subclasses say which item class they hold (CreateItem) and may
// watch items arrive and leave (Added, Removing).
class TVnCollection : public TVnCachedObject {
public:
  // owner: the item that owns this list, if any (not owned).
  explicit TVnCollection(TVnCollectionItem* owner = nullptr) : m_owner(owner) {}
  virtual ~TVnCollection() = default;
  TVnCollection(const TVnCollection&) = delete;
  TVnCollection& operator=(const TVnCollection&) = delete;

  virtual const char* ClassName() const { return "TVnCollection"; }
  // What the list is, without dynamic_cast on the model's hot paths.
  virtual TVnFunctionDefs* AsFunctionDefs() { return nullptr; }
  virtual TVnFieldDefs* AsFieldDefs() { return nullptr; }
  virtual TVnTableDefs* AsTableDefs() { return nullptr; }

  TVnCollectionItem* Owner() const { return m_owner; }
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Empty() const { return m_items.empty(); }
  // The item at index; raises EVnListIndexError outside the list.
  TVnCollectionItem* Item(int index) const;

  TVnCollectionItem* AddItem();
  TVnCollectionItem* InsertItem(int index);
  void Delete(int index);
  void Clear();
  // Room for this many items, so that a list filled at once grows only once.
  void Reserve(int count) { m_items.reserve(static_cast<std::size_t>(count)); }
  // Gives back the room a long list grew into beyond its items, once it is filled.
  void Compact() { GiveBackSlack(m_items); }
  // Moves the item at index to the end of target, keeping both lists' bookkeeping.
  void MoveItemTo(int index, TVnCollection& target);
  // Takes an item that is in no list to the end of this one.
  TVnCollectionItem* Adopt(std::unique_ptr<TVnCollectionItem> item);
  // Moves the item at fromIndex to toIndex within this list.
  void Move(int fromIndex, int toIndex);

  void BeginUpdate() { ++m_updateCount; }
  virtual void EndUpdate();
  int UpdateCount() const { return m_updateCount; }

  TVnModelRoot* Parser() const { return m_parser; }
  virtual void SetParser(TVnModelRoot* parser);

  // Replaces the items by copies of source's; raises EVnAssignError, leaving this list as it
  // was, when the item classes are incompatible.
  virtual void Assign(const TVnCollection& source);

protected:
  virtual std::unique_ptr<TVnCollectionItem> CreateItem() const = 0;
  // The root's letter case for keywords, or the text unchanged without a root.
  std::string FormatKeyword(std::string_view s) const;
  // Called once the item is in the list (index and root set).
  virtual void Added(TVnCollectionItem& item);
  // Called while the item is still in the list, before it leaves.
  virtual void Removing(TVnCollectionItem& item);
  // Called when the item has left the list, before it is destroyed.
  virtual void Removed(TVnCollectionItem& item);
  // Called when the list is about to drop all its items at once (Clear).
  virtual void Clearing();

  // Detaches all items without notifications and hands them over.
  std::vector<std::unique_ptr<TVnCollectionItem>> TakeAll();

private:
  TVnCollectionItem* Insert(int index, std::unique_ptr<TVnCollectionItem> item);
  std::unique_ptr<TVnCollectionItem> Extract(int index);
  void Renumber(int from);

  TVnCollectionItem* m_owner;
  TVnModelRoot* m_parser = nullptr; // not owned
  std::vector<std::unique_ptr<TVnCollectionItem>> m_items;
  int m_updateCount = 0;
};

TVnModelRoot* TVnCollectionItem::Parser() const {
  void* const word = LinkWord();
  if (TagOf(word) == kInList)
    return static_cast<TVnCollection*>(Untagged(word))->Parser();
  return static_cast<TVnModelRoot*>(word);
}

// Typed access for a collection whose items are all of class TItem (or derived from it).
template <class TItem, class TBase = TVnCollection> class TVnItemsOf : public TBase {
public:
  using TBase::TBase;

  TItem* Items(int index) const { return static_cast<TItem*>(this->Item(index)); }
  TItem* Add() { return static_cast<TItem*>(this->AddItem()); }
  TItem* Insert(int index) { return static_cast<TItem*>(this->InsertItem(index)); }
};

} // namespace vantor
