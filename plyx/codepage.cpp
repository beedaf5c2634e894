#include "plyx/codepage.h"

#include <string_view>

namespace plyx {
namespace {

constexpr uint8_t House = 0x7F;
constexpr uint8_t UpperHalf = 0x80;

constexpr std::u32string_view ControlPictures = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::string_view PlainControlPictures = " oo*****#o#mfdd*><|!PS_|^v><L-^v";
static_assert(ControlPictures.size() == ' ' && PlainControlPictures.size() == ' ');

constexpr std::u32string_view UpperPictures =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
constexpr std::string_view PlainUpperPictures =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--%%!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####"
    "aBGpSsutFTOd8fen=+><()/~o..vn2# ";
static_assert(UpperPictures.size() == UpperHalf && PlainUpperPictures.size() == UpperHalf);

}  // namespace

char32_t tounicode(uint8_t ch) {
  if (ch < ' ') return ControlPictures[ch];
  if (ch >= UpperHalf) return UpperPictures[ch - UpperHalf];
  return ch == House ? U'⌂' : ch;
}

std::optional<uint8_t> fromunicode(char32_t character) {
  const size_t index = UpperPictures.find(character);
  if (index == std::u32string_view::npos) return std::nullopt;
  return static_cast<uint8_t>(UpperHalf + index);
}

char toplain(uint8_t ch) {
  if (ch < ' ') return PlainControlPictures[ch];
  if (ch >= UpperHalf) return PlainUpperPictures[ch - UpperHalf];
  return ch == House ? '^' : static_cast<char>(ch);
}

}  // namespace plyx
