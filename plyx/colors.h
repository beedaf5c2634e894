// PC attribute bytes: foreground in bits 0-2, intensity in bit 3, background in bits 4-6, blink in bit 7.
#pragma once

namespace plyx {

// The first eight can also be backgrounds. A colour alone is the attribute for that colour on black.
enum Color : int {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGray,
  DarkGray,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

constexpr int ForegroundBits = 0x07;
constexpr int IntensityBit = 0x08;
constexpr int BackgroundBits = 0x70;
constexpr int BlinkBit = 0x80;
constexpr int BackgroundShift = 4;

constexpr int attrib(int foreground, int background) { return foreground | background << BackgroundShift; }

constexpr int NormalAttr = attrib(LightGray, Black);
constexpr int ShadowAttr = attrib(DarkGray, Black);

// Exchanges the two colours; intensity and blink stay.
constexpr int revsattr(int attr) {
  return attrib((attr & BackgroundBits) >> BackgroundShift, attr & ForegroundBits) | (attr & (IntensityBit | BlinkBit));
}

// Every attribute that a window, menu or form stores passes through here. Colour terminals need no mapping.
constexpr int mapattr(int attr) { return attr; }

}  // namespace plyx
