/*
 * Turns the text of a TIC file into the fields of TTicFile and back. Parse feeds each line to
 * TakeLineInto, which drops keywords it does not know, so Text writes out only what the fields
 * hold.
 */
#include "station/mail/tic_file.h"

#include "common/version.h"
#include "vesk_api/address.h"
#include "vesk_api/filebase.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t LongestLine = 2047;

void TakeLineInto(TTicFile &tic, std::string_view line) {
  const std::string keyword = ToLower(TakeWord(line));
  // Taken before the next word is cut off: "Desc New tools" gives the rest "New tools" and the
  // word "New". Descriptions and paths keep the rest, the other keywords just the word.
  const std::string_view rest = TrimLeft(line);
  const std::string_view word = TakeWord(line);
  if (word.empty()) return;

  // Of a repeated keyword the last value stays, while Desc, Path and Seenby lines add up.
  if (keyword == "area") tic.Area = ToUpper(word);
  if (keyword == "file") tic.File = ToLower(word);
  if (keyword == "replace" || keyword == "replaces") tic.Replaces = ToLower(word);
  if (keyword == "pw") tic.Pw = ToUpper(word);
  if (keyword == "size") tic.Size = LeadingNumber(word);
  if (keyword == "crc") tic.Crc = LeadingNumber(word, 16);
  if (keyword == "from") tic.From = ParseAddress(word);
  if (keyword == "origin") tic.Origin = ParseAddress(word);
  if (keyword == "desc" || keyword == "ldesc") tic.Desc.emplace_back(rest);
  if (keyword == "path") tic.Path.emplace_back(rest);
  if (keyword == "seenby") tic.SeenBy.emplace_back(word);
}

bool IsSafeName(std::string_view name) {
  // A longer name would not fit the name field of a file base entry.
  return IsPlainFileName(name) && !Contains(name, '!') && name.size() <= decltype(TFileEntry::Name)::MaxLength;
}

}  // namespace

TTicFile TTicFile::Parse(std::string_view text) {
  TTicFile tic;
  for (const std::string_view line : SplitWords(text, "\r\n\x1A")) TakeLineInto(tic, line.substr(0, LongestLine));
  return tic;
}

std::string TTicFile::Text() const {
  std::string text =
      Format("Area %s\nOrigin %s\nFrom %s\nFile %s\n", Area, AddressText(Origin), AddressText(From), File);
  if (!Replaces.empty()) text += Format("Replaces %s\n", Replaces);
  text += Format("Desc %s\nCRC %08lX\nCreated by %s v%s\n", Title(), Crc, SystemProductName, SystemVersion);
  if (Size != 0) text += Format("Size %lu\n", Size);
  // Starts at the second line, so a description of three lines gives one Desc and two Ldesc lines.
  for (size_t line = 1; line < Desc.size(); line++) text += Format("Ldesc %s\n", Desc[line]);
  for (const std::string &step : Path) text += Format("Path %s\n", step);
  for (const std::string &address : SeenBy) text += Format("Seenby %s\n", address);
  return text + Format("Pw %s\n", Pw);
}

// Replaces is optional, so an empty one passes.
bool TTicFile::NamesAreSafe() const { return IsSafeName(File) && (Replaces.empty() || IsSafeName(Replaces)); }
