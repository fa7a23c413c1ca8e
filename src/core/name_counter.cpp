#include "name_counter.h"

#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

namespace vantor {

std::uint32_t TVnNameCounter::Hash(std::string_view name) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(name));
}

std::string_view TVnNameCounter::NameAt(const std::string& entries, std::uint32_t offset) {
  const char* head = entries.data() + offset;
  std::uint32_t length = static_cast<std::uint8_t>(head[1]);
  if (length != kLarge)
    return std::string_view(head + 2, length);
  std::memcpy(&length, head + 2, sizeof length);
  return std::string_view(head + 6, length);
}

std::uint32_t
TVnNameCounter::CountIn(const std::string& entries,
                        const std::unordered_map<std::uint32_t, std::uint32_t>& largeCounts,
                        std::uint32_t offset) {
  const auto count = static_cast<std::uint8_t>(entries[offset]);
  return count != kLarge ? count : largeCounts.at(offset);
}

void TVnNameCounter::SetCountAt(std::uint32_t offset, std::uint32_t count) {
  if (count < kLarge) {
    if (static_cast<std::uint8_t>(m_entries[offset]) == kLarge)
      m_largeCounts.erase(offset);
    m_entries[offset] = static_cast<char>(count);
    return;
  }
  m_largeCounts[offset] = count;
  m_entries[offset] = static_cast<char>(kLarge);
}

std::size_t TVnNameCounter::FindSlot(std::string_view name, std::uint32_t hash) const {
  if (m_tags.empty())
    return kNone;
  const std::uint8_t bits = HashBitsOf(hash);
  const std::size_t mask = m_tags.size() - 1;
  // The offsets are far larger than the tags. Fetching the home slot alongside its tag
  // overlaps the two misses of a name that is there, and readies the slot for the insert
  // that usually follows a name that is not.
  __builtin_prefetch(&m_offsets[hash & mask]);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint8_t at = m_tags[i];
    if (at == 0)
      return kNone;
    if ((at & ~kLiving) == bits && NameAt(m_entries, m_offsets[i]) == name)
      return i;
  }
}

bool TVnNameCounter::Contains(std::string_view name) const {
  const std::size_t at = FindSlot(name, Hash(name));
  return at != kNone && (m_tags[at] & kLiving) != 0;
}

std::uint32_t TVnNameCounter::AppendEntry(std::string_view name, std::uint32_t count) {
  // Offsets are 32 bits: four gigabytes of living names is more than any model holds.
  if (m_entries.size() + EntrySize(name) > 0xFFFFFFFFu)
    throw std::length_error("too many output names");
  const auto offset = static_cast<std::uint32_t>(m_entries.size());
  char head[6] = {};
  if (name.size() < kLarge) {
    head[1] = static_cast<char>(name.size());
  } else {
    const auto length = static_cast<std::uint32_t>(name.size());
    head[1] = static_cast<char>(kLarge);
    std::memcpy(head + 2, &length, sizeof length);
  }
  head[0] = static_cast<char>(count < kLarge ? count : kLarge);
  m_entries.append(head, HeadSize(name.size()));
  m_entries.append(name);
  if (count >= kLarge)
    m_largeCounts[offset] = count;
  m_liveBytes += EntrySize(name);
  return offset;
}

void TVnNameCounter::Place(std::uint32_t offset, std::uint32_t hash) {
  const std::size_t mask = m_tags.size() - 1;
  std::size_t i = hash & mask;
  while (m_tags[i] != 0)
    i = (i + 1) & mask;
  m_tags[i] = kLiving | HashBitsOf(hash);
  m_offsets[i] = offset;
}

