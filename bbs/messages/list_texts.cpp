/*
 * Prints the heading, rows and key help that several lists share, straight to the terminal and
 * without keeping anything between calls.
 */
#include "bbs/messages/list_texts.h"

void ShowFoundHeading(TEmbedded &terminal) {
  // The lines printed after the form feed must number FoundHeadingRows, from which ListMatches
  // starts counting its page.
  terminal.Printf("\f" LIGHT_GREEN
                  "    #  From                    To                     Subject\n"
                  "-----  ----------------------  ---------------------  -----------------------\n");
}

void ShowFoundRow(TEmbedded &terminal, TMailStore &base) {
  // Names and subject are cut as well as padded: 5 + 22 + 21 + 23 and three gaps of 2 make 77
  // columns for a number of up to five digits.
  terminal.Printf(YELLOW "%5ld  " LIGHT_GREEN "%-22.22s  %-21.21s  %-.23s\n", base.UidToMsgn(base.Id), base.From,
                  base.To, base.Subject);
}

void ShowPickListKeys(TEmbedded &terminal, std::string_view entry, std::string_view verb) {
  terminal.Printf(LIGHT_GREEN "Hit " LIGHT_CYAN "CTRL-V " LIGHT_GREEN "for next page, ");
  terminal.Printf(LIGHT_CYAN "CTRL-Y " LIGHT_GREEN "for previous page, ");
  terminal.Printf(LIGHT_CYAN "? " LIGHT_GREEN "for help, or " LIGHT_CYAN "X " LIGHT_GREEN "to exit.\n");
  terminal.Printf(LIGHT_GREEN "To highlight %s, use your " LIGHT_CYAN "arrow keys" LIGHT_GREEN ", ", entry);
  terminal.Printf(LIGHT_CYAN "RETURN " LIGHT_GREEN "%s it.", verb);
}
