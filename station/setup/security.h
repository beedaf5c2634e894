// The dialogs for levels and access flags. Each works on copies, which only Ok stores.
#pragma once

#include "widgets/fields.h"

struct TSecurityRef {
  TNumberRef Level, Flags, DenyFlags;
};

struct TSecuritySection {
  std::string_view Heading;
  TSecurityRef Security;
};

void CFlagsDlg(std::string_view title, uint32_t &flags);
void CSecurityDlg(std::string_view title, const TSecurityRef &security);

// Several rights, one below the other, each with its level in column `levelCol`.
void AreaSecurityDlg(std::string_view title, const TOutline &outline, int levelCol,
                     const std::vector<TSecuritySection> &sections);

inline TDialogButton SecurityButton(int row, int col, std::function<void()> open) {
  return {row, col, "    Security      ", 'S', std::move(open)};
}
