// The console's side of the log and of the displays that sessions fill. Without a console they draw nothing.
#pragma once

#include <string>

#include "bbs/status.h"
#include "station/console/pane.h"
#include "vesk_api/log.h"

// A log that also shows its lines in the LOG window, while `Display` is set.
class TPMLog : public TLog {
 public:
  TPMLog();

 protected:
  void Written() override;

 private:
  TPane Window;
  std::string Shown;  // reused for every line
};

class TPMStatus : public TStatus {
 public:
  void Clear() override;

 protected:
  void ShowLine(uint16_t line, std::string_view text) override;
};

// Shares the status rows with TPMStatus.
class TPMProgress : public TProgress {
 public:
  void Begin() override;
  void End() override;
  void Update() override;
};

// Draws over the outbound view.
class TPMMailStatus : public TMailerStatus {
 public:
  void Update() override;
};
