// The caller's terminal: everything that a session shows or asks goes through it.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "vesk_api/avatar.h"
#include "vesk_api/language_texts.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"

class TCom;
class TConfig;
class TFileData;
class TLanguage;
class TLog;
class TMsgData;
class TUser;

enum InputFlags : unsigned {
  InputField = 0x01,  // draw the empty field first, in the current colour
  InputCapitalize = 0x02,
  InputNoNewline = 0x04,
  InputPassword = 0x08,  // echo '*'
  InputHotKey = 0x20,    // the first character ends the input, for a caller with hot keys
  InputNumber = 0xC0,    // either bit: unless that character is a digit
  InputOneKey = InputHotKey | InputNoNewline,
};

enum AnswerFlags : unsigned { DefaultYes = 1, DefaultNo = 2, AllowHelp = 4 };
enum AnswerResult { AnswerAborted, AnswerYes, AnswerNo, AnswerHelp };

// The line counts that MoreQuestion gives a meaning to.
enum MoreCount { MoreNonStop = -1, MoreStop = 0, MoreNewPage = 1, MoreFullPage = 99 };

// The code of a control key: Ctrl('X').
constexpr char Ctrl(char letter) { return static_cast<char>(letter - '@'); }

// A template: a text of the program's or the sysop's, or the number of a language text. Never a caller's or a peer's.
class TWording {
 public:
  TWording(const char *text) : Literal(text) {}
  TWording(std::string_view text) : Literal(text) {}
  TWording(const std::string &text) : Literal(text) {}
  TWording(TText id) : Id(id) {}

  std::string_view In(const TLanguage *language) const;

 private:
  std::string_view Literal;
  std::optional<TText> Id;
};

// Output is queued. It goes out before every wait of the terminal's own; call UnbufferBytes before any other wait,
// before long work, and before handing the channel to a protocol or a program.
//
// Once the session has aborted every input returns at once, so a loop that asks again must test AbortSession.
class TEmbedded {
 public:
  static constexpr uint16_t DefaultScreenLines = 24;

  uint16_t Task = 1;
  uint16_t TimeLimit = 0;  // minutes from StartTime; 0 for none
  time_t StartTime = 0;
  bool Ansi = true;
  bool Avatar = false;
  bool Color = true;
  bool Rip = false;
  bool HotKeys = true;
  bool More = true;
  uint16_t ScreenLines = DefaultScreenLines;
  std::string TextFiles = "./";
  std::string LanguageTextFiles;  // searched before TextFiles
  uint8_t CurrentColor = 0;
  bool AbortFlag = false;  // the last result of AbortSession

  // All borrowed, and any may be null.
  TCom *Com = nullptr;
  TCom *LocalCom = nullptr;  // mirrors the output
  TUser *User = nullptr;
  TLanguage *Language = nullptr;
  TConfig *Cfg = nullptr;
  TLog *Log = nullptr;
  TMsgData *MsgData = nullptr;  // the current areas
  TFileData *FileData = nullptr;

  // Takes Ansi, Avatar, Color, HotKeys and ScreenLines from the user's record.
  void FollowUser();
  // The user's screen height, or 24 when the stored one is unusable.
  int ScreenHeight() const;
  bool HasGraphics() const { return Ansi || Avatar; }

  // Display codes and backslash escapes count in the template only, and its "\n" is a whole line end. Values are
  // plain data: of their control characters only line feeds and tabs are sent. A "%c" may be a code's count, position
  // or colour. To show a language text with its codes, make it the template.
  template <typename... Values>
  void Printf(TWording wording, const Values &...values) {
    ShowFormatted(wording, {values...});
  }
  // Rows and columns count from 1.
  template <typename... Values>
  void PrintfAt(int row, int column, TWording wording, const Values &...values) {
    MoveCursor(row, column);
    ShowFormatted(wording, {values...});
  }
  template <typename... Values>
  void BufferedPrintf(TWording wording, const Values &...values) {
    Printf(wording, values...);
  }
  template <typename... Values>
  void BufferedPrintfAt(int row, int column, TWording wording, const Values &...values) {
    PrintfAt(row, column, wording, values...);
  }
  // As Printf, but the template is sent as it is except for its colour codes.
  template <typename... Values>
  void OutString(TWording wording, const Values &...values) {
    OutFormatted(wording, {values...});
  }
  // These two send the very bytes. Putch also flushes.
  void BufferBytes(std::string_view bytes);
  void Putch(char c);
  void UnbufferBytes();

