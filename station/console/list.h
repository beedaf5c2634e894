// The list of what mail processing is doing, over the console's outbound view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "station/console/pane.h"
#include "vesk_api/support/file.h"

// Those who fill it hold a pointer that is null when there is no console, and test it before every call. A list made
// without a console draws nothing. With `Cfg->ProcessLog` each line, in its last form, also goes to process.log.
// The text may be a stranger's: control bytes are blanked and long lines cut.
class TPMList {
 public:
  TPMList();
  ~TPMList();

  void Add(std::string_view text);
  // Rewrites the line added last.
  void Update(std::string_view text);
  // Blanks the window, so that the next line starts at its top.
  void Clear();

 private:
  void Record(std::string_view line);

  TPane Pane;
  bool FirstLine = true;
  TFile File;
  std::optional<std::string> Pending;
};
