#include "table_index.h"

#include "table_def.h"

#include <functional>

namespace vantor {

std::size_t TVnTableIndex::Hash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

void TVnTableIndex::Add(TVnTableDef* table) {
  if ((m_size + 1) * 4 > m_slots.size() * 3)
    Grow();
  Place(Slot{Hash((table->*m_keyOf)()), table});
  ++m_size;
}

void TVnTableIndex::Remove(const TVnTableDef* table) {
  if (m_slots.empty())
    return;
  for (std::size_t i = Hash((table->*m_keyOf)()) & Mask(); m_slots[i].table; i = (i + 1) & Mask())
    if (m_slots[i].table == table) {
      EraseAt(i);
      --m_size;
      return;
    }
}

TVnTableDef* TVnTableIndex::First(std::string_view key) const {
  if (m_slots.empty())
    return nullptr;
  const std::size_t hash = Hash(key);
  TVnTableDef* first = nullptr;
  for (std::size_t i = hash & Mask(); m_slots[i].table; i = (i + 1) & Mask()) {
    TVnTableDef* table = m_slots[i].table;
    // Most names belong to one table; with more, the first in list order, as a scan finds it.
    if (m_slots[i].hash == hash && (table->*m_keyOf)() == key &&
        (!first || table->Index() < first->Index()))
      first = table;
  }
  return first;
}

void TVnTableIndex::Clear() {
  m_slots = {};
  m_size = 0;
}

void TVnTableIndex::Place(const Slot& slot) {
  std::size_t i = slot.hash & Mask();
  while (m_slots[i].table)
    i = (i + 1) & Mask();
  m_slots[i] = slot;
}

void TVnTableIndex::Grow() {
  std::vector<Slot> old = std::move(m_slots);
  m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
  for (const Slot& slot : old)
    if (slot.table)
      Place(slot);
}

void TVnTableIndex::EraseAt(std::size_t hole) {
  for (std::size_t j = (hole + 1) & Mask(); m_slots[j].table; j = (j + 1) & Mask()) {
    // The entry at j may fill the hole unless its home lies after the hole, up to j.
    const std::size_t home = m_slots[j].hash & Mask();
    if (((j - home) & Mask()) >= ((j - hole) & Mask())) {
      m_slots[hole] = m_slots[j];
      hole = j;
    }
  }
  m_slots[hole] = Slot{};
}

} // namespace vantor
