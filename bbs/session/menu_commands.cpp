/*
 * Keeps the wording of the menu commands in seven tables, gathers these under titles in Groups,
 * and turns a numeric code into its label. The editor can walk the groups through CommandGroups or
 * ask CommandLabel for a single code. Both read the same constant data, so there is no state and
 * no order of calls to keep. A command added to MENU_COMMANDS has no label until it gets a row in
 * one of these tables.
 */
#include "bbs/session/menu_commands.h"

namespace {

using enum MenuCommand;

// Rows stand in the order in which they are offered, not in code order: ClearMenuStack is 85 and
// comes before ClearGosubMenu, 86, but after ReturnToPrevious, 4.
constexpr TCommandLabel MenuCmd1[] = {
    {GotoMenu, "Goto menu"},
    {GosubMenu, "Gosub menu"},
    {ReturnToPrevious, "Return to previous"},
    {ClearMenuStack, "Clear menu stack"},
    {ClearGosubMenu, "Clear gosub menu"},
    {ClearGotoMenu, "Clear goto menu"},
    {ReturnToMain, "Return to MAIN menu"},
};

// The longest labels here, such as "Inquire personal messages", have 25 characters, which is the
// width given in Groups.
constexpr TCommandLabel MenuCmd2[] = {
    {ChangeMessageArea, "Change message area"},
    {KillMessage, "Kill message"},
    {WriteMessage, "Edit new message"},
    {ReplyToMessage, "Reply to message"},
    {ShortMessageList, "Short message list"},
    {ReadNextMessage, "Read next message"},
    {ReadPreviousMessage, "Read previous message"},
    {ReadMessagesNonStop, "Read message non-stop"},
    {InquireMessages, "Inquire messages"},
    {ReadIndividualMessage, "Read individual message"},
    {VerboseMessageList, "Verbose message list"},
    {ListNewAreas, "List areas w/new messages"},
    {ReadMessages, "Read messages"},
    {InquirePersonal, "Inquire personal messages"},
    {ChangeMessage, "Change message"},
    {UnreceiveMessage, "Unreceive message"},
    {ReadOriginalMessage, "Read original message"},
    {ReadReplyMessage, "Read reply message"},
    {ReadCurrentMessage, "Read current message"},
    {ToggleKludges, "Toggle kludges lines"},
};

// This group has width 0, so its labels are handed out at their own lengths.
constexpr TCommandLabel MenuCmd3[] = {
    {FileList, "File list"},
    {DownloadFile, "Download file"},
    {LocateFiles, "Locate files"},
    {UploadFile, "Upload file"},
    {NewFilesList, "New files list"},
    {DownloadFromAnyArea, "Download from any area"},
    {KillFiles, "Kill files"},
    {ChangeFileArea, "Change file area"},
    {LocateByName, "Locate files by name"},
    {LocateByKeyword, "Locate files by keyword"},
    {FileListByDate, "File list by date"},
    {DownloadFileList, "Download list of files"},
    {UploadToUser, "Upload file to user"},
    {TypeFile, "File Display"},
    {TagFiles, "Tag files"},
    {DeleteTaggedFiles, "Delete tagged files"},
    {ListTaggedFiles, "List tagged files"},
    {DeleteAllTaggedFiles, "Delete all tagged files"},
};

// Also unpadded. These are the commands that change the caller's settings; most are run from the
// table in settings.cpp.
constexpr TCommandLabel MenuCmd4[] = {
    {ChangeLanguage, "Change language"},
    {SetPassword, "Set password"},
    {ToggleAnsi, "Toggle ANSI graphics"},
    {ToggleAvatar, "Toggle AVATAR graphics"},
    {ToggleColor, "Toggle COLOR codes"},
    {ToggleHotKeys, "Toggle hot-keyed menu"},
    {SetCompany, "Set company name"},
    {SetAddress, "Set address"},
    {SetCity, "Set city"},
    {SetPhone, "Set phone number"},
    {SetGender, "Set gender"},
    {ToggleFullScreenLists, "Toggle fullscreen lists"},
    {ToggleIbmCharacters, "Toggle IBM characters"},
    {ToggleMorePrompt, "Toggle More? prompt"},
    {ToggleScreenClear, "Toggle screen clear"},
    {ToggleInUserList, "Toggle in user list"},
    {SetArchiver, "Set default archiver"},
    {SetProtocol, "Set default protocol"},
    {SetSignature, "Set personal signature"},
    {SetVideoMode, "Set video mode"},
    {ToggleFullScreenEditor, "Toggle fullscreen editor"},
    {ToggleFullScreenReader, "Toggle fullscreen reader"},
    {ToggleDoNotDisturb, "Toggle do not disturb flag"},
    {ToggleMailCheck, "Toggle logon mail check"},
    {ToggleNewFilesCheck, "Toggle new files check"},
    {SetBirthDate, "Set birthdate"},
    {SetScreenLength, "Set screen length"},
    {ToggleRip, "Toggle RIP graphics"},
};

// "Read individual mail" sets the width of 20, so "Read mail" gets 11 blanks.
constexpr TCommandLabel MenuCmd5[] = {
    {WriteLocalMail, "Write local mail"},
    {WriteInternetMail, "Write Internet mail"},
    {ReadMail, "Read mail"},
    {KillMail, "Kill mail"},
    {ListMail, "List mail"},
    {WriteFidoNetMail, "Write FidoNet mail"},
    {CheckUnreadMail, "Check unread mail"},
    {ReadNextMail, "Read next mail"},
    {ReadPreviousMail, "Read previous mail"},
    {ReadIndividualMail, "Read individual mail"},
    {ReadMailNonStop, "Read mail non-stop"},
};

// "PointMail download" has 18 characters and sets the width.
constexpr TCommandLabel MenuCmd6[] = {
    {AsciiDownload, "ASCII download"}, {BlueWaveDownload, "BlueWave download"},
    {QwkDownload, "QWK download"},     {TagAreas, "Tag areas"},
    {UntagAreas, "Untag areas"},       {ViewTaggedAreas, "View tagged areas"},
    {UploadReplies, "Upload replies"}, {PointDownload, "PointMail download"},
    {RestrictDate, "Restrict date"},
};

// Two labels of 23 characters set the width, so "Telnet client" is followed by 10 blanks.
constexpr TCommandLabel MenuCmd7[] = {
    {DisplayOnly, "Display only"},
    {Logoff, "Logoff"},
    {OnlineUsers, "Online users"},
    {DisplayFile, "Display file (anywhere)"},
    {RunExternal, "Run external program"},
    {PressEnter, "Press Enter to Continue"},
    {Version, "Version information"},
    {Telnet, "Telnet client"},
    {Finger, "Finger"},
    {Ftp, "FTP client"},
    {Irc, "IRC client"},
    {AppendMenu, "Append menu"},
};

// Each width other than 0 equals the length of the longest label in its table. A longer label
// added later would stick out past the others unless the number here is raised too.
constexpr TCommandGroup Groups[] = {
    {"Moving between menus", MenuCmd1, 19}, {"Message areas", MenuCmd2, 25}, {"File areas", MenuCmd3, 0},
    {"User configuration", MenuCmd4, 0},    {"Personal mail", MenuCmd5, 20}, {"Offline reader", MenuCmd6, 18},
    {"Miscellaneous", MenuCmd7, 23},
};

}  // namespace

// The span points into constant tables with static storage, so it stays valid for the whole run.
std::span<const TCommandGroup> CommandGroups() { return Groups; }

// Searches group by group for the code. Code 2 gives "Goto menu" with 10 blanks to make 19, code
// 15 gives "File list" unpadded, and code 9, which no command has, gives an empty string.
std::string CommandLabel(uint16_t code) {
  for (const TCommandGroup &group : Groups) {
    for (const TCommandLabel &command : group.Commands) {
      // The enum has a fixed underlying type, so the conversion is valid for any 16-bit value; an
      // unknown one simply matches nothing.
      if (command.Code != MenuCommand{code}) continue;
      std::string label(command.Label);
      // Without the test, resize would shorten a label that is longer than the width, and a width
      // of 0 would empty it.
      if (label.size() < group.LabelWidth) label.resize(group.LabelWidth, ' ');
      return label;
    }
  }
  return {};
}
