// Key codes. A plain key is its code page 437 byte, an extended key its PC scan code shifted left by eight bits.
#pragma once

#include <cstdint>

namespace plyx {

constexpr int KeyBackspace = 8;
constexpr int KeyTab = 9;
constexpr int KeyEnter = 13;
constexpr int KeyEsc = 27;
constexpr int KeyRubout = 127;  // what most terminals send for Backspace

constexpr int KeyShiftTab = 0x0F00;
constexpr int KeyF1 = 0x3B00;
constexpr int KeyHome = 0x4700;
constexpr int KeyUp = 0x4800;
constexpr int KeyPageUp = 0x4900;
constexpr int KeyLeft = 0x4B00;
constexpr int KeyRight = 0x4D00;
constexpr int KeyEnd = 0x4F00;
constexpr int KeyDown = 0x5000;
constexpr int KeyPageDown = 0x5100;
constexpr int KeyInsert = 0x5200;
constexpr int KeyDelete = 0x5300;
constexpr int KeyCtrlLeft = 0x7300;
constexpr int KeyCtrlRight = 0x7400;
constexpr int KeyCtrlEnd = 0x7500;
constexpr int KeyCtrlHome = 0x7700;

// Codes that carry both a scan code and a character. No terminal gives them, but they can be pushed with kbput.
constexpr int ScanEsc = 0x011B;
constexpr int ScanBackspace = 0x0E08;
constexpr int ScanCtrlBackspace = 0x0E7F;
constexpr int ScanTab = 0x0F09;
constexpr int ScanCtrlR = 0x1312;
constexpr int ScanCtrlT = 0x1414;
constexpr int ScanCtrlY = 0x1519;
constexpr int ScanCtrlU = 0x1615;
constexpr int ScanCtrlEnter = 0x1C0A;
constexpr int ScanEnter = 0x1C0D;
constexpr int ScanPeriod = 0x342E;
constexpr int ScanKeypadPeriod = 0x532E;

// The codes of a letter (either case) held with Ctrl or Alt: `case altkey('X'):`.
constexpr int ctrlkey(char letter) { return letter & 0x1F; }
constexpr int altkey(char letter) {
  constexpr uint8_t ScanCodes[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                   0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  return ScanCodes[ctrlkey(letter) - 1] << 8;
}

// The character of a key; 0 for an extended key.
constexpr char keychar(int key) { return static_cast<char>(key & 0xFF); }

// Whether the key types a character of a text.
constexpr bool isprintkey(int key) { return key >= ' ' && key <= 0xFF && key != KeyRubout; }

}  // namespace plyx
