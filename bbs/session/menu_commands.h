// The command codes of menu items, and the names under which the menu editor offers them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The values of MENUITEM.Command, with the names by which the starter's menu sources give them. Any other code
// does nothing.
#define MENU_COMMANDS(COMMAND)        \
  COMMAND(DisplayOnly, 0)             \
  COMMAND(Logoff, 1)                  \
  COMMAND(GotoMenu, 2)                \
  COMMAND(GosubMenu, 3)               \
  COMMAND(ReturnToPrevious, 4)        \
  COMMAND(OnlineUsers, 5)             \
  COMMAND(DisplayFile, 6)             \
  COMMAND(ChangeLanguage, 7)          \
  COMMAND(SetPassword, 8)             \
  COMMAND(RunExternal, 10)            \
  COMMAND(DownloadFromAnyArea, 11)    \
  COMMAND(ChangeMessageArea, 13)      \
  COMMAND(ChangeFileArea, 14)         \
  COMMAND(FileList, 15)               \
  COMMAND(DownloadFile, 16)           \
  COMMAND(UploadFile, 17)             \
  COMMAND(DownloadFileList, 18)       \
  COMMAND(FileListByDate, 19)         \
  COMMAND(NewFilesList, 20)           \
  COMMAND(KillFiles, 21)              \
  COMMAND(LocateByKeyword, 22)        \
  COMMAND(LocateFiles, 23)            \
  COMMAND(LocateByName, 24)           \
  COMMAND(ShortMessageList, 25)       \
  COMMAND(VerboseMessageList, 26)     \
  COMMAND(ReadMessages, 27)           \
  COMMAND(WriteMessage, 28)           \
  COMMAND(ChangeMessage, 29)          \
  COMMAND(UnreceiveMessage, 30)       \
  COMMAND(ReadMessagesNonStop, 31)    \
  COMMAND(KillMessage, 32)            \
  COMMAND(ReplyToMessage, 34)         \
  COMMAND(ReadIndividualMessage, 35)  \
  COMMAND(ListNewAreas, 36)           \
  COMMAND(PressEnter, 37)             \
  COMMAND(Version, 38)                \
  COMMAND(ReadNextMessage, 39)        \
  COMMAND(ReadOriginalMessage, 40)    \
  COMMAND(ReadReplyMessage, 41)       \
  COMMAND(ToggleFullScreenEditor, 42) \
  COMMAND(ToggleFullScreenReader, 43) \
  COMMAND(ToggleDoNotDisturb, 44)     \
  COMMAND(ToggleMailCheck, 45)        \
  COMMAND(ToggleNewFilesCheck, 46)    \
  COMMAND(SetBirthDate, 47)           \
  COMMAND(SetScreenLength, 48)        \
  COMMAND(ToggleRip, 49)              \
  COMMAND(Telnet, 50)                 \
  COMMAND(Finger, 51)                 \
  COMMAND(Ftp, 52)                    \
  COMMAND(Irc, 54)                    \
  COMMAND(ReadNextMail, 55)           \
  COMMAND(ReadPreviousMail, 56)       \
  COMMAND(ReadIndividualMail, 57)     \
  COMMAND(ReadMailNonStop, 58)        \
  COMMAND(AsciiDownload, 60)          \
  COMMAND(BlueWaveDownload, 61)       \
  COMMAND(QwkDownload, 62)            \
  COMMAND(TagAreas, 63)               \
  COMMAND(UntagAreas, 64)             \
  COMMAND(ViewTaggedAreas, 65)        \
  COMMAND(UploadReplies, 66)          \
  COMMAND(PointDownload, 67)          \
  COMMAND(RestrictDate, 68)           \
  COMMAND(InquirePersonal, 70)        \
  COMMAND(InquireMessages, 71)        \
  COMMAND(WriteLocalMail, 78)         \
  COMMAND(WriteInternetMail, 79)      \
  COMMAND(ReadMail, 80)               \
  COMMAND(KillMail, 81)               \
  COMMAND(WriteFidoNetMail, 82)       \
  COMMAND(ListMail, 83)               \
  COMMAND(ReadPreviousMessage, 84)    \
  COMMAND(ClearMenuStack, 85)         \
  COMMAND(ClearGosubMenu, 86)         \
  COMMAND(ClearGotoMenu, 87)          \
  COMMAND(ReturnToMain, 88)           \
  COMMAND(ToggleColor, 89)            \
  COMMAND(ToggleAnsi, 90)             \
  COMMAND(ToggleAvatar, 91)           \
  COMMAND(ToggleHotKeys, 92)          \
  COMMAND(CheckUnreadMail, 93)        \
  COMMAND(SetCompany, 94)             \
  COMMAND(SetAddress, 95)             \
  COMMAND(SetCity, 96)                \
  COMMAND(SetPhone, 97)               \
  COMMAND(SetGender, 98)              \
  COMMAND(UploadToUser, 99)           \
  COMMAND(TypeFile, 100)              \
  COMMAND(ReadCurrentMessage, 101)    \
  COMMAND(ToggleKludges, 102)         \
  COMMAND(TagFiles, 103)              \
  COMMAND(ListTaggedFiles, 104)       \
  COMMAND(DeleteTaggedFiles, 105)     \
  COMMAND(DeleteAllTaggedFiles, 106)  \
  COMMAND(ToggleFullScreenLists, 107) \
  COMMAND(ToggleIbmCharacters, 108)   \
  COMMAND(ToggleMorePrompt, 109)      \
  COMMAND(ToggleScreenClear, 110)     \
  COMMAND(ToggleInUserList, 111)      \
  COMMAND(SetArchiver, 112)           \
  COMMAND(SetProtocol, 113)           \
  COMMAND(SetSignature, 114)          \
  COMMAND(SetVideoMode, 115)          \
  COMMAND(AppendMenu, 116)

