#include "compact_string.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace vantor {

TVnCompactString::TVnCompactString(TVnCompactString&& other) noexcept {
  std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
  other.SetInlineLength(0);
}

TVnCompactString& TVnCompactString::operator=(const TVnCompactString& other) {
  if (this != &other)
    Assign(other.View());
  return *this;
}

TVnCompactString& TVnCompactString::operator=(TVnCompactString&& other) noexcept {
  if (this != &other) {
    Release();
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    other.SetInlineLength(0);
  }
  return *this;
}

void TVnCompactString::FreeBlock() noexcept {
  std::free(const_cast<char*>(HeapData()));
}

void TVnCompactString::Assign(std::string_view s) {
  if (s.size() <= kInlineCapacity) {
    // Through a copy: s may be this string's own characters.
    char copy[kInlineCapacity];
    if (!s.empty()) // a default view's data is null, which memcpy must not see
      std::memcpy(copy, s.data(), s.size());
    Release();
    if (!s.empty())
      std::memcpy(m_bytes + 1, copy, s.size());
    SetInlineLength(s.size());
    return;
  }
  if (s.size() > UINT32_MAX)
    throw std::length_error("text too long for one name");
  // The new block is filled before the old one goes, so that s may lie in it.
  auto* data = static_cast<char*>(std::malloc(s.size()));
  if (!data)
    throw std::bad_alloc();
  std::memcpy(data, s.data(), s.size());
  Release();
  const auto length = static_cast<std::uint32_t>(s.size());
  std::memcpy(m_bytes, &data, sizeof data);
  std::memcpy(m_bytes + 8, &length, sizeof length);
}

} // namespace vantor
