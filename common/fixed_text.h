// The text field of every record, on disk and on the wire.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// `Width` bytes holding at most `Capacity` characters. Assignment cuts the text and zeroes the rest of the field.
// Reading never goes past `Capacity`, whatever bytes a file or a peer put there, so a loaded record needs no mending.
template <size_t Width, size_t Capacity = Width - 1>
class [[gnu::packed]] TFixedText {
 public:
  static constexpr size_t MaxLength = Capacity;

  TFixedText() = default;
  explicit TFixedText(std::string_view text) { *this = text; }

  TFixedText &operator=(std::string_view text) {
    const size_t length = text.size() < Capacity ? text.size() : Capacity;
    if (length > 0) std::memmove(Bytes, text.data(), length);
    std::memset(Bytes + length, 0, Width - length);
    return *this;
  }
  TFixedText &operator+=(std::string_view text) { return *this = Str().append(text); }

  operator std::string_view() const { return View(); }
  std::string_view View() const { return {Bytes, strnlen(Bytes, Capacity)}; }
  std::string Str() const { return std::string(View()); }

  bool empty() const { return Bytes[0] == '\0'; }
  size_t size() const { return View().size(); }
  void clear() { *this = std::string_view(); }

  template <typename Text, typename = std::enable_if_t<std::is_convertible_v<const Text &, std::string_view>>>
  bool operator==(const Text &other) const {
    return View() == std::string_view(other);
  }
  // Settles the comparison of two fields, which the template above would match from either side.
  template <size_t OtherWidth, size_t OtherCapacity>
  bool operator==(const TFixedText<OtherWidth, OtherCapacity> &other) const {
    return View() == other.View();
  }

 private:
  char Bytes[Width] = {};
};

// For formats whose text may fill its field and then has no terminator, such as a packet's password.
template <size_t Width>
using TPaddedText = TFixedText<Width, Width>;

static_assert(sizeof(TFixedText<36>) == 36 && std::is_trivially_copyable_v<TFixedText<36>>);
