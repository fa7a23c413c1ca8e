/*
 * Builds and queries the shared, immutable contents behind TVnWordList. Build sorts the words,
 * sizes an open-addressing bucket table to at least twice the word count, and records the longest
 * length and the filter bits; Use points a list at such contents and caches the longest length and
 * the filter. Every change builds fresh contents rather than altering shared ones, and
 * SetCommaText reuses contents already built for the same text. Contains turns a word away by
 * length, then by filter bit, then probes the buckets.
 */
#include "word_list.h"

#include "errors.h"
#include "text_utils.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace vantor {
namespace {

// Case-insensitive order, with byte order breaking ties, so "abs" and "ABS" always land in the
// same order; stable_sort keeps exact duplicates in input order.
bool LessText(const std::string& a, const std::string& b) {
  const int order = CompareText(a, b);
  return order != 0 ? order < 0 : a < b;
}

} // namespace

// A new list points at the one shared empty contents, so m_contents is never null.
TVnWordList::TVnWordList() {
  Use(Empty());
}

void TVnWordList::Use(std::shared_ptr<const Contents> contents) noexcept {
  m_longest = contents->longest;
  m_filter = &contents->filter;
  m_contents = std::move(contents);
}

// Built on the first call only, then handed to every empty list.
std::shared_ptr<const TVnWordList::Contents> TVnWordList::Empty() {
  static const std::shared_ptr<const Contents> empty = Build({});
  return empty;
}

void TVnWordList::Clear() {
  Use(Empty());
}

// Each call copies the current words and rebuilds the whole table; SetWords builds once for many
// words.
void TVnWordList::Add(std::string word) {
  std::vector<std::string> words = m_contents->words;
  words.push_back(std::move(word));
  Use(Build(std::move(words)));
}

TVnWordList TVnWordList::FromCommaText(std::string_view text) {
  TVnWordList list;
  list.SetCommaText(text);
  return list;
}

void TVnWordList::SetCommaText(std::string_view text) {
  // The texts roots load are few (one per dialect and list); a host assigning many others
  // gets them built each time rather than kept for ever.
  constexpr std::size_t kMaxShared = 64;
  static std::mutex mutex;
  // std::less<> lets find take the string_view without making a string.
  static std::map<std::string, std::shared_ptr<const Contents>, std::less<>> shared;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (auto found = shared.find(text); found != shared.end()) {
      Use(found->second);
      return;
    }
  }
  // Built outside the lock so other look-ups are not held up; if two threads build the same text,
  // emplace keeps the first.
  std::shared_ptr<const Contents> built = Build(SplitCommaText(text));
  {
    const std::lock_guard<std::mutex> lock(mutex);
    // Once 64 texts are held, later texts are built each time and not stored.
    if (shared.size() < kMaxShared)
      shared.emplace(std::string(text), built);
  }
  Use(std::move(built));
}

void TVnWordList::SetWords(std::vector<std::string> words) {
  Use(Build(std::move(words)));
}

std::size_t TVnWordList::FilterSlot(std::string_view word) {
  if (word.empty())
    return 0;
  const auto first = static_cast<unsigned char>(UpperChar(word.front()));
  const auto last = static_cast<unsigned char>(UpperChar(word.back()));
  // Length goes above bit 16, the upper-cased first byte at bit 8, the last at bit 0, so "select"
  // and "SELECT" share a slot.
  const std::uint32_t key =
      static_cast<std::uint32_t>(word.size()) << 16 | std::uint32_t{first} << 8 | last;
  return (key * 0x9E3779B1u) >> (32 - kFilterSlotBits); // the product's top bits
}

bool TVnWordList::Contains(std::string_view word) const {
  if (word.size() > m_longest)
    return false;
  if (!(*m_filter)[FilterSlot(word)])
    return false;
  const Contents& contents = *m_contents;
  const std::size_t mask = contents.buckets.size() - 1;
  // The table is at most half full, so a free bucket (-1) always ends the probe.
  for (std::size_t i = HashText(word) & mask; contents.buckets[i] >= 0; i = (i + 1) & mask)
    if (SameText(contents.words[static_cast<std::size_t>(contents.buckets[i])], word))
      return true;
  return false;
}

const std::string& TVnWordList::operator[](int index) const {
  if (index < 0 || index >= Count())
    throw EVnListIndexError(index);
  return m_contents->words[static_cast<std::size_t>(index)];
}

std::string TVnWordList::CommaText() const {
  return JoinCommaText(m_contents->words);
}

// Equal when the contents are shared or the sorted words match exactly, letter case included.
bool TVnWordList::operator==(const TVnWordList& other) const {
  return m_contents == other.m_contents || m_contents->words == other.m_contents->words;
}

// Upper-casing each byte before mixing makes words that differ only in ASCII case hash alike, as
// the case-insensitive probe in Contains needs.
std::size_t TVnWordList::HashText(std::string_view word) {
  std::size_t hash = 14695981039346656037ull;
  for (char c : word)
    hash = (hash ^ static_cast<unsigned char>(UpperChar(c))) * 1099511628211ull;
  return hash;
}

std::shared_ptr<const TVnWordList::Contents> TVnWordList::Build(std::vector<std::string> words) {
  auto contents = std::make_shared<Contents>();
  contents->words = std::move(words);
  std::stable_sort(contents->words.begin(), contents->words.end(), LessText);
  // Doubles from 16 until it reaches twice the word count: 20 words give 16, 32, then 64.
  std::size_t capacity = 16;
  while (capacity < contents->words.size() * 2)
    capacity *= 2;
  contents->buckets.assign(capacity, -1);
  for (const std::string& word : contents->words) {
    contents->longest = std::max(contents->longest, word.size());
    contents->filter.set(FilterSlot(word));
  }
  const std::size_t mask = capacity - 1;
  // Indices point into the words as sorted above, so the buckets must be filled after the sort.
  for (std::size_t w = 0; w < contents->words.size(); ++w) {
    std::size_t i = HashText(contents->words[w]) & mask;
    while (contents->buckets[i] >= 0)
      i = (i + 1) & mask;
    contents->buckets[i] = static_cast<int>(w);
  }
  return contents;
}

} // namespace vantor
