// The line's state machine. Its usual round is
//
//   START -> INIT <-> WAITOK -> IDLE -> ANSWER or DIAL -> the call -> RESET -> INIT
//
// and while the port cannot be opened it rests in INIT.
#pragma once

#include <memory>
#include <string>

#include "station/line/modem.h"

enum LineState : uint16_t {
  STATUS_START,
  STATUS_INIT,    // the next initialisation string is due
  STATUS_WAITOK,  // and has been sent
  STATUS_IDLE,
  STATUS_ANSWER,  // waiting for CONNECT
  STATUS_RESET,   // the port is to be opened anew
  STATUS_DIAL,    // waiting for CONNECT
};

inline std::unique_ptr<TModem> Modem;  // from the first step on
inline LineState Status = STATUS_START;
inline size_t Current = 0;       // the initialisation string in turn
inline TDeadline TimeOut = 0;    // of the state
inline TDeadline CallDelay = 0;  // the earliest next call; 0 until it is first set
inline std::string PollNode;     // the address or number dialled last
inline unsigned Unanswered = 0;  // initialisation strings in a row that the modem has left without OK

// One step. A call that connects runs to its end inside it.
void ModemTimer();
// When the next step has something to do even though the modem says nothing.
TDeadline NextModemStep();

// False when nothing was dialled; the state is then unchanged.
[[nodiscard]] bool Dial(std::string_view target, UnknownAddress unknown);
void AnswerNow();
// Holds the next call back for as long as the running event says, and by a random part of that again.
void ArmCallDelay();
// Replaces the driver by one made from the configuration, and initialises the modem anew.
void RenewModem();
// Hangs up and closes the port. The next step would be the first again.
void ReleaseModem();
