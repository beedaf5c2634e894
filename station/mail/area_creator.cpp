#include "station/mail/area_creator.h"

#include <algorithm>

#include "mailstore/hudson_format.h"
#include "station/mail/areas_bbs.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t ShortNameLength = 8;
constexpr uint16_t NewMaxDays = 14;
constexpr uint16_t NewMaxMessages = 200;

// The tag has to fit its record, and to be one word in echotoss.log and AREAS.BBS.
bool IsUsableTag(std::string_view tag) {
  return !tag.empty() && tag.size() <= decltype(MESSAGE::EchoTag)::MaxLength && !Contains(tag, ' ') &&
         !HasControls(tag);
}

std::string ShortName(std::string_view tag) {
  std::string name = ToLower(tag.substr(0, ShortNameLength));
  std::ranges::replace_if(
      name, [](char c) { return !IsLetterOrDigit(c) && c != '-'; }, '_');
  if (name.size() > 1 && name.ends_with('_')) name.pop_back();
  return name;
}

}  // namespace

bool TAreaCreator::Create(std::string_view tag, const ADDR &sender) {
  if (!IsUsableTag(tag) || !MayCreate(tag, sender)) return false;
  const auto base = NewBase(tag);
  if (!base || !AddRecord(tag, *base)) {
    Run.Note("!Cannot create area %s", tag);
    return false;
  }

  const std::string senderText = AddressNumbers(sender);
  EchoLink.Load(tag);
  EchoLink.AddString(senderText);
  if (!EchoLink.Save()) Run.Note("!Cannot save the links of %s", tag);
  Run.Note("*Created area [%s] %s from %s", Areas.Key, tag, senderText);
  return true;
}

bool TAreaCreator::MayCreate(std::string_view tag, const ADDR &sender) {
  if (!FindNode(Nodes, sender, Cfg) || !Nodes.NewEchoMail) return false;
  const auto filter = SplitWords(Nodes.AreasFilter);
  return filter.empty() || std::ranges::any_of(filter, [&](auto word) { return ContainsNoCase(tag, word); });
}

TAreaCreator::TTaken TAreaCreator::FindTaken() {
  TTaken taken;
  for (const std::string &name : ListDirectory(Cfg.NewAreasPath)) {
    taken.Names.insert(ToLower(name.substr(0, name.find('.'))));
  }

  const auto home = FileInfo(JoinPath(Cfg.NewAreasPath, "."));
  const auto note = [&](const TBaseLocation &base) {
    if (HasBoards(base.Storage)) taken.Boards.insert(base.Board);
    const std::string path = TConfig::AdjustPath(base.Path);
    const auto directory = FileInfo(JoinPath(DirectoryOf(path), "."));
    if (home && directory && directory->SameFile(*home)) taken.Names.insert(ToLower(FileNameOf(path)));
  };
  for (const SpecialBase base : {SpecialBase::NetMail, SpecialBase::EMail, SpecialBase::Bad, SpecialBase::Dupes}) {
    note(LocationOf(base, Cfg));
  }
  for (const TAreasBbsEntry &entry : ReadAreasBbs(Cfg)) note(entry.Base);
  for (bool found = Areas.First(); found; found = Areas.Next()) note(LocationOf(Areas, Cfg));
  return taken;
}

std::optional<TBaseLocation> TAreaCreator::NewBase(std::string_view tag) {
  const uint16_t storage = Cfg.NewAreasBase;
  const TStorageFormat *format = FindStorageFormat(storage);
  if (format != nullptr && !format->CanCreate) return {};
  const bool boards = format != nullptr && format->HasBoards;
  if (!BuildPath(boards ? Cfg.HudsonBase : Cfg.NewAreasPath)) return {};
  if (!Taken) Taken = FindTaken();
  if (boards) return NewBoard();

  const std::string stem = ShortName(tag);
  std::string name = stem;
  for (unsigned number = 1; !Taken->Names.insert(name).second; number++) name = Format("%s%u", stem, number);

  TBaseLocation base{storage, JoinPath(Cfg.NewAreasPath, name)};
  if ((format != nullptr && format->IsDirectory && !BuildPath(base.Path)) || !OpenMailStore(base)) return {};
  return base;
}

std::optional<TBaseLocation> TAreaCreator::NewBoard() {
  for (uint16_t board = 1; board <= HudsonBoards; board++) {
    TBaseLocation base{StorageHudson, Cfg.HudsonBase.Str(), board};
    if (Taken->Boards.insert(board).second && OpenMailStore(base)->Number() == 0) return base;
  }
  return {};
}

// The last character counts through the digits and the ':' behind them; after that a longer number takes its place.
std::string TAreaCreator::FreeKey(std::string_view tag) {
  constexpr size_t KeyLength = decltype(MESSAGE::Key)::MaxLength;
  constexpr std::string_view LastCharacters = "0123456789:";

  std::string key(tag.substr(0, KeyLength));
  for (size_t tries = 0; tries <= LastCharacters.size(); tries++) {
    if (!Areas.HasKey(key)) return key;
    key.back() = IsDigit(key.back()) ? static_cast<char>(key.back() + 1) : '0';
  }
  for (unsigned number = 10;; number++) {
    const std::string digits = std::to_string(number);
    key.replace(key.size() - std::min(key.size(), digits.size()), key.npos, digits);
    if (!Areas.HasKey(key)) return key;
  }
}

bool TAreaCreator::AddRecord(std::string_view tag, const TBaseLocation &base) {
  const std::string key = FreeKey(tag);
  Areas.New();
  Areas.Key = key;
  Areas.Display = Format("New area %s", tag);
  Areas.Storage = base.Storage;
  Areas.Path = base.Path;
  Areas.Board = base.Board;
  Areas.Level = Cfg.NewAreasLevel;
  Areas.AccessFlags = Cfg.NewAreasFlags;
  Areas.DenyFlags = Cfg.NewAreasDenyFlags;
  Areas.WriteLevel = Cfg.NewAreasWriteLevel;
  Areas.WriteFlags = Cfg.NewAreasWriteFlags;
  Areas.WriteDenyFlags = Cfg.NewAreasWriteDenyFlags;
  Areas.EchoTag = tag;
  Areas.EchoMail = true;
  Areas.MaxDays = NewMaxDays;
  Areas.MaxMessages = NewMaxMessages;
  return Areas.Add();
}
