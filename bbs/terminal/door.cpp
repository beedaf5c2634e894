// Doors: programs that take over the caller's line, and the drop files that tell them who is calling.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bbs/terminal/embedded.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

using std::to_string;
using TLines = std::vector<std::string>;

std::string FirstName(std::string_view name) { return std::string(TakeWord(name, " ")); }

std::string LastName(std::string_view name) {
  TakeWord(name, " ");
  return std::string(TrimLeft(name, " "));
}

TLines DoorSys(const TEmbedded &terminal) {
  const TConfig &cfg = *terminal.Cfg;
  const TUser &user = *terminal.User;
  const tm lastCall = LocalTime(user.LastCall);
  return {
      cfg.ModemPort.Str(),
      to_string(cfg.BaudRate),
      "8",  // data bits
      to_string(terminal.Task),
      to_string(cfg.BaudRate),
      "Y",  // screen
      "Y",  // printer
      "Y",  // page bell
      "Y",  // caller alarm
      user.Name.Str(),
      user.City.Str(),
      user.Phone.Str(),
      "",  // work phone
      "",  // password
      to_string(user.Level),
      to_string(user.Calls),
      Format("%02d/%02d/%04d", lastCall.tm_mon + 1, lastCall.tm_mday, lastCall.tm_year + TmYearBase),
      to_string(terminal.TimeRemain(true)),
      to_string(terminal.TimeRemain()),
      terminal.HasGraphics() ? "GR" : "NG",
      to_string(terminal.ScreenLines),
      "Y",         // expert mode
      "",          // conferences
      "",          // current conference
      "01/01/99",  // expiry
      "1",         // user number
      "N",         // protocol
      to_string(user.UploadFiles),
      to_string(user.DownloadFiles),
      to_string(user.TodayDownloadFiles),
      "2000",  // daily limit
  };
}

TLines DorInfo(const TEmbedded &terminal) {
  const TConfig &cfg = *terminal.Cfg;
  const TUser &user = *terminal.User;
  return {
      cfg.SystemName.Str(),
      FirstName(cfg.Sysop),
      LastName(cfg.Sysop),
      cfg.ModemPort.Str(),
      Format("%u BAUD,N,8,1", cfg.BaudRate),
      to_string(terminal.Task),
      FirstName(user.Name),
      LastName(user.Name),
      user.City.Str(),
      terminal.HasGraphics() ? "1" : "0",
      to_string(user.Level),
      to_string(terminal.TimeRemain()),
      "-1",  // FOSSIL driver
  };
}

struct TDropFile {
  char Letter;            // after "*D"
  std::string_view Name;  // a format of the line number
  TLines (*Lines)(const TEmbedded &);
};

constexpr TDropFile DropFiles[] = {
    {'D', "door.sys", DoorSys},
    {'F', "door%u.sys", DoorSys},
    {'I', "dorinfo1.def", DorInfo},
    {'J', "dorinfo%u.def", DorInfo},
};

void WriteDropFile(const TEmbedded &terminal, const TDropFile &dropFile) {
  const std::string path = JoinPath(terminal.Cfg->SystemPath, Format(dropFile.Name, terminal.Task));
  if (terminal.Log) terminal.Log->Write(":Creating %s", path);
  std::string text;
  for (const std::string &line : dropFile.Lines(terminal)) text += WithoutControls(line) + '\n';
  if (!ReplaceFile(path, text) && terminal.Log) terminal.Log->Write("!Can't write %s", path);
}

// Doors expect a name as separate words, so it is not quoted but loses all that a shell or a program would act on.
std::string InertWords(std::string_view text) {
  std::string words;
  for (const char c : text) {
    const bool option = c == '-' && (words.empty() || words.back() == ' ');
    words += !option && (IsLetterOrDigit(c) || Contains(" .,_-", c)) ? c : '_';
  }
  return words;
}

struct TDoorMacro {
  std::string_view Names;
  std::string Value;
};

std::vector<TDoorMacro> Macros(const TEmbedded &terminal) {
  const std::string_view device = terminal.Cfg->ModemPort;
  const int64_t port = LeadingNumber(device.substr(std::min<size_t>(3, device.size())));  // as in "COM2"
  const uint32_t speed = terminal.Cfg->BaudRate;
  const char *shell = std::getenv("COMSPEC");
  return {
      {"%%", "%"},
      {"**", "*"},
      {"%b %W *B *b", to_string(speed)},
      {"%c", InertWords(terminal.User->City)},
      {"%K", Format("%02x", terminal.Task)},
      {"%k *N *n", to_string(terminal.Task)},
      {"%L", Format("-p%d -b%u", port, speed)},
      {"%P %p *P *p", to_string(port)},
      {"%T", to_string(terminal.TimeRemain(true))},
      {"%t *T *t", to_string(terminal.TimeRemain())},
      {"%U", "_"},
      {"%Z", InertWords(ToUpper(terminal.User->Name))},
      {"*C *c", shell ? shell : ""},
  };
}

struct TDoor {
  std::string Command;
  const TDropFile *DropFile = nullptr;
};

TDoor Expand(std::string_view rest, const std::vector<TDoorMacro> &macros) {
  TDoor door;
  while (!rest.empty()) {
    const auto macro = std::ranges::find_if(macros, [name = rest.substr(0, 2)](const TDoorMacro &m) {
      return std::ranges::count(SplitWords(m.Names), name) != 0;
    });
    size_t used = 1;
    if (macro != macros.end()) {
      door.Command += macro->Value;
      used = 2;
    } else if (StartsWithNoCase(rest, "*D")) {
      used = std::min<size_t>(3, rest.size());
      const auto *dropFile = std::ranges::find(DropFiles, used == 3 ? rest[2] : '\0', &TDropFile::Letter);
      if (dropFile != std::end(DropFiles)) door.DropFile = dropFile;
    } else {
      door.Command += rest.front();
    }
    rest.remove_prefix(used);
  }
  return door;
}

}  // namespace

bool TEmbedded::RunExternal(std::string_view command) {
  if (!Cfg || !User) return false;
  const TDoor door = Expand(command, Macros(*this));
  if (door.DropFile) WriteDropFile(*this, *door.DropFile);
  DisplayFile("leaving");
  UnbufferBytes();
  // A door that starts on a dead line might never end.
  if (AbortSession()) return false;

  if (Log) {
    Log->Write(":Running: %s", door.Command);
    Log->Suspend();
  }
  ::RunExternal(door.Command);
  if (Log) {
    Log->Resume();
    Log->Write(":Returned from door");
  }
  return DisplayFile("return");
}
