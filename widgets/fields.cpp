#include "widgets/fields.h"

#include <algorithm>

#include "plyx/output.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int TimeWidth = 5;
// More digits than any field holds, so that too large an entry is refused and not cut to one that fits.
constexpr int NumberSize = 13;

// A number is never cut to its field: the rest of it would read as another number.
void DisplayWhole(int row, int col, std::string text, int width) {
  text.resize(std::max<size_t>(text.size(), width), ' ');
  plyx::wprints(row, col, FieldAttr, text);
}

TDialogField EditedText(const TTextRef &text, int width, int editWidth, FieldEcho echo) {
  const auto show = [=](int row, int col) {
    const std::string value = text.Get();
    DisplayTextField(row, col, echo == FieldEcho::Stars ? std::string(value.size(), '*') : value, text.Size, width);
  };
  const auto edit = [=](int row, int col) {
    std::string value = text.Get();
    if (GetTextField(row, col, value, text.Size, editWidth, echo)) text.Set(value);
    return TComplaint();
  };
  return {show, edit};
}

// A sign and decimal digits, with blanks around them.
std::optional<int64_t> ParseEntry(std::string_view entry) {
  entry = Trim(entry, " ");
  if (entry.empty()) return 0;
  const std::string_view digits = entry.substr(entry.starts_with('-') || entry.starts_with('+') ? 1 : 0);
  if (!IsDigits(digits)) return std::nullopt;
  return LeadingNumber(entry);  // beyond any field's range when it is too large for its own
}

using TStoreTime = std::function<TComplaint(int64_t hour, std::optional<int64_t> minute)>;

TDialogField EditedTime(const std::function<std::pair<int64_t, int64_t>()> &load, const TStoreTime &store) {
  const auto text = [=] { return Format("%02d:%02d", load().first, load().second); };
  const auto edit = [=](int row, int col) -> TComplaint {
    std::string entry = text();
    if (!GetTextField(row, col, entry, static_cast<int>(entry.size()) + 1, TimeWidth)) return {};
    const auto parts = SplitWords(entry, ":");
    if (parts.empty()) return {};
    const std::optional<int64_t> hour = ParseEntry(parts[0]);
    if (!hour || parts.size() > 2) return NotANumber;
    if (parts.size() == 1) return store(*hour, std::nullopt);
    const std::optional<int64_t> minute = ParseEntry(parts[1]);
    return minute ? store(*hour, minute) : NotANumber;
  };
  return {[=](int row, int col) { DisplayWhole(row, col, text(), TimeWidth); }, edit};
}

}  // namespace

TComplaint TNumberRef::Set(int64_t value) const {
  if (!Fits(value)) return NumberOutOfRange;
  Store(Address, value);
  return {};
}

TComplaint TNumberRef::SetFrom(std::string_view entry) const {
  const std::optional<int64_t> value = ParseEntry(entry);
  return value ? Set(*value) : NotANumber;
}

TDialogField Text(const TTextRef &text, int width, int editWidth) {
  return EditedText(text, width, editWidth != 0 ? editWidth : width, FieldEcho::Plain);
}

TDialogField Password(const TTextRef &text, int width) { return EditedText(text, width, width, FieldEcho::Stars); }

TDialogField Number(TNumberRef number, int width) {
  const auto edit = [=](int row, int col) {
    std::string entry = std::to_string(number.Get());
    // One more column for the cursor, or a number that fills the field would open with its first digit scrolled away.
    const int columns = std::max(width, static_cast<int>(entry.size())) + 1;
    return GetTextField(row, col, entry, NumberSize, columns) ? number.SetFrom(entry) : TComplaint();
  };
  return {[=](int row, int col) { DisplayWhole(row, col, std::to_string(number.Get()), width); }, edit};
}

TDialogField Toggle(TNumberRef number, TDisplayValue display) {
  if (!display) display = [](int row, int col, int value) { DisplayYesNo(row, col, value == 1); };
  return {[=](int row, int col) { display(row, col, static_cast<int>(number.Get())); },
          [=](int, int) { return number.Set(number.Get() != 1); }};
}

TDialogField ToggleBit(TNumberRef word, uint32_t bit) {
  return {[=](int row, int col) { DisplayYesNo(row, col, (word.Get() & bit) != 0); },
          [=](int, int) { return word.Set(word.Get() ^ bit); }};
}

TDialogField Choice(TNumberRef number, std::vector<int> cycle, TDisplayValue display) {
  return {
      [number, display = std::move(display)](int row, int col) { display(row, col, static_cast<int>(number.Get())); },
      [number, cycle = std::move(cycle)](int, int) {
        const size_t index = std::ranges::find(cycle, number.Get()) - cycle.begin();
        return index < cycle.size() ? number.Set(cycle[(index + 1) % cycle.size()]) : TComplaint();
      }};
}

TDialogField TimeOfDay(TNumberRef minutesAfterMidnight) {
  const TNumberRef time = minutesAfterMidnight;
  return EditedTime([=] { return std::pair(time.Get() / MinutesPerHour, time.Get() % MinutesPerHour); },
                    [=](int64_t hour, std::optional<int64_t> minute) {
                      return time.Set(hour * MinutesPerHour + minute.value_or(0));
                    });
}

TDialogField TimeOfDay(TNumberRef hour, TNumberRef minute) {
  return EditedTime([=] { return std::pair(hour.Get(), minute.Get()); },
                    [=](int64_t newHour, std::optional<int64_t> newMinute) -> TComplaint {
                      if (!hour.Fits(newHour)) return NumberOutOfRange;
                      const TComplaint complaint = minute.Set(newMinute.value_or(minute.Get()));
                      return complaint ? complaint : hour.Set(newHour);
                    });
}

TDialogField SubDialog(std::function<void(int row, int col)> show, std::function<void()> open) {
  return {std::move(show), [open = std::move(open)](int, int) {
            open();
            return TComplaint();
          }};
}
