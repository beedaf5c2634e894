// The command codes of menu items, and the names under which the menu editor offers them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The values of MENUITEM.Command. Any other code does nothing.
enum class MenuCommand : uint16_t {
  DisplayOnly = 0,
  Logoff = 1,
  GotoMenu = 2,
  GosubMenu = 3,
  ReturnToPrevious = 4,
  OnlineUsers = 5,
  DisplayFile = 6,
  ChangeLanguage = 7,
  SetPassword = 8,
  RunExternal = 10,
  DownloadFromAnyArea = 11,
  ChangeMessageArea = 13,
  ChangeFileArea = 14,
  FileList = 15,
  DownloadFile = 16,
  UploadFile = 17,
  DownloadFileList = 18,
  FileListByDate = 19,
  NewFilesList = 20,
  KillFiles = 21,
  LocateByKeyword = 22,
  LocateFiles = 23,
  LocateByName = 24,
  ShortMessageList = 25,
  VerboseMessageList = 26,
  ReadMessages = 27,
  WriteMessage = 28,
  ChangeMessage = 29,
  UnreceiveMessage = 30,
  ReadMessagesNonStop = 31,
  KillMessage = 32,
  ReplyToMessage = 34,
  ReadIndividualMessage = 35,
  ListNewAreas = 36,
  PressEnter = 37,
  Version = 38,
  ReadNextMessage = 39,
  ReadOriginalMessage = 40,
  ReadReplyMessage = 41,
  ToggleFullScreenEditor = 42,
  ToggleFullScreenReader = 43,
  ToggleDoNotDisturb = 44,
  ToggleMailCheck = 45,
  ToggleNewFilesCheck = 46,
  SetBirthDate = 47,
  SetScreenLength = 48,
  ToggleRip = 49,
  Telnet = 50,
  Finger = 51,
  Ftp = 52,
  Irc = 54,
  ReadNextMail = 55,
  ReadPreviousMail = 56,
  ReadIndividualMail = 57,
  ReadMailNonStop = 58,
  AsciiDownload = 60,
  BlueWaveDownload = 61,
  QwkDownload = 62,
  TagAreas = 63,
  UntagAreas = 64,
  ViewTaggedAreas = 65,
  UploadReplies = 66,
  PointDownload = 67,
  RestrictDate = 68,
  InquirePersonal = 70,
  InquireMessages = 71,
  WriteLocalMail = 78,
  WriteInternetMail = 79,
  ReadMail = 80,
  KillMail = 81,
  WriteFidoNetMail = 82,
  ListMail = 83,
  ReadPreviousMessage = 84,
  ClearMenuStack = 85,
  ClearGosubMenu = 86,
  ClearGotoMenu = 87,
  ReturnToMain = 88,
  ToggleColor = 89,
  ToggleAnsi = 90,
  ToggleAvatar = 91,
  ToggleHotKeys = 92,
  CheckUnreadMail = 93,
  SetCompany = 94,
  SetAddress = 95,
  SetCity = 96,
  SetPhone = 97,
  SetGender = 98,
  UploadToUser = 99,
  TypeFile = 100,
  ReadCurrentMessage = 101,
  ToggleKludges = 102,
  TagFiles = 103,
  ListTaggedFiles = 104,
  DeleteTaggedFiles = 105,
  DeleteAllTaggedFiles = 106,
  ToggleFullScreenLists = 107,
  ToggleIbmCharacters = 108,
  ToggleMorePrompt = 109,
  ToggleScreenClear = 110,
  ToggleInUserList = 111,
  SetArchiver = 112,
  SetProtocol = 113,
  SetSignature = 114,
  SetVideoMode = 115,
  AppendMenu = 116,
};

struct TCommandLabel {
  MenuCommand Code;
  std::string_view Label;
};

// The texts are not padded.
struct TCommandGroup {
  std::string_view Title;
  std::span<const TCommandLabel> Commands;
  size_t LabelWidth;  // to which the editor fills up the labels with blanks; 0 leaves them as they are
};

// Groups and commands come in the editor's order, and each code is in one group.
std::span<const TCommandGroup> CommandGroups();
// As the editor shows it, filled up to its group's width. Empty for a code that has none.
std::string CommandLabel(uint16_t code);
