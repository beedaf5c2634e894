// One line from an IRC server (RFC 1459), as words:
//
//   :nick!user@host COMMAND target :the text
//   0               1       2      3    4
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Borrows the line. Whatever the line lacks is an empty text.
class TIrcMessage {
 public:
  static constexpr char CtcpMark = '\x01';  // encloses a text that is meant for the client, not for its user

  explicit TIrcMessage(std::string_view line);

  std::string_view Word(size_t index) const { return index < Words.size() ? Words[index] : ""; }
  // Without the colon that begins the last parameter.
  std::string_view Bare(size_t index) const;
  // These words, each after a blank, as the caller reads them: without the colon that begins the last parameter, with
  // blanks for the CTCP marks, and without colour codes.
  std::string From(size_t first, size_t count = std::string::npos) const;

  std::string_view Sender() const { return Bare(0); }
  std::string_view UserAndHost() const { return Origin; }
  std::string_view Command() const { return Word(1); }

  bool IsCtcp() const { return Word(3).starts_with(':') && Bare(3).starts_with(CtcpMark); }
  std::string_view CtcpWord() const;

 private:
  std::vector<std::string_view> Words;
  size_t Trailing = std::string::npos;  // the word that begins the last parameter
  std::string_view Origin;
};
