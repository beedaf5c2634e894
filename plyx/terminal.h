// What the kit needs of a terminal. Programs never deal with it; tests put a fake in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "plyx/video.h"
#include "vesk_api/support/clock.h"

namespace plyx {

class TTerminal {
 public:
  virtual ~TTerminal() = default;

  // Takes cells of one row. They appear at the next Show.
  virtual void Draw(int row, int col, std::span<const Cell> cells) = 0;
  virtual void Show(int cursorRow, int cursorCol, bool cursorVisible) = 0;
  // True once after the picture was spoilt (by a resize, or another program's output): every cell must be drawn again.
  virtual bool TakeDamage() = 0;

  // The next typed byte, which stays there until Skip. A deadline of 0 does not wait.
  virtual std::optional<uint8_t> Peek(TDeadline deadline) = 0;
  virtual void Skip() = 0;
  // Sleeps until something is typed or `descriptor` (unless negative) is readable. A signal ends it too.
  virtual void Sleep(TDeadline deadline, int descriptor) = 0;
  // Nothing more will ever be typed.
  virtual bool Lost() const = 0;
  virtual bool SendsUtf8() const = 0;
};

// The terminal on standard input and output; null when ncurses cannot drive it.
std::unique_ptr<TTerminal> opencurses();

// The terminal in use between videoinit and closevideo, else null.
TTerminal *activeterminal();

}  // namespace plyx
