// The texts of EMSI (FSC-0056) and of IEMSI, its login for people.
//
//   **EMSI_DAT  length  {field}{field}{[subfield][subfield]}...  CRC  CR
//
// Length and CRC are hexadecimal: four digits of CRC-16 for DAT, eight of CRC-32 for IEMSI's ICI and ISI. The CRC
// covers name, length and body. In the body a backslash and two digits stand for any byte, and a doubled backslash,
// closing brace or closing bracket for a single one.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view EmsiInquiry = "**EMSI_INQC816\r";
inline constexpr std::string_view EmsiRequest = "**EMSI_REQA77E\r";
inline constexpr std::string_view EmsiAck = "**EMSI_ACKA490\r**EMSI_ACKA490\r";
inline constexpr std::string_view EmsiNak = "**EMSI_NAKEEC3\r";
inline constexpr std::string_view IemsiRequest = "**EMSI_IRQ8E08\r";

// How this system names itself in both.
std::string EmsiMailerName();

// A field for each text, or one field with a subfield for each.
std::string EmsiFields(std::initializer_list<std::string_view> texts);
std::string EmsiSubfields(std::initializer_list<std::string_view> texts);

// The name, the length and the body: all that the CRC covers.
std::string EmsiPacketText(std::string_view name, std::string_view body);

// A received body, taken apart. Whatever it lacks is empty.
class TEmsiBody {
 public:
  explicit TEmsiBody(std::string_view body);

  std::string_view Field(size_t index) const;
  std::string_view Subfield(size_t index, size_t subfield) const;
  // The index of the field that holds the values of an extra such as "IDENT"; 0 when there is no such extra.
  size_t FindExtra(std::string_view name) const;

  // The body that this object was made from, with one field emptied.
  std::string Without(size_t index, std::string_view body) const;

 private:
  struct TField {
    std::string Text;
    std::vector<std::string> Subfields;
    size_t Start = 0;  // of its text in the body
    size_t End = 0;
  };

  static TField ReadField(std::string_view body, size_t start);

  std::vector<TField> Fields;
};
