#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vantor {

// A string in twelve bytes, for the names and values a model holds one of per item: up to
// eleven characters lie in the object itself, a longer text in a block of its own. A
// std::string takes thirty-two bytes, and on a select list of a million items those twenty
// bytes are a fifth of the model.
//
// A view of a short string points into the object: like a reference to a std::string's
// characters, it is good until the string changes or goes.
class TVnCompactString {
public:
  TVnCompactString() noexcept { SetInlineLength(0); }
  explicit TVnCompactString(std::string_view s) : TVnCompactString() { Assign(s); }
  TVnCompactString(const TVnCompactString& other) : TVnCompactString() { Assign(other.View()); }
  TVnCompactString(TVnCompactString&& other) noexcept;
  TVnCompactString& operator=(const TVnCompactString& other);
  TVnCompactString& operator=(TVnCompactString&& other) noexcept;
  ~TVnCompactString() { Release(); }

  std::string_view View() const noexcept {
    if (IsInline())
      return std::string_view(reinterpret_cast<const char*>(m_bytes) + 1, InlineLength());
    return std::string_view(HeapData(), HeapLength());
  }
  bool Empty() const noexcept { return IsInline() ? InlineLength() == 0 : HeapLength() == 0; }
  std::size_t Size() const noexcept { return IsInline() ? InlineLength() : HeapLength(); }

  // Safe when s views this string's own characters.
  void Assign(std::string_view s);
  void Clear() noexcept { Release(); }

  friend bool operator==(const TVnCompactString& a, const TVnCompactString& b) noexcept {
    return a.View() == b.View();
  }

  static constexpr std::size_t kInlineCapacity = 11;

private:
  // Byte 0 tells the two forms apart: an inline string keeps (length << 1) | 1 there, and a
  // long one the low byte of its block's address, which malloc's alignment makes even. The
  // address takes bytes 0 to 7 and the length bytes 8 to 11.
  static_assert(std::endian::native == std::endian::little,
                "the form flag lies in the address's low byte");
  static constexpr std::uint8_t kInlineFlag = 1;

  bool IsInline() const noexcept { return (m_bytes[0] & kInlineFlag) != 0; }
  std::size_t InlineLength() const noexcept { return m_bytes[0] >> 1; }
  void SetInlineLength(std::size_t length) noexcept {
    m_bytes[0] = static_cast<std::uint8_t>((length << 1) | kInlineFlag);
  }
  const char* HeapData() const noexcept {
    const char* data = nullptr;
    std::memcpy(&data, m_bytes, sizeof data);
    return data;
  }
  std::size_t HeapLength() const noexcept {
    std::uint32_t length = 0;
    std::memcpy(&length, m_bytes + 8, sizeof length);
    return length;
  }
  void Release() noexcept {
    if (!IsInline())
      FreeBlock();
    SetInlineLength(0);
  }
  void FreeBlock() noexcept;

  alignas(4) std::uint8_t m_bytes[12];
};

static_assert(sizeof(TVnCompactString) == 12);

} // namespace vantor
