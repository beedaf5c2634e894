/*
 * Talks to a server line by line, keeping the latest reply in LastLine for the caller to look
 * into. Send checks the carrier before a command goes out, and the two readers of replies drop the
 * connection when no proper answer comes. Messages travel with leading dots doubled, which
 * SendMessage adds and ReceiveMessage takes off.
 */
#include "mailstore/server_link.h"

#include <algorithm>

#include "vesk_api/support/text.h"

namespace {

// Sizes count what the lines take in memory. A message above the first is read to its end and thrown away, so that it
// does not stand in the way of the others; one above the second is taken to have no end.
constexpr size_t LargestMessage = size_t{128} << 20;
constexpr size_t EndlessMessage = 16 * LargestMessage;
// Counted for each line, so that even empty lines reach the limits: 2097152 of them fill
// LargestMessage.
constexpr size_t LineOverhead = 64;
constexpr int64_t MessageTime = Seconds(3600);

}  // namespace

TServerLink::TServerLink(std::function<bool()> abandoned) : Reader(Channel, LargestMessage) {
  Channel.Abandoned = std::move(abandoned);
}

bool TServerLink::Connect(std::string_view host, uint16_t port) {
  Drop();
  LastLine.clear();
  Connected = Channel.ConnectServer(host, port);
  return Connected;
}

void TServerLink::Drop() {
  Channel.ClosePort();
  Reader.Reset();
  Connected = false;
}

bool TServerLink::Send(std::string_view command) {
  LastLine.clear();
  if (Connected && !Channel.Carrier()) Drop();
  return Connected && SendCommand(Channel, command);
}

uint16_t TServerLink::GetResponse() {
  TReply reply = Connected ? Reader.ReadReply() : TReply();
  if (reply.Code == 0) Drop();
  LastLine = std::move(reply.Line);
  return reply.Code;
}

bool TServerLink::GetStatus() {
  LastLine = Connected ? Reader.ReadLine().value_or("") : "";
  if (!LastLine.starts_with('+') && !LastLine.starts_with('-')) Drop();
  return LastLine.starts_with('+');
}

uint32_t TServerLink::NumberInReply(size_t word) const {
  const auto words = SplitWords(LastLine);
  return word < words.size() ? ParseNumber(words[word]).value_or(0) : 0;
}

std::optional<TWireLines> TServerLink::ReceiveMessage() {
  const TDeadline deadline = TimerSet(MessageTime);
  TWireLines lines;
  for (size_t size = 0; size < EndlessMessage && !TimeUp(deadline);) {
    std::optional<std::string> line = Reader.ReadLine();
    if (!line) break;
    // The end is looked for before a dot is taken off, so a sent ".." becomes the text line "."
    // and ends nothing.
    if (*line == ".") return size <= LargestMessage ? std::optional(std::move(lines)) : std::nullopt;
    if (line->starts_with('.')) line->erase(0, 1);
    // Grows even when the line is not kept, so the test at the end knows that lines are missing.
    size += line->size() + LineOverhead;
    if (size <= LargestMessage) lines.push_back(std::move(*line));
  }
  Drop();
  return std::nullopt;
}

uint16_t TServerLink::SendMessage(const TWireLines &lines) {
  std::string text;
  for (std::string line : lines) {
    // A line break inside a line would split it in two on the way.
    std::ranges::replace_if(
        line, [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    text.append(line.starts_with('.') ? "." : "").append(line).append("\r\n");
  }
  Channel.SendBytes(text.append(".\r\n"));
  return GetResponse();
}
