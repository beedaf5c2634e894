// The built-in English texts. They are printf formats that hold the caller terminal's AVATAR codes.
#include "vesk_api/language_texts.h"

// The codes are macros because only literals can be joined to literals.
#define GREEN "\x16\x01\x02"
// A colour is the AVATAR code 0x16 0x01 and one PC attribute byte, with the foreground in the low
// four bits and the background in the next three: 0x03 is cyan on black. It holds until the next
// colour, so a text that ends in one also colours what is printed after it. An attribute of 0
// would cut the text short, because TLanguage::Text returns a C string.
#define CYAN "\x16\x01\x03"
#define GREY "\x16\x01\x07"
// Adding 8 makes a foreground bright, so green 0x02 becomes 0x0A. That byte equals '\n', so code
// that looks for line ends has to step over whole colour codes. The B in LIGHT_GREEN "Beginning"
// is a hex digit but cannot lengthen the escape before it, since escapes are read within each
// literal before literals are joined. Written as one literal, the text would change.
#define LIGHT_GREEN "\x16\x01\x0A"
#define LIGHT_CYAN "\x16\x01\x0B"
// The attribute 0x0C equals '\f', and the 0x0D of LIGHT_MAGENTA equals '\r'. After 0x16 0x01 they
// are only colours; a '\f' of its own, as at the start of MessageHdr, clears the screen.
#define LIGHT_RED "\x16\x01\x0C"
#define LIGHT_MAGENTA "\x16\x01\x0D"
#define YELLOW "\x16\x01\x0E"
#define WHITE "\x16\x01\x0F"
#define CYAN_ON_BLUE "\x16\x01\x13"
// The bright red of LIGHT_RED on blue, 0x10 + 0x0C = 0x1C, in spite of the shorter name.
#define RED_ON_BLUE "\x16\x01\x1C"
// At the end of a question such as EnterName it stays in force after the prompt, so the answer
// appears on blue until another colour is sent.
#define YELLOW_ON_BLUE "\x16\x01\x1E"
// The blue of the message header has to reach the right edge. MessageFrom and MessageTo manage
// that by width alone: a label of 9 columns, then 35 + 1, 16 + 1 and 18 make 80. They hold no
// '\n', as the row of an 80-column screen is then full. Widening one field means narrowing
// another.
#define WHITE_ON_BLUE "\x16\x01\x1F"
// Black on grey, 7 * 16 + 0 = 0x70. MessageAreaCursor and MessageAreaKey fill the same 15 columns,
// so printing one over the other changes the colour of the name and nothing else in the row.
#define INVERSE "\x16\x01\x70"
// The attribute of LIGHT_GREEN in another form: a 0x10 byte, then 0x0A with its high bit set, 0x0A
// + 0x80 = 0x8A. This code therefore holds no byte equal to '\n', but is four bytes long instead
// of three.
#define ESCAPED_LIGHT_GREEN "\x16\x01\x10\x8A"
// Blanks the rest of the line in the colour in force, so its place matters. In MessageSubject it
// stands between the text and the '\n', to carry the blue to the edge. In FileTagListed it follows
// '\r', to wipe the line before the new question is written there.
#define CLEAR_EOL "\x16\x07"
#define PAUSE "\x06\x07"
// The horizontal line of the IBM PC character set, code page 437. It is a single byte and not
// valid UTF-8, so the texts must not be re-encoded.
#define DASH "\xC4"
// The AVATAR repeat code: 0x19, the character, then a count byte, so a rule of any length takes
// three bytes. RULE alone is incomplete. MessageHdr completes it with "%c", which lets the caller
// pass the length as a character. A fixed length can be neither 0, which would end the C string,
// nor 37, which is '%' in a printf format.
#define RULE "\x19" DASH  // the next byte says how long
// The online list is 25 + 2 + 4 + 1 + 6 + 2 + 19 + 2 + 18 = 79 columns wide. OnlineEntry pads its
// fields to match: counted from 0, the status starts at column 40 and the location at 61, just as
// their rules do. Change a width in OnlineHeader and OnlineEntry together.
#define RULE_4 RULE "\x04"
#define RULE_5 RULE "\x05"
#define RULE_6 RULE "\x06"
#define RULE_8 RULE "\x08"
// Matches the "%-12.12s" of the file names, which pads short names and cuts long ones to keep the
// later columns in line. The whole file row is 1 + 12 + 1 + 5 + 1 + 8 + 1 + 50 = 79 columns.
#define RULE_12 RULE "\x0C"
// Matches the "%-15.15s" of the area names; an area row is 15 + 2 + 5 + 2 + 55 = 79 columns.
#define RULE_15 RULE "\x0F"
#define RULE_18 RULE "\x12"
#define RULE_19 RULE "\x13"
// The count 25 equals the repeat code 0x19 itself, and is a count only because it comes third.
#define RULE_25 RULE "\x19"
#define RULE_40 RULE "\x28"
#define RULE_50 RULE "\x32"
#define RULE_55 RULE "\x37"

