#include "table_index.h"

#include "table_def.h"

#include <functional>

namespace vantor {

std::uint32_t TVnTableIndex::Hash(std::string_view key) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
}

void TVnTableIndex::Add(TVnTableDef* table) {
  if ((m_size + 1) * 4 > m_tables.size() * 3)
    Grow();
  Place(Hash((table->*m_keyOf)()), table);
  ++m_size;
}

void TVnTableIndex::Remove(const TVnTableDef* table) {
  if (m_tables.empty())
    return;
  for (std::size_t i = Hash((table->*m_keyOf)()) & Mask(); m_tables[i]; i = (i + 1) & Mask())
    if (m_tables[i] == table) {
      EraseAt(i);
      --m_size;
      return;
    }
}

TVnTableDef* TVnTableIndex::First(std::string_view key) const {
  if (m_tables.empty())
    return nullptr;
  const std::uint32_t hash = Hash(key);
  TVnTableDef* first = nullptr;
  for (std::size_t i = hash & Mask(); m_tables[i]; i = (i + 1) & Mask()) {
    TVnTableDef* table = m_tables[i];
    // Most names belong to one table; with more, the first in list order, as a scan finds it.
    if (m_hashes[i] == hash && (table->*m_keyOf)() == key &&
        (!first || table->Index() < first->Index()))
      first = table;
  }
  return first;
}

void TVnTableIndex::Clear() {
  // A model is cleared before every parse: a small index keeps its room for the next one, a
  // large one gives it back.
  if (m_tables.size() > kFirstCapacity) {
    m_hashes = {};
    m_tables = {};
  }
  m_tables.assign(m_tables.size(), nullptr);
  m_size = 0;
}

void TVnTableIndex::Place(std::uint32_t hash, TVnTableDef* table) {
  std::size_t i = hash & Mask();
  while (m_tables[i])
    i = (i + 1) & Mask();
  m_hashes[i] = hash;
  m_tables[i] = table;
}

void TVnTableIndex::Grow() {
  if (m_tables.empty()) {
    m_hashes.assign(kFirstCapacity, 0);
    m_tables.assign(kFirstCapacity, nullptr);
    return;
  }
  const std::vector<std::uint32_t> oldHashes = std::move(m_hashes);
  const std::vector<TVnTableDef*> oldTables = std::move(m_tables);
  const std::size_t capacity = oldTables.size() * 2;
  m_hashes.assign(capacity, 0);
  m_tables.assign(capacity, nullptr);
  for (std::size_t i = 0; i < oldTables.size(); ++i)
    if (oldTables[i])
      Place(oldHashes[i], oldTables[i]);
}

void TVnTableIndex::EraseAt(std::size_t hole) {
  for (std::size_t j = (hole + 1) & Mask(); m_tables[j]; j = (j + 1) & Mask()) {
    // The entry at j may fill the hole unless its home lies after the hole, up to j.
    const std::size_t home = m_hashes[j] & Mask();
    if (((j - home) & Mask()) >= ((j - hole) & Mask())) {
      m_hashes[hole] = m_hashes[j];
      m_tables[hole] = m_tables[j];
      hole = j;
    }
  }
  m_tables[hole] = nullptr;
}

} // namespace vantor