// The fixed uint16_t type lets a number from a menu item be converted even when no enumerator has
// it, as with the gaps at 9, 12 and 33. Menu items hold these numbers, so giving a command another
// one changes what existing menus do.
enum class MenuCommand : uint16_t {
// Turns each entry of the list into an enumerator: COMMAND(GotoMenu, 2) becomes "GotoMenu = 2,".
// The helper macro is undefined right after use and does not reach the including files, whereas
// MENU_COMMANDS itself stays defined.
#define MENU_COMMAND_VALUE(name, code) name = code,
  MENU_COMMANDS(MENU_COMMAND_VALUE)
#undef MENU_COMMAND_VALUE
};

// Ties a code to the spelling of its enumerator. The editor's wording is kept apart from it, in
// TCommandLabel.
struct TMenuCommandName {
  MenuCommand Code;
  // A view of a string literal made by the preprocessor, so it needs no storage of its own and
  // never dangles.
  std::string_view Name;
};

// Built from the same list as the enum, so the two cannot drift apart: the entry for 2 becomes
// {MenuCommand::GotoMenu, "GotoMenu"}. Renaming a command in the list therefore also changes the
// text by which it is known in menu sources. Entries run in ascending order of code. Being inline,
// the array is one object however many files include this header.
inline constexpr TMenuCommandName MenuCommandNames[] = {
#define MENU_COMMAND_NAME(name, code) {MenuCommand::name, #name},
    MENU_COMMANDS(MENU_COMMAND_NAME)
#undef MENU_COMMAND_NAME
};

// The wording is free and need not follow the enumerator: WriteMessage is labelled "Edit new
// message" and TypeFile "File Display".
struct TCommandLabel {
  MenuCommand Code;
  // Not owned. The text has to outlive the table, as a string literal does.
  std::string_view Label;
};

// The texts are not padded.
struct TCommandGroup {
  // A heading only; CommandLabel does not use it.
  std::string_view Title;
  // Refers to an array without copying it, so that array must have static storage, like the tables
  // in menu_commands.cpp.
  std::span<const TCommandLabel> Commands;
  // A minimum, not a limit: CommandLabel adds blanks up to it but does not cut a label that is
  // longer.
  size_t LabelWidth;  // to which the editor fills up the labels with blanks; 0 leaves them as they are
};

// Groups and commands come in the editor's order, and each code is in one group.
std::span<const TCommandGroup> CommandGroups();
// As the editor shows it, filled up to its group's width. Empty for a code that has none.
std::string CommandLabel(uint16_t code);
