// The sysop's message reader: one area and one message at a time, and the keys that move between them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/reader/areas.h"
#include "tools/reader/draft.h"

class TReader {
 public:
  // W appends to the file `exportPath`.
  TReader(const TConfig &config, std::string exportPath)
      : Cfg(config), ExportPath(std::move(exportPath)), Scan(config) {}

  // On a screen that is already set up, until the sysop leaves or the terminal goes.
  void Run();

 private:
  // False ends the program.
  bool Obey(int key);
  void ObeyInBase(int key);

  void ChangeArea();
  void Enter(const TReaderArea &area);
  void KeepLastRead();

  void MoveToNextOrLast();
  void Step(bool (TMailStore::*move)(uint32_t &), uint32_t from);
  void CMessageListDlg();
  void EditMessage(bool reply, Quoting quoting = Quoting::None);
  void ExportMessage();

  void DisplayMessage(int first = 0);
  void DisplayText(int first);
  int LastPage() const;

  const TConfig &Cfg;
  const std::string ExportPath;
  TScan Scan;
  bool ShowKludges = false;

  TReaderArea Area;
  std::unique_ptr<TMailStore> Msg;  // null when the area has no base
  uint32_t Number = 0;              // of the message shown, and so the area's last-read number

  uint32_t Position = 0;  // 0 when no message is shown
  TMessageHeader Header;
  std::vector<std::string> Lines;  // those that are shown
  int FirstLine = 0;               // the index of the one at the top of the window
};
