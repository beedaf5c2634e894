#include "tools/common/report.h"

#include <cstdio>

#include "vesk_api/support/text.h"

void TReport::Write(std::string_view text) {
  if (!text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    LineOpen = !text.ends_with('\n');
  }
  if (LineOpen) return;
  std::fputs(Complaints.c_str(), stderr);
  Complaints.clear();
}

// The text may hold the name of a stranger's file.
void TReport::Complain(std::string_view text) {
  Complaints += Format(" ! %s\n", ReplaceControls(text, '?'));
  Write({});
}