  void SetColor(uint8_t attribute);  // a PC attribute, as plyx/colors.h names them
  void MoveCursor(int row, int column);
  void ClrEol();
  void ClearScreen();
  // Flushes, and lets the time pass.
  void Pause(int64_t hundredths);

  // Searches the display directories and extensions. False when there is no such file.
  bool DisplayFile(std::string_view name);
  // Shows exactly that file, and honours only its colour, cursor, repeat, clear and More codes.
  bool DisplayUntrustedFile(std::string_view path);
  // A template without values: '%' means nothing in it.
  void DisplayString(std::string_view text);
  // The same for menus: '^' switches between the colours and '~' is the minutes left.
  void DisplayPrompt(std::string_view text, uint8_t color, uint8_t hilight, bool flush = false);
  // Runs a door between the files "leaving" and "return"; true when the latter was found.
  bool RunExternal(std::string_view command);

  // None of these sees the NUL or line feed that some terminals send after the carriage return of Enter.
  bool KBHit();
  // Sleeps until a key is waiting (true), or the time is up or the session aborts.
  bool WaitKey(int64_t hundredths);
  // The next byte, NUL included; nothing when the session aborts.
  std::optional<uint8_t> GetRawKey();
  // The next byte other than NUL; 0 when the session aborts.
  uint8_t Getch();
  // The next key, with the cursor keys as plyx/keys.h numbers them: KeyUp, KeyDown, KeyLeft, KeyRight, KeyHome, KeyEnd
  // and KeyDelete. Other escape sequences are dropped whole. 0 when the session aborts.
  int ReadKey();

  // A line of printable ASCII; what was typed so far when the session aborts.
  std::string Input(size_t length, unsigned flags = 0);
  std::string GetString(size_t length, unsigned flags = 0) { return Input(length, flags); }
  // A one-character answer, in upper case; 0 for Enter alone, and when the session aborts.
  char InputKey(unsigned flags = InputOneKey);
  AnswerResult GetAnswer(unsigned flags);
  // Counts one more line and asks at the end of a page. Returns the count to pass next time.
  int MoreQuestion(int count);
  void PressEnter();

  // Whether the call must end: the carrier is lost or the time is up. Once true, it stays so.
  bool AbortSession();
  uint32_t TimeRemain(bool seconds = false) const;
  uint32_t MinutesOnline() const;
  // Keeps the clock of a local session's status row going.
  void Idle();

 private:
  friend class TDisplay;

  // What the nested displays of one moment share.
  struct TDisplayState {
    int Depth = 0;
    int LinkDepth = 0;
    int LineCount = 0;
    bool StopDisplay = false;
    bool ExitLink = false;
    bool Required = false;  // questionnaire answers may not be empty
    char Answer = 0;        // the last one-key answer
    std::string ChainFile;
    TFile AnswerFile;
  };

  void ShowFormatted(TWording wording, TFormatValues values);
  void OutFormatted(TWording wording, TFormatValues values);
  void BufferColored(std::string_view text);
  void BufferData(std::string_view text);
  void BufferCode(std::string_view avatar, std::string_view ansi);
  void ReadLine(std::string &line, size_t length, unsigned flags);
  int ReadSequence();
  bool CarrierHolds();
  TCom *Keyboard() const { return Com ? Com : LocalCom; }

  TDisplayState Display;
  bool AfterEnter = false;
  time_t LastIdle = 0;
};
