#include "station/setup/security.h"

#include <array>

#include "plyx/output.h"
#include "vesk_api/support/format.h"

namespace {

constexpr int SectionRows = 4;

struct TSecurityCopy {
  explicit TSecurityCopy(const TSecurityRef &original)
      : Original(original),
        Level(original.Level.Get()),
        Flags(original.Flags.Get()),
        DenyFlags(original.DenyFlags.Get()) {}

  void Store() const {
    Original.Level.Set(Level);
    Original.Flags.Set(Flags);
    Original.DenyFlags.Set(DenyFlags);
  }

  TSecurityRef Original;
  uint16_t Level;
  uint32_t Flags, DenyFlags;
};

TDialogField AccessFlags(std::string_view title, uint32_t &flags) {
  return SubDialog([&flags](int row, int col) { DisplayFlags(row, col, flags); },
                   [title, &flags] { CFlagsDlg(title, flags); });
}

void AddRows(TDialog &dialog, int top, int levelLabelCol, int levelCol, TSecurityCopy &copy) {
  dialog.Rows.push_back({top, levelLabelCol, " Level      ", Number(&copy.Level), levelCol});
  dialog.Rows.push_back({top + 1, 1, " Flags      ", AccessFlags(" Access Flags ", copy.Flags)});
  dialog.Rows.push_back({top + 2, 1, " Deny Flags ", AccessFlags(" Deny Flags ", copy.DenyFlags)});
}

}  // namespace

void CFlagsDlg(std::string_view title, uint32_t &flags) {
  constexpr int GroupWidth = 9;
  uint32_t copy = flags;
  TDialog dialog{title, {7, 20, 19, 59}, OkCancel(9), {}, StartOn::FirstRow};
  std::array<std::string, AccessFlagCount> labels;
  for (int flag = 0; flag < AccessFlagCount; flag++) {
    const int group = flag / AccessFlagsPerGroup;
    const int row = flag % AccessFlagsPerGroup;
    labels[flag] = Format(" %c%d ", 'A' + group, row + 1);
    dialog.Rows.push_back({row, 1 + group * GroupWidth, labels[flag], ToggleBit(&copy, AccessFlagBit(flag))});
  }
  if (RunDialog(dialog)) flags = copy;
}

void CSecurityDlg(std::string_view title, const TSecurityRef &security) {
  TSecurityCopy copy(security);
  TDialog dialog{title, {9, 14, 16, 65}, OkCancel(SectionRows), {}, StartOn::FirstRow};
  AddRows(dialog, 0, 1, 14, copy);
  if (RunDialog(dialog)) copy.Store();
}

void AreaSecurityDlg(std::string_view title, const TOutline &outline, int levelCol,
                     const std::vector<TSecuritySection> &sections) {
  const int count = static_cast<int>(sections.size());
  std::vector<TSecurityCopy> copies;
  copies.reserve(sections.size());
  for (const TSecuritySection &section : sections) copies.emplace_back(section.Security);

  TDialog dialog{title, outline, OkCancel(count * SectionRows), {}, StartOn::FirstRow};
  for (int i = 0; i < count; i++) AddRows(dialog, i * SectionRows, 22, levelCol, copies[i]);
  dialog.Draw = [&] {
    for (int i = 0; i < count; i++) plyx::wprints(i * SectionRows, 1, DialogAttr, sections[i].Heading);
  };
  if (!RunDialog(dialog)) return;
  for (const TSecurityCopy &copy : copies) copy.Store();
}
