// Showing a message to the caller: the one display of the mailbox, the areas, the search and the lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bbs/terminal/context.h"
#include "mailstore/mailstore.h"
#include "vesk_api/avatar.h"
#include "vesk_api/language_texts.h"

// The width at which a message is read for display.
inline constexpr int DisplayWidth = 79;
// The rows of the full-screen header after its title. Each is placed where it belongs: some are as wide as the screen
// of 80 columns, so that a wider terminal, or one that wraps only at the next character, would run on from them.
enum FullHeaderRow : int { HeaderFlagsRow = 2, HeaderFromRow, HeaderToRow, HeaderSubjectRow, HeaderRuleRow };
inline constexpr int FullHeaderRows = HeaderRuleRow;

inline constexpr char NotAvailableText[] = "\n" WHITE "That message isn't available.\n";
inline constexpr char RefusedReadingText[] = LIGHT_MAGENTA "Sorry, you can't read that message.\n" PAUSE PAUSE;

// Where a message is shown. In the mailbox an origin line says nothing about the sender; in the search the plain
// header is worded by the language.
enum class ViewedIn { Area, Search, Mailbox };

// %A am or pm, %B month, %C its name, %D day, %E hour of 12, %H hour, %M minute, %S second, %Y and %Z year.
std::string BuildDate(std::string_view format, const MDATE &date, const TLanguage &language);
// In the language's own format.
std::string MessageDate(const MDATE &date, const TLanguage &language);

// The loaded header with the names and addresses that the text gives in From and To kludges or its origin line. The
// writer chose those: they serve for display and for addressing a reply, and never decide who may see the message.
TMessageHeader ShownHeader(const TMailStore &base, ViewedIn place);

// An address as the caller reads it: none for the zero address of a message written here, and a FidoNet address
// without the point 0 that some bases give every address.
std::string_view ShownAddress(std::string_view address);

// What the rows of a full-screen header show. The addresses are shown as ShownAddress gives them.
struct TFullHeader {
  std::string_view Title;
  std::string Number;  // the language's MessageNumber text, filled in
  std::string Flags;
  std::string_view From;
  std::string_view FromAddress;
  MDATE Written;
  std::string_view To;
  std::string_view ToAddress;
  std::optional<MDATE> Arrived;  // none for a message that is being written
  TText SubjectWording = TText::MessageSubject;
  std::string_view Subject;
  std::string_view Hint;  // set in the rule below the header, when there is one
};

// Clears the screen, draws the header from its title row down, and leaves the cursor on the row below it.
void DrawFullHeader(const TSessionContext &caller, const TFullHeader &header);

// Shows the message that the base has loaded with Read(number, DisplayWidth). Whoever creates it has applied MaySee.
class TMessageViewer : TSessionContext {
 public:
  bool ShowKludges = false;
  bool QuotesFirst = false;  // a tear or origin line with a '>' in it is shown as a quote

  TMessageViewer(const TSessionContext &context, TMailStore &base, ViewedIn place)
      : TSessionContext(context), Msg(base), Place(place) {}

  // Header in the caller's layout, body in pages, reply links, and the last pause. Marks the caller's mail received.
  void Display(std::string_view title);
  // Plain header and body, without pauses or marking.
  void DisplayText();

  // The pieces, for lists. The body turns its pages below the header, and returns MoreQuestion's last count.
  void ShowFullHeader(std::string_view title);
  int ShowBody(int headerRows);

 private:
  std::string_view PlainWording(TText id) const;
  std::string FlagWords() const;
  std::string NumberText();
  void ShowPlainHeader(const TMessageHeader &header);
  bool ShowLine(std::string_view line);
  bool ShowReplyLinks();
  void ClearBody(int count, int headerRows);

  TMailStore &Msg;
  ViewedIn Place;
};
