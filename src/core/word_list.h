#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// A sorted list of words with case-insensitive look-up: the scanner's keyword, function
// and operator lists and the model's aggregate list. Whatever a caller assigns, the list
// stays sorted, so membership is always a binary search. Duplicates are kept (the MySQL
// function list names LOCATE twice) and do not disturb the search.
//
// The words and their look-up table are immutable once built and shared: every model root
// loads the same few hundred keywords and function names, and building them afresh for each
// root cost more than parsing a typical statement. A list that is changed gets contents of
// its own; the others keep theirs.
class TVnWordList {
public:
  TVnWordList();
  // The words are shared, so a move copies: a moved-from list still answers as before.
  TVnWordList(const TVnWordList&) = default;
  TVnWordList& operator=(const TVnWordList&) = default;
  TVnWordList(TVnWordList&& other) noexcept { Use(other.m_contents); }
  TVnWordList& operator=(TVnWordList&& other) noexcept {
    Use(other.m_contents);
    return *this;
  }

  void Clear();
  void Add(std::string word);
  // Lists assigned the same text share one built copy of it.
  void SetCommaText(std::string_view text);
  static TVnWordList FromCommaText(std::string_view text);
  void SetWords(std::vector<std::string> words);

  // Case-insensitive membership.
  bool Contains(std::string_view word) const;

  int Count() const { return static_cast<int>(m_contents->words.size()); }
  const std::string& operator[](int index) const;
  const std::vector<std::string>& Words() const { return m_contents->words; }
  std::string CommaText() const;

  bool operator==(const TVnWordList& other) const;

private:
  // One bit for every length, first and last character some word of the list has, letters of
  // either case alike: most tokens the scanner asks about are turned away by this bit
  // without hashing them. The lists as loaded hold hundreds of words, so the filter is large
  // enough to stay mostly empty.
  static constexpr int kFilterSlotBits = 13;
  static constexpr std::size_t kFilterBits = std::size_t{1} << kFilterSlotBits;
  using Filter = std::bitset<kFilterBits>;
  struct Contents {
    std::vector<std::string> words;
    // Open-addressing table of indices into words, hashed ignoring letter case, so that a
    // look-up neither copies nor allocates: the tokenizer asks for every word it reads.
    std::vector<int> buckets; // -1: free
    std::size_t longest = 0;  // no longer word can be in the list
    Filter filter{};
  };
  static std::shared_ptr<const Contents> Build(std::vector<std::string> words);
  static std::shared_ptr<const Contents> Empty();
  static std::size_t HashText(std::string_view word);
  static std::size_t FilterSlot(std::string_view word);

  // Sets the contents and the shortcuts into them below.
  void Use(std::shared_ptr<const Contents> contents) noexcept;

  std::shared_ptr<const Contents> m_contents;
  // Taken from the contents, so that most look-ups need not go through the shared pointer.
  std::size_t m_longest = 0;
  const Filter* m_filter = nullptr; // the contents' filter
};

} // namespace vantor
