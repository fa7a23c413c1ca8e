/*
 * ASCII case-insensitive text helpers for comparing, splitting, searching and quoting, all built
 * on UpperChar and LowerChar, so bytes outside A-Z and a-z, UTF-8 sequences included, compare by
 * exact value. Each takes string_view and returns owned strings or vectors, so no result points
 * into the caller's text.
 */
#include "text_utils.h"

namespace vantor {

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = UpperChar(c);
  return result;
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = LowerChar(c);
  return result;
}

// Compares byte by byte after upper-casing, as unsigned, so bytes above 127 sort after ASCII; on a
// common prefix the shorter text sorts first: "ab" against "ABC" gives -1.
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(UpperChar(a[i]));
    const auto cb = static_cast<unsigned char>(UpperChar(b[i]));
    if (ca != cb)
      return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
}

// The size test skips the loop for texts of different length, which can never be equal.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

// Items are not trimmed and empty items are kept: "A,,B" gives A, an empty item and B, and a
// trailing comma gives a final empty item.
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  if (text.empty())
    return items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    items.emplace_back(
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    if (comma == std::string_view::npos)
      break;
    start = comma + 1;
  }
  return items;
}

// Only the space character separates; runs of spaces and leading or trailing spaces give no empty
// words, and tabs stay inside words.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ')
      ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ')
      ++i;
    if (i > start)
      words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Walks the list in place without allocating; items compare untrimmed, so "A, B" holds " B" but
// not "B", and an empty list holds nothing.
bool InCommaText(std::string_view list, std::string_view word) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (SameText(list.substr(0, comma), word))
      return true;
    if (comma == std::string_view::npos)
      break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
  std::string result;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0)
      result += ',';
    result += items[i];
  }
  return result;
}

// Every byte up to the space (tab, newline and other control bytes) counts as blank; an all-blank
// text gives an empty string.
std::string Trim(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ')
    ++first;
  std::size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
    --last;
  return std::string(text.substr(first, last - first));
}

// substr clamps to the text's size, so a prefix longer than the text compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool ContainsText(std::string_view text, std::string_view part) {
  if (part.empty())
    return true;
  if (part.size() > text.size())
    return false;
  // A first character without letter case can be looked for directly.
  if (UpperChar(part[0]) == LowerChar(part[0]) && text.find(part[0]) == std::string_view::npos)
    return false;
  // Tries each start position in turn, comparing the window with SameText.
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (SameText(text.substr(i, part.size()), part))
      return true;
  return false;
}

// Worked case with quote ': "it's" finds the quote at 2, appends "it'" and a second quote, leaves
// "s", then closes: 'it''s'.
std::string EncloseDoubling(std::string_view text, char quote) {
  std::string result;
  result.reserve(text.size() + 2);
  result += quote;
  // Whole runs between quotes at a time: names seldom hold a quote.
  for (std::size_t at = text.find(quote); at != std::string_view::npos; at = text.find(quote)) {
    // The run is appended together with the quote that ends it, and the next line doubles that
    // quote.
    result.append(text.substr(0, at + 1));
    result += quote;
    text.remove_prefix(at + 1);
  }
  result.append(text);
  result += quote;
  return result;
}

} // namespace vantor
