#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class TVnTableDef;

// The tables of a FROM list by one of their names (the alias or the table name); several
// tables may share a name. Open addressing with linear probing over (hash, table) slots, held
// in two arrays so that a slot takes 12 bytes rather than 16: a look-up touches a cache line or
// two where a node-based map touches several scattered ones, and on statements of 100,000
// tables those misses were most of the parse.
// An entry is found again by its table, under the name the table has now: a setter takes the
// table out before it changes the name and puts it back after.
class TVnTableIndex {
public:
  using KeyOf = const std::string& (TVnTableDef::*)() const;

  explicit TVnTableIndex(KeyOf keyOf) : m_keyOf(keyOf) {}

  void Add(TVnTableDef* table);
  void Remove(const TVnTableDef* table);
  // The first table in list order that goes by key, or nullptr.
  TVnTableDef* First(std::string_view key) const;
  void Clear();

private:
  static constexpr std::size_t kFirstCapacity = 16;
  static std::uint32_t Hash(std::string_view key);
  std::size_t Mask() const { return m_tables.size() - 1; }
  // Puts an entry in the first free slot from its home on.
  void Place(std::uint32_t hash, TVnTableDef* table);
  void Grow();
  // Frees the slot at hole and moves later entries of the probe run back over it, so that
  // every entry stays reachable from its home without any tombstones.
  void EraseAt(std::size_t hole);

  KeyOf m_keyOf;
  // A power of two of slots, at most three quarters full; a free slot holds no table.
  std::vector<std::uint32_t> m_hashes;
  std::vector<TVnTableDef*> m_tables;
  std::size_t m_size = 0;
};

} // namespace vantor
