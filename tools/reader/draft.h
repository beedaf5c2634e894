// A message that the sysop is writing: its header, the text it starts from, and how it is stored.
#pragma once

#include "mailstore/mailstore.h"
#include "tools/reader/areas.h"

enum class Quoting { None, Text, TextAndKludges };

// It begins as a new message to All, and uses the base's loaded message as it needs.
class TDraft {
 public:
  TDraft(const TConfig &config, const TReaderArea &area, TMailStore &base);

  // Makes it a reply, unless that message cannot be read.
  void Answer(uint32_t number, Quoting quoting);
  // The header dialog and then the editor, until the message is stored or given up.
  void Edit();

 private:
  bool CMsgHeaderDlg();
  TTextLines StartingText() const;
  bool Store(const TTextLines &text);

  const TConfig &Cfg;
  const TReaderArea &Area;
  TMailStore &Msg;
  const std::string OurAddress;
  TMessageHeader Header;
  TTextLines Quoted;
};
