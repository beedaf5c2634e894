// The console's frame, and the pacing of its refreshes.
#pragma once

#include <string_view>

#include "station/console/pane.h"
#include "vesk_api/support/clock.h"
#include "widgets/widgets.h"

inline constexpr TArea LogArea{2, 1, 11, 47};
inline constexpr TArea ModemArea{2, 49, 11, 78};
inline constexpr TArea OutboundArea{13, 1, 20, 78};  // also the remote system, and the mail-processing list
inline constexpr TArea StatusArea{22, 1, 23, 78};

// Takes over the terminal and, unless `Daemon`, draws the frame.
void DisplayScreen();
void DrawFrame();
// The top row: the main address and the product. Drawn anew when the addresses may have changed.
void DrawHeading();

// Whether there is a screen to draw the station's own windows on.
bool HasConsole();

void Blank(const TArea &area);
// One row of an area, from its second column and cut at its edge. The text may be a stranger's.
void ShowRow(const TArea &area, int line, int attr, std::string_view text);

// Brings the terminal up to date, but at most 20 times a second: what is put off waits for the next call or sleep.
void RefreshConsole();
// Sleeps until a key is waiting (true), `descriptor` is readable or the deadline passes. May end early.
bool WaitForKey(TDeadline deadline, int descriptor);

// The system's clock while it lives. It makes up for a refresh that was put off, wherever the program sleeps next.
class TConsoleClock : public TClock {
 public:
  TConsoleClock() { UseClock(this); }
  ~TConsoleClock() override { UseClock(nullptr); }

  int Poll(std::span<pollfd> descriptors, int milliseconds) override;
};