namespace {

// In the order of TText.
constexpr TBuiltInText Texts[] = {
    {"LanguageName", "Default"},
    {"Yes", "YES"},
    {"No", "NO "},
    {"None", "None"},
    {"Male", ""},
    {"Female", ""},
    {"YesKey", "Y"},
    {"NoKey", "N"},
    {"HelpKey", "?"},
    {"MaleKey", "M"},
    {"FemaleKey", "F"},
    {"January", "January"},
    {"February", "February"},
    {"March", "March"},
    {"April", "April"},
    {"May", "May"},
    {"Juni", "Juni"},
    {"July", "July"},
    {"August", "August"},
    {"September", "September"},
    {"October", "October"},
    {"November", "November"},
    {"December", "December"},
    {"PressEnter", WHITE "Press [Enter] to continue: "},
    {"DefYesNo", " [Y,n]? " YELLOW_ON_BLUE},
    {"YesDefNo", " [y,N]? " YELLOW_ON_BLUE},
    {"DefYesNoHelp", " [Y,n,?=help]? " YELLOW_ON_BLUE},
    {"YesDefNoHelp", " [y,N,?=help]? " YELLOW_ON_BLUE},
    {"AskAddress", "\n" LIGHT_CYAN "Enter your street address or P.O. Box:\n" YELLOW_ON_BLUE},
    {"AskAnsi", "\n" WHITE "Would you like ANSI graphics"},
    {"AskCity", "\n" LIGHT_GREEN "Please enter your location: " YELLOW_ON_BLUE},
    {"AskCompanyName", "\n" LIGHT_CYAN "Now enter your company name, or just RETURN if none:\n" YELLOW_ON_BLUE},
    {"AskDayPhone", "\n" LIGHT_GREEN "Write your home/voice number: " YELLOW_ON_BLUE},
    {"AskPassword", "\n" LIGHT_GREEN "Select your password to use [minimum 4 chars]: " YELLOW_ON_BLUE},
    {"AskAlias", "\n" LIGHT_GREEN "Choose your alias to use: " YELLOW_ON_BLUE},
    {"AskSex", "\n" LIGHT_CYAN "What is your sex? (M)ale or (F)emale? " YELLOW_ON_BLUE},
    {"EnterName", "\n" LIGHT_GREEN "Please enter your full name: " YELLOW_ON_BLUE},
    {"EnterNameOrNew", "\n" ESCAPED_LIGHT_GREEN "Please enter your full name (or \"New\"): " YELLOW_ON_BLUE},
    {"EnterPassword", "\n" LIGHT_GREEN "Password: " YELLOW_ON_BLUE},
    {"InvalidPassword", "\n" LIGHT_RED "Invalid name or password!\a\n"},
    {"HaveTagged", "\n" LIGHT_MAGENTA "You have %u tagged files.\n"},
    {"Disconnect", "\n" WHITE "Disconnect"},
    {"YouSure", "\n" LIGHT_CYAN "Are you sure (Y/N)? "},
    {"UserFromCity", "\n" YELLOW "%s from %s"},
    {"MenuError", "\n" LIGHT_MAGENTA "Please select one of the choices presented.\n" PAUSE PAUSE},
    {"MessageHdr", "\f" CYAN_ON_BLUE DASH " " YELLOW_ON_BLUE "%s " CYAN_ON_BLUE RULE "%c"},
    {"MessageNumber", "%lu of %lu"},
    {"MessageNumber1", "%lu of %lu -%lu"},
    {"MessageNumber2", "%lu of %lu +%lu"},
    {"MessageNumber3", "%lu of %lu -%lu +%lu"},
    {"MessageDate", "%D %C %Z %H:%M"},
    {"MessageIsReply", "\n" WHITE "*** This is a reply to #%lu.\n"},
    {"MessageSeeAlso", "\n" WHITE "*** See also #%lu.\n"},
    {"MessageIsBoth", "\n" WHITE "*** This is a reply to #%lu.  *** See also #%lu.\n"},
    {"MessageFlags", WHITE_ON_BLUE "   Msg#: " RED_ON_BLUE "%-35.35s " WHITE_ON_BLUE "%-.35s" CLEAR_EOL "\n"},
    {"MessageFrom",
     WHITE_ON_BLUE "   From: " YELLOW_ON_BLUE "%-35.35s " WHITE_ON_BLUE "%-16.16s " WHITE_ON_BLUE "%-18.18s"},
    {"MessageTo",
     WHITE_ON_BLUE "     To: " YELLOW_ON_BLUE "%-35.35s " WHITE_ON_BLUE "%-16.16s " WHITE_ON_BLUE "%-18.18s"},
    {"MessageSubject", WHITE_ON_BLUE "Subject: " YELLOW_ON_BLUE "%s" CLEAR_EOL "\n"},
    {"MessageFile", WHITE_ON_BLUE "File(s): " YELLOW_ON_BLUE "%s" CLEAR_EOL "\n"},
    {"MessageText", CYAN "%s\n"},
    {"MessageQuote", WHITE "%s\n"},
    {"MessageKludge", CYAN "%s\n"},
    {"MessageOrigin", GREEN "%s\n"},
    {"MessageAreaHeader", "\n" WHITE "Area             Msgs   Description\n" RULE_15 "  " RULE_5 "  " RULE_55 "\n"},
    {"MessageAreaSeparator", WHITE RULE_15 "  " RULE_5 "  " RULE_55 "\n"},
    {"MessageAreaDescription1",
     YELLOW "Use your arrow keys or CTRL-X / CTRL-E to hilight an area, RETURN selects it.\n"},
    {"MessageAreaDescription2", YELLOW "Hit CTRL-V for next page, CTRL-Y for previous page, or X to exit."},
    {"MessageAreaCursor", INVERSE "%-15.15s" GREY},
    {"MessageAreaKey", LIGHT_MAGENTA "%-15.15s" GREY},
    {"MessageAreaList", LIGHT_MAGENTA "%-15.15s  " GREEN "%5ld  " CYAN "%.55s\n"},
    {"MessageAreaRequest", "\n" WHITE "Message area [Area, \"[\"=Prior, \"]\"=Next, \"?\"=List]: " YELLOW_ON_BLUE},
    {"MessageFlagRcv", "Rcv "},
    {"MessageFlagSnt", "Snt "},
    {"MessageFlagPvt", "Pvt "},
    {"MessageFlagCra", "Cra "},
    {"MessageFlagKS", "K/s "},
    {"MessageFlagLoc", "Loc "},
    {"MessageFlagHld", "Hld "},
    {"MessageFlagAtt", "Att "},
    {"MessageFlagFrq", "Frq "},
    {"MessageFlagTrs", "Trs "},
    {"EndOfMessages", "\n" LIGHT_MAGENTA "You have reached the end of these messages.\n" PAUSE PAUSE},
    {"ReadMenu", "\n" LIGHT_CYAN "(R)eply, (E)mail reply, (P)revious, (N)ext or e(X)it: "},
    {"EndReadMenu", "\n" LIGHT_CYAN "(P)revious message, (R)e-Read last message or e(X)it: "},
    {"NextMessage", "N"},
    {"ExitReadMessage", "X"},
    {"RereadMessage", "R"},
    {"PreviousMessage", "P"},
    {"ReplyMessage", "R"},
    {"EMailReplyMessage", "E"},
    {"MenuName", ""},
    {"ConferenceNotAvailable", "\n" LIGHT_RED "This Conference isn't available to you.\n"},
    {"StartWithMessage",
     "\n" LIGHT_CYAN "Enter message number to start with, F for the\nfirst message, L for the last, or ? for help"},
    {"NewMessages", ".\n(Just hit RETURN to start with new messages)"},
    {"TextFiles", ""},
    {"ForumName", "\f" LIGHT_GREEN "FORUM: %s\n"},
    {"ForumOperator", LIGHT_GREEN "Forum-Op: %s\n"},
    {"ForumTopic", LIGHT_GREEN "Forum Topic: %s\n\n"},
    {"MenuPath", ""},
    {"MoreQuestion", WHITE "More [Y,n,=]? " GREY},
    {"DeleteMoreQuestion", "\r                \r"},
    {"NonStop", "="},
    {"Quit", "N"},
    {"Continue", "Y"},
    {"NameNotFound", "\n" WHITE "Your name was not found in the system user file.\n\n" YELLOW "Name entered: %s\n"},
    {"FileAreaRequest", "\n" WHITE "File area [Area, \"[\"=Prior, \"]\"=Next, \"?\"=List]: " YELLOW_ON_BLUE},
    {"FileAreaHeader", "\n" WHITE "Area             Files  Description\n" WHITE RULE_15 "  " RULE_5 "  " RULE_55 "\n"},
    {"FileAreaList", LIGHT_MAGENTA "%-15.15s  " GREEN "%5ld  " CYAN "%.55s\n"},
    {"FileAreaNotAvailable", "\n" WHITE "That area doesn't exist\n"},
    {"FileAreaCursor", INVERSE "%-15.15s" GREY},
    {"FileAreaSeparator", WHITE RULE_15 "  " RULE_5 "  " RULE_55 "\n"},
    {"FileAreaDescription1", YELLOW "Use your arrow keys or CTRL-X / CTRL-E to hilight an area, RETURN selects it.\n"},
    {"FileAreaDescription2", YELLOW "Hit CTRL-V for next page, CTRL-Y for previous page, or X to exit."},
    {"FileAreaKey", LIGHT_MAGENTA "%-15.15s" GREY},
    {"FileNotFoundInArea", "\n" LIGHT_MAGENTA "File not found in this library\n" PAUSE PAUSE},
    {"FileDescription", YELLOW " %-12.12s %4ldK " LIGHT_GREEN "%2d/%02d/%02d %.50s\n"},
    {"FileDownloadName", "\n" WHITE "File(s) to download (#%d): "},
    {"DownloadFileName", YELLOW "(%d) " LIGHT_MAGENTA "%-12.12s " LIGHT_GREEN "(%02lu:%02lu, %lu bytes)"},
    {"NoFileHere", "\n" LIGHT_RED "I see no \"%s\" here.\n"},
    {"DisplayWhichFile", "\n" WHITE "Display which file? "},
    {"FileListHeader",
     WHITE " File Name    Size  Date     Description\n " RULE_12 " " RULE_5 " " RULE_8 " " RULE_50 "\n"},
    {"FileListSeparator", " " RULE_12 " " RULE_5 " " RULE_8 " " RULE_50 "\n"},
    {"FileListDescription1", YELLOW "Use your arrow keys or CTRL-X / CTRL-E to hilight a file, RETURN view details.\n"},
    {"FileListDescription2", YELLOW "Hit CTRL-V for next page, CTRL-Y for previous page, or X to exit."},
    {"FileListTagged", YELLOW "*%-12.12s*" LIGHT_MAGENTA "%4ldK " GREEN "%2d/%02d/%02d " CYAN "%.50s\n"},
    {"FileListNormal", YELLOW " %-12.12s " LIGHT_MAGENTA "%4ldK " GREEN "%2d/%02d/%02d " CYAN "%.50s\n"},
    {"ReaderFrom", CYAN "From:    " YELLOW "%-36.36s " WHITE "%-.33s\n"},
    {"ReaderTo", CYAN "To:      " YELLOW "%-36.36s " LIGHT_GREEN "Msg #%lu, %-.23s\n"},
    {"ReaderSubject", CYAN "Subject: " YELLOW "%-.70s\n\n"},
    {"ReaderFile", CYAN "File(s): " YELLOW "%-.70s\n"},
    {"ContinueAsNew", "\n" WHITE "Do you want to continue as a new user"},
    {"ReenterPassword", LIGHT_GREEN "Reenter your password for verify: " YELLOW_ON_BLUE},
    {"", LIGHT_MAGENTA "\nPasswords do not match. Try again.\n" PAUSE},
    {"AskAvatar", "\n" WHITE "Would you like AVATAR graphics"},
    {"AskColor", "\n" LIGHT_GREEN "Do you want color codes to be sent"},
    {"AskFullScreen", "\n" LIGHT_GREEN "Do you want to use the full-screen enhancements"},
    {"AskHotkey", "\n" LIGHT_CYAN "Would you like to use hotkeys"},
    {"AskIBMChars", "\n" WHITE "Use IBM-PC characters"},
    {"AskLines", "\n" YELLOW "How many lines does your display have (10-66, 24 recommended)? " YELLOW_ON_BLUE},
    {"AskPause", "\n" YELLOW "Do you want to pause after each screen page"},
    {"AskScreenClear", "\n" LIGHT_MAGENTA "Do you want screen clearing codes to be sent"},
    {"AskBirthDate", "\n" LIGHT_RED "Write your date of birth (mm-dd-yyyy): " YELLOW_ON_BLUE},
    {"AskMailCheck", "\n" LIGHT_CYAN "Would you like to check for mail at every logon"},
    {"AskFileCheck", "\n" YELLOW "Would you like to check for new files at every logon"},
    {"CurrentPassword", "\n" WHITE "Current password: "},
    {"WhyPassword", "\nA password is a single word (no spaces).\nIt must be 4 to %d letters (or numbers) long.\n\n"},
    {"WrongPassword", "\n" LIGHT_RED "Wrong password!\n"},
    {"FileProtocolList", "  " LIGHT_CYAN "%s ... " YELLOW "%s\n"},
    {"FileTaggedWarning",
     "\n" LIGHT_MAGENTA "You have %u files tagged for later download.\nDo you want to download these files now"},
    {"FileBytesWarning", "\n" LIGHT_MAGENTA "You don't have enough bytes to download these files.\n" PAUSE PAUSE},
    {"FileNoTimeWarning", "\n" LIGHT_MAGENTA "You don't have enough time to download these files.\n" PAUSE PAUSE},
    {"FileBeginDownload", LIGHT_GREEN "Beginning %s download of the file %s\n\n" LIGHT_GREEN "(Hit " LIGHT_CYAN
                                      "CTRL-X " LIGHT_GREEN "a few times to abort)\n"},
    {"FileBeginDownload2", LIGHT_GREEN "Beginning %s download of the file(s)\n\n" LIGHT_GREEN "(Hit " LIGHT_CYAN
                                       "CTRL-X " LIGHT_GREEN "a few times to abort)\n"},
    {"FileTaggedHeader", "\n" WHITE "You have tagged the following files:\n\n"},
    {"FileTaggedList", YELLOW "(%d) " LIGHT_MAGENTA "%-12.12s " YELLOW "in area " LIGHT_MAGENTA "%s " LIGHT_GREEN
                              "(%02lu:%02lu, %lu bytes)\n"},
    {"FileTaggedTotal", "\n" YELLOW "Total: " LIGHT_GREEN "%lu bytes " YELLOW "(%lu:%02lu)\n"},
    {"FileDownloadError", PAUSE "\n\n" LIGHT_MAGENTA "*** ERROR DOWNLOADING FILES ***\n" PAUSE PAUSE},
    {"FileDownloadComplete", PAUSE "\n\n" YELLOW "*** DOWNLOAD COMPLETE ***\n" PAUSE PAUSE},
    {"FileBuildList", "\n" WHITE "Building the list of files. Please wait... "},
    {"FileNoTagged", "\n" LIGHT_RED "No files are tagged.\n"},
    {"FileTagListed", "\r" CLEAR_EOL WHITE "Filename(s) to tag (#%d): "},
    {"FileListTagConfirm",
     "\r" CLEAR_EOL YELLOW "(%d) " LIGHT_MAGENTA "%-12.12s " LIGHT_GREEN "(%02lu:%02lu, %lu bytes)  "},
    {"FileListMoreQuestion", WHITE "More [Y,n,t,=]? " GREY},
    {"FileListDeleteMoreQuestion", "\r                  \r"},
    {"FileListTagKey", "T"},
    {"FileListNoFilesFound",
     "\n" LIGHT_MAGENTA "Sorry, no files are found to match your search/list parameters.\n" PAUSE PAUSE},
    {"FileListComment", "                             " CYAN "%.50s\n"},
    {"FileListNotFound", "\r" CLEAR_EOL LIGHT_RED "I see no \"%s\" here.  "},
    {"FileNameToDelete", "\n" LIGHT_CYAN "Enter file name to delete, or RETURN to exit: "},
    {"FileDeleted", "\n" LIGHT_MAGENTA "%s deleted from Library records...\n" PAUSE PAUSE},
    {"FileToDetag", "\n" WHITE "File number to detag [1-%d, or A)ll]: "},
    {"FileDetagged", "\n" YELLOW "File " LIGHT_MAGENTA "%s " YELLOW "detagged."},
    {"FileTagEmpty", "\n" YELLOW "File queue is now empty.\n"},
    {"FileToTag", "\n" WHITE "Filename(s) to tag (#%d): "},
    {"FileTagConfirm", YELLOW "(%d) " LIGHT_MAGENTA "%-12.12s " LIGHT_GREEN "(%02lu:%02lu, %lu bytes)"},
    {"FileNotFound", "\n" CLEAR_EOL LIGHT_RED "I see no \"%s\" here.\n"},
    {"OnlineTitle",
     "\f\n" WHITE "                    OnLine Users at %s\n" LIGHT_RED "                    " RULE_40 "\n\n"},
    {"OnlineHeader", LIGHT_GREEN "Name                       Line  Speed  Status               Location\n" GREEN RULE_25
                                 "  " RULE_4 " " RULE_6 "  " RULE_19 "  " RULE_18 "\n"},
    {"OnlineEntry", LIGHT_CYAN "%-25.25s   " WHITE "%2u   %-5lu  " YELLOW "%-19.19s  %-.18s\n"},
};
// Numbers start at 1, so the last enumerator equals the count of rows. This catches a row missing
// or added here, but not two rows in the wrong order, which would exchange their texts. The row
// with the empty keyword has to stay: it holds the place of its number, though no line of a
// language file can reach it.
static_assert(std::size(Texts) == static_cast<size_t>(TText::OnlineEntry));

}  // namespace

// Row i is text number i + 1. The rows live as long as the program, so the span may be kept.
std::span<const TBuiltInText> BuiltInTexts() { return Texts; }
