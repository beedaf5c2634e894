// A pseudo-terminal has no DTR and no carrier detect. A program that plays the modem on one may supply both through
// a local stream socket named like the device plus ".lines". Each byte reports one line's new state:
//
//   terminal -> modem   'D' DTR on       'd' DTR off       closing the socket drops DTR
//   modem -> terminal   'C' carrier on   'c' carrier off   closing the socket drops the carrier
//
// Both lines are off on a new connection.
#pragma once

#include <string>
#include <string_view>

#include "vesk_api/support/file.h"

enum class LineSignal : char { DtrOn = 'D', DtrOff = 'd', CarrierOn = 'C', CarrierOff = 'c' };

std::string SideChannelPath(std::string_view device);

// Each gives a non-blocking socket, closed on failure.
[[nodiscard]] TDescriptor ListenForSideChannel(std::string_view device);
[[nodiscard]] TDescriptor ConnectSideChannel(std::string_view device);

void SendSignal(int socket, LineSignal signal);

// Appends the signals that have arrived. False once the other end has closed.
[[nodiscard]] bool ReceiveSignals(int socket, std::string &signals);
