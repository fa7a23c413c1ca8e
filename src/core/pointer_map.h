#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vantor {

// A map from objects (by address) to values, for the parser's notes on the arguments it
// reads. On a call of 100,000 arguments a node-based map spent a fifth of the reading in
// allocating nodes and chasing them, and a flat table of the entries themselves missed the
// cache on every look-up. So the entries lie in the order they were noted, and a table of
// their positions (four bytes a slot, probed linearly) finds them; a look-up that asks for
// the entry after the one found last, as a walk over the arguments in reading order does,
// needs no table at all.
template <class TKey, class TValue> class TVnPointerMap {
public:
  bool Empty() const { return m_size == 0; }

  void Set(const TKey* key, TValue value) {
    if (const std::size_t at = Position(key); at != kNone) {
      m_entries[at].value = std::move(value);
      return;
    }
    if ((m_size + 1) * 4 > m_slots.size() * 3)
      Rebuild(m_slots.empty() ? kSmall : m_slots.size() * 2);
    else if (m_entries.size() > 2 * m_size + kSmall)
      Rebuild(m_slots.size()); // the erased entries go
    m_entries.push_back(Entry{key, std::move(value)});
    Place(static_cast<std::uint32_t>(m_entries.size() - 1));
    ++m_size;
  }

  // The value noted for key, or nullptr.
  const TValue* Find(const TKey* key) const {
    const std::size_t at = Position(key);
    return at == kNone ? nullptr : &m_entries[at].value;
  }

  void Erase(const TKey* key) {
    if (m_size == 0)
      return;
    for (std::size_t i = Home(key); m_slots[i] != kFree; i = Next(i))
      if (m_entries[m_slots[i]].key == key) {
        m_entries[m_slots[i]].key = nullptr;
        EraseAt(i);
        --m_size;
        return;
      }
  }

  // Lets a large table go: after one huge call the next items are small, and clearing every
  // slot of the large one for each of them would cost more than the items.
  void Clear() {
    if (m_size == 0 && m_entries.empty())
      return;
    m_entries.clear();
    if (m_slots.size() > kSmall) {
      m_entries.shrink_to_fit();
      m_slots = std::vector<std::uint32_t>(kSmall, kFree);
    } else {
      m_slots.assign(m_slots.size(), kFree);
    }
    m_size = 0;
    m_hint = 0;
  }

private:
  struct Entry {
    const TKey* key = nullptr; // nullptr: erased
    TValue value{};
  };
  static constexpr std::uint32_t kFree = UINT32_MAX;
  static constexpr std::size_t kNone = UINT32_MAX;
  static constexpr std::size_t kSmall = 16;

  std::size_t Mask() const { return m_slots.size() - 1; }
  std::size_t Next(std::size_t i) const { return (i + 1) & Mask(); }
  // Addresses share their low bits (alignment) and lie close together: the multiplication
  // spreads them over the table.
  std::size_t Home(const TKey* key) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    const std::uint64_t mixed = bits * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed ^ (mixed >> 32)) & Mask();
  }

  // Where key's entry lies in m_entries, or kNone.
  std::size_t Position(const TKey* key) const {
    if (m_size == 0)
      return kNone;
    if (m_hint < m_entries.size() && m_entries[m_hint].key == key)
      return m_hint++;
    for (std::size_t i = Home(key); m_slots[i] != kFree; i = Next(i))
      if (m_entries[m_slots[i]].key == key) {
        m_hint = m_slots[i] + 1;
        return m_slots[i];
      }
    return kNone;
  }

  void Place(std::uint32_t position) {
    std::size_t i = Home(m_entries[position].key);
    while (m_slots[i] != kFree)
      i = Next(i);
    m_slots[i] = position;
  }

  // A table of this many slots over the living entries, which move up over the erased ones.
  void Rebuild(std::size_t slotCount) {
    std::size_t kept = 0;
    for (Entry& entry : m_entries) {
      if (!entry.key)
        continue;
      if (&m_entries[kept] != &entry)
        m_entries[kept] = std::move(entry);
      ++kept;
    }
    m_entries.resize(kept);
    m_slots.assign(slotCount, kFree);
    for (std::size_t i = 0; i < kept; ++i)
      Place(static_cast<std::uint32_t>(i));
    m_hint = 0;
  }

  // Frees the slot at hole and moves later entries of the probe run back over it, so that
  // every entry stays reachable from its home without tombstones.
  void EraseAt(std::size_t hole) {
    for (std::size_t j = Next(hole); m_slots[j] != kFree; j = Next(j)) {
      const std::size_t home = Home(m_entries[m_slots[j]].key);
      if (((j - home) & Mask()) >= ((j - hole) & Mask())) {
        m_slots[hole] = m_slots[j];
        hole = j;
      }
    }
    m_slots[hole] = kFree;
  }

  std::vector<Entry> m_entries;       // in the order noted; erased ones until the next rebuild
  std::vector<std::uint32_t> m_slots; // positions in m_entries; a power of two, at most 3/4 used
  std::size_t m_size = 0;             // living entries
  mutable std::size_t m_hint = 0;     // the position after the one found last
};

} // namespace vantor
