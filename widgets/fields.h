// The kinds of field that a dialog's rows can have. Each borrows its value, which must outlive the dialog.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "common/fixed_text.h"
#include "vesk_api/support/clock.h"
#include "widgets/dialog.h"

// A text that is edited in place.
struct TTextRef {
  template <size_t Width, size_t Capacity>
  TTextRef(TFixedText<Width, Capacity> &text)
      : Get([&text] { return text.Str(); }), Set([&text](std::string_view to) { text = to; }), Size(Capacity + 1) {}

  std::function<std::string()> Get;
  std::function<void(std::string_view)> Set;
  int Size;  // the longest text plus one
};

// A number that is edited in place. It is given by address, because no reference can name a packed record's number.
class TNumberRef {
 public:
  using Unaligned16 [[gnu::aligned(1)]] = uint16_t;
  using Unaligned32 [[gnu::aligned(1)]] = uint32_t;
  using UnalignedSigned32 [[gnu::aligned(1)]] = int32_t;

  TNumberRef(uint8_t *number) : TNumberRef(number, uint8_t{}) {}
  TNumberRef(Unaligned16 *number) : TNumberRef(number, uint16_t{}) {}
  TNumberRef(Unaligned32 *number) : TNumberRef(number, uint32_t{}) {}
  TNumberRef(UnalignedSigned32 *number) : TNumberRef(number, int32_t{}) {}

  int64_t Get() const { return Load(Address); }
  bool Fits(int64_t value) const { return value >= Lowest && value <= Highest; }
  // A value that does not fit changes nothing.
  TComplaint Set(int64_t value) const;
  // Nor does an entry that is not a number in decimal digits. A blank one is 0.
  TComplaint SetFrom(std::string_view entry) const;

 private:
  template <typename T>
  TNumberRef(void *address, T /*type*/)
      : Address(address),
        Lowest(std::numeric_limits<T>::min()),
        Highest(std::numeric_limits<T>::max()),
        Load([](const void *from) -> int64_t {
          T value;
          std::memcpy(&value, from, sizeof value);
          return value;
        }),
        Store([](void *to, int64_t wide) {
          const auto value = static_cast<T>(wide);
          std::memcpy(to, &value, sizeof value);
        }) {}

  void *Address;
  int64_t Lowest, Highest;
  int64_t (*Load)(const void *);
  void (*Store)(void *, int64_t);
};

inline constexpr std::string_view NumberOutOfRange = "The number is out of range";
inline constexpr std::string_view NotANumber = "That is not a number";

using TDisplayValue = std::function<void(int row, int col, int value)>;

// An edit may take a few more columns than the value is shown in.
TDialogField Text(const TTextRef &text, int width, int editWidth = 0);
TDialogField Password(const TTextRef &text, int width);
TDialogField Number(TNumberRef number, int width = 5);

// Yes is 1, and everything else becomes 1 when it is chosen.
TDialogField Toggle(TNumberRef number, TDisplayValue display = {});
// Yes or No for one bit of a word.
TDialogField ToggleBit(TNumberRef word, uint32_t bit);
// Steps through `cycle`; any other value stays.
TDialogField Choice(TNumberRef number, std::vector<int> cycle, TDisplayValue display);

// "hh:mm". Neither part is checked against the clock's range.
TDialogField TimeOfDay(TNumberRef minutesAfterMidnight);
TDialogField TimeOfDay(TNumberRef hour, TNumberRef minute);

// A summary, and a dialog of its own that changes the value.
TDialogField SubDialog(std::function<void(int row, int col)> show, std::function<void()> open);
