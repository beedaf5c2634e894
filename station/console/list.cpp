/*
 * Shows the progress of mail processing in a pane and copies it to a file. The newest line is held
 * in `Pending`, because Update may still replace it; it is written when the next Add or the
 * destructor shows that it is final.
 */
#include "station/console/list.h"

#include "plyx/colors.h"
#include "station/console/screen.h"
#include "station/globals.h"
#include "vesk_api/config.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t ShownWidth = 78;
constexpr size_t RecordedWidth = 127;

std::string Dashes() { return std::string(79, '-'); }

std::string Recorded(std::string_view text) { return ReplaceControls(text.substr(0, RecordedWidth), ' '); }

std::string DateText() {
  const tm now = LocalNow();
  // asctime_r needs room for 26 bytes and ends its text with a newline, which TrimRight removes.
  char text[32];
  return std::string(TrimRight(asctime_r(&now, text)));
}

}  // namespace

TPMList::TPMList() : Pane(OutboundArea, plyx::LightCyan, ShownWidth) {
  if (!Cfg || !Cfg->ProcessLog || !File.Open("process.log", FileMode::Append)) return;
  Record(Format("\nProcessing date/time: %s", DateText()));
  Record(Dashes());
}

TPMList::~TPMList() {
  if (Pending) Record(*Pending);
  Record(Dashes());
}

void TPMList::Add(std::string_view text) {
  if (Pending) Record(*Pending);
  Pending = Recorded(text);
  // After a Clear the first line takes the current row instead of starting a new one.
  std::exchange(FirstLine, false) ? Pane.Rewrite(text) : Pane.NewLine(text);
}

void TPMList::Update(std::string_view text) {
  Pending = Recorded(text);
  Pane.Rewrite(text);
}

void TPMList::Clear() {
  // `Pending` is kept: blanking the window does not take the last line out of the record.
  Pane.Clear();
  FirstLine = true;
}

// The copy is a convenience: mail processing goes on without it.
void TPMList::Record(std::string_view line) {
  if (File.IsOpen()) (void)File.Write(std::string(line) + '\n');
}
