// FidoNet packets written out by hand, without our own packet code:
//
//   PacketHeaderBytes("2:100/2", "2:100/1") + TPackedMessage{.Text = "AREA:TEST\rHello\r"}.Bytes() + PacketEnd
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A type 2+ header dated 24 March 1997, 10:20:30.
std::string PacketHeaderBytes(std::string_view from, std::string_view to, std::string_view password = {});

struct TPackedMessage {
  std::string FromAddress = "100/2";  // only the net and the node are stored
  std::string ToAddress = "100/1";
  uint16_t Attribute = 0;
  std::string Date = "24 Mar 97  10:20:30";
  std::string To = "All";
  std::string From = "Ann Sender";
  std::string Subject = "Hello";
  std::string Text = "Text\r";

  std::string Bytes() const;
};

inline const std::string PacketEnd(2, '\0');
