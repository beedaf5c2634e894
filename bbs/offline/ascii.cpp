/*
 * Writes one text file per area: BeginArea opens it, and WriteMessage appends each message as a
 * ruled header block followed by its visible text.
 */
#include "bbs/offline/ascii.h"

#include "vesk_api/language.h"
#include "vesk_api/support/format.h"

namespace {

constexpr size_t RuleLength = 46;

}  // namespace

// Area 7 goes into 007.TXT and area 1000 into 1000.TXT, as the format pads but doesn't cut.
bool TAscii::BeginArea() { return File.Open(Format("%s%03d.TXT", WorkPath, AreaNumber), FileMode::CreateNew); }

bool TAscii::WriteMessage() {
  const MDATE written = Base->Written;
  std::string text = Format("\n%s\n", std::string(RuleLength, '='));
  text += Format("    Msg. #%ld of %ld (%s)\n", Base->UidToMsgn(Base->Id), Base->Number(), Areas.Display);
  text += Format("   Date: %d %s %d %2d:%02d\n", written.Day, Language->Month(written.Month), written.Year,
                 written.Hour, written.Minute);
  text += Format("   From: %s\n", Base->From);
  // A message without an addressee gets no such line.
  if (!Base->To.empty()) text += Format("     To: %s\n", Base->To);
  text += Format("Subject: %s\n%s\n", Base->Subject, std::string(RuleLength, '-'));
  return File.Write(text + VisibleText("\n"));
}