bool TVnNameCounter::Add(std::string_view name) {
  const std::uint32_t hash = Hash(name);
  if (const std::size_t at = FindSlot(name, hash); at != kNone) {
    const std::uint32_t offset = m_offsets[at];
    const std::uint32_t count = CountAt(offset);
    SetCountAt(offset, count + 1);
    if (count > 0)
      return false;
    m_tags[at] |= kLiving; // a resting name comes back
    ++m_size;
    m_liveBytes += EntrySize(name);
    return true;
  }
  if ((m_used + 1) * 4 > m_tags.size() * 3)
    MakeRoom();
  // Mostly entries of removed names, or offsets about to run out: pack them away.
  const std::size_t garbage = m_entries.size() - m_liveBytes;
  if ((garbage > (std::size_t{1} << 20) && garbage > m_liveBytes) ||
      m_entries.size() + EntrySize(name) > 0xFFFFFFFFu)
    Rebuild(m_tags.size(), true);
  Place(AppendEntry(name, 1), hash);
  ++m_used;
  ++m_size;
  return true;
}

bool TVnNameCounter::Remove(std::string_view name) {
  const std::size_t at = FindSlot(name, Hash(name));
  if (at == kNone)
    return false;
  const std::uint32_t offset = m_offsets[at];
  const std::uint32_t count = CountAt(offset);
  if (count == 0)
    return false;
  SetCountAt(offset, count - 1);
  if (count > 1)
    return false;
  m_tags[at] &= static_cast<std::uint8_t>(~kLiving); // the slot rests until the next rebuild
  --m_size;
  m_liveBytes -= EntrySize(name);
  return true;
}

void TVnNameCounter::MakeRoom() {
  if (m_tags.empty()) {
    // Into the room a small table left when it was cleared, if any.
    m_tags.assign(kFirstCapacity, 0);
    m_offsets.assign(kFirstCapacity, 0);
  } else
    // Living names in at most three eighths of the slots leave half the room free once the
    // resting ones are gone; otherwise it doubles, as the living names grow.
    Rebuild((m_size + 1) * 8 <= m_tags.size() * 3 ? m_tags.size() : m_tags.size() * 2, false);
}

void TVnNameCounter::Compact() {
  // Small leftovers stay: only a long list's are worth the copy.
  constexpr std::size_t kBytesWorthACopy = 256;
  if (m_entries.size() - m_liveBytes >= kBytesWorthACopy)
    Rebuild(m_tags.size(), true);
  if (m_entries.capacity() - m_entries.size() >= kBytesWorthACopy)
    m_entries.shrink_to_fit();
}

void TVnNameCounter::Rebuild(std::size_t capacity, bool pack) {
  const std::vector<std::uint8_t> oldTags = std::move(m_tags);
  const std::vector<std::uint32_t> oldOffsets = std::move(m_offsets);
  m_tags.assign(capacity, 0);
  m_offsets.assign(capacity, 0);
  m_used = 0;
  std::string oldEntries;
  std::unordered_map<std::uint32_t, std::uint32_t> oldLargeCounts;
  if (pack) {
    oldEntries = std::move(m_entries);
    m_entries.clear();
    oldLargeCounts = std::move(m_largeCounts);
    m_largeCounts.clear();
    m_liveBytes = 0;
  }
  const std::string& entries = pack ? oldEntries : m_entries;
  for (std::size_t i = 0; i < oldTags.size(); ++i) {
    if ((oldTags[i] & kLiving) == 0)
      continue;
    std::uint32_t offset = oldOffsets[i];
    const std::string_view name = NameAt(entries, offset);
    if (pack)
      offset = AppendEntry(name, CountIn(entries, oldLargeCounts, offset));
    Place(offset, Hash(name));
    ++m_used;
  }
}

void TVnNameCounter::Clear() {
  // A model is cleared before every parse: a small table keeps its room for the next one,
  // a large one gives it back.
  if (m_tags.capacity() > kFirstCapacity) {
    m_tags = {};
    m_offsets = {};
    m_entries = {};
    m_largeCounts = {};
  }
  m_tags.clear();
  m_offsets.clear();
  m_entries.clear();
  m_largeCounts.clear();
  m_liveBytes = 0;
  m_size = 0;
  m_used = 0;
}

} // namespace vantor
