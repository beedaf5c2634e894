/*
 * Builds the list of areas to read, lets the sysop pick one and keeps the last-read numbers. A
 * scan opens the store of each area in turn, the special ones first, and sets its count against
 * the sysop's tag for that area. TScan keeps the rows between calls and scans again only while
 * DoRescan is set. The picked message area is looked up once more before it is handed out, since
 * its row may be out of date.
 */
#include "tools/reader/areas.h"

#include <algorithm>

#include "plyx/keyboard.h"
#include "plyx/output.h"
#include "tools/reader/popups.h"
#include "vesk_api/config.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

TReaderArea SpecialArea(SpecialBase base, const char *description) { return {AreaKeyOf(base), description, base}; }

std::vector<TReaderArea> SpecialAreas() {
  return {TReaderArea::NetMail(), SpecialArea(SpecialBase::EMail, "Personal E-Mail"),
          SpecialArea(SpecialBase::Bad, "Bad Messages"), SpecialArea(SpecialBase::Dupes, "Duplicate Messages")};
}

TReaderArea AreaOf(const MESSAGE &area, const TConfig &config) {
  return {area.Key.Str(), area.Display.Str(), std::nullopt, area.EchoTag.Str(), LocationOf(area, config)};
}

class TSysop : public TUser {
 public:
  explicit TSysop(const TConfig &config) : TUser(config.UsersFile), Found(GetData(config.Sysop, true)) {}

  // Reading moves MsgTag to this area's tag, so the number has to be taken before another area is
  // asked for.
  uint32_t LastRead(const TReaderArea &area) { return Found && MsgTag.Read(area.Key) ? MsgTag.LastRead : 0; }

  const bool Found;
};

}  // namespace

TReaderArea TReaderArea::NetMail() { return SpecialArea(SpecialBase::NetMail, "FidoNet E-Mail"); }

// A special area goes by its SpecialBase alone, and its Location stays unset.
std::unique_ptr<TMailStore> TReaderArea::Open(const TConfig &config) const {
  if (Special) return OpenMailStore(*Special, config);
  return Location.Storage == StoragePassthrough ? nullptr : OpenMailStore(Location);
}

// The smaller of the two numbers is subtracted because they are unsigned: with 50 messages and
// then 52 up to the last read, New is 0 instead of wrapping round.
void TReaderArea::Count(TMailStore &base, uint32_t lastRead) {
  Messages = base.Number();
  // Another line may add messages between the two questions.
  New = Messages - std::min(Messages, base.CountUpTo(lastRead));
}

bool TReaderArea::Is(const TReaderArea &other) const {
  return Special == other.Special && EqualsNoCase(Key, other.Key);
}

uint32_t LoadLastRead(const TConfig &config, const TReaderArea &area) { return TSysop(config).LastRead(area); }

// Without a sysop record there is nowhere to keep the number, which counts as success. Otherwise
// both the tag and the user record must be written.
bool StoreLastRead(const TConfig &config, const TReaderArea &area, uint32_t number) {
  TSysop sysop(config);
  if (!sysop.Found) return true;
  TMsgTag &tag = sysop.MsgTag;
  // An area read for the first time has no tag yet, so one is added for the update below to fill.
  if (!tag.Read(area.Key)) {
    tag.New();
    tag.Area = area.Key;
    tag.Add();
  }
  tag.LastRead = number;
  return tag.Update() && sysop.Update();
}

std::optional<TReaderArea> TScan::Choose(const TReaderArea &current) {
  const TListWindow window(" Area List ", " Key             Msgs.    New  Description                               ");
  // The marker goes before the count starts, so one that is made during the count brings about
  // another.
  if (const std::string marker = JoinPath(Cfg.SystemPath, RecountMarker); FileExists(marker)) {
    RemoveFile(marker);
    DoRescan = true;
  }
  // A scan that was cut short leaves DoRescan set: the sysop picks from the rows counted so far,
  // and the next call starts over.
  if (DoRescan) DoRescan = !CScanDlg();

  // When the current area is not in the list, `start` equals the size of the list.
  const size_t start = std::ranges::find_if(List, std::bind_front(&TReaderArea::Is, &current)) - List.begin();
  const auto row = window.Pick(List.size(), start, [&](size_t index) {
    const TReaderArea &area = List[index];
    return Format(" %-15.15s %5lu  %5lu  %-41.41s ", area.Key, area.Messages, area.New, area.Description);
  });
  if (!row) return std::nullopt;
  const TReaderArea &chosen = List[*row];
  if (chosen.Special) return chosen;
  if (TMsgData data(Cfg.SystemPath); data.Read(chosen.Key)) return AreaOf(data, Cfg);
  // It has been deleted since it was counted, and opening its base would make the files again.
  DoRescan = true;
  // With this storage Open returns null, so no base is touched.
  return TReaderArea{.Key = chosen.Key, .Description = chosen.Description, .Location = {StoragePassthrough}};
}

// The whole row is replaced, not just its counts. An area that is not listed changes nothing.
void TScan::Update(const TReaderArea &area) {
  std::ranges::replace_if(
      List, [&](const TReaderArea &row) { return row.Is(area); }, area);
}

bool TScan::CScanDlg() {
  constexpr TOutline ProgressOutline{11, 19, 13, 61};
  constexpr TWindowLook ProgressLook{plyx::LightRed, plyx::Yellow};

  List.clear();
  TSysop sysop(Cfg);
  // An area that keeps no messages gets no row.
  const auto count = [&](TReaderArea area) {
    const auto base = area.Open(Cfg);
    if (!base) return;
    area.Count(*base, sysop.LastRead(area));
    List.push_back(std::move(area));
  };
  std::ranges::for_each(SpecialAreas(), count);

  const TDialogWindow progress(ProgressOutline, {}, ProgressLook);
  TMsgData data(Cfg.SystemPath);
  for (bool found = data.First(); found; found = data.Next()) {
    // A closed keyboard ends the scan just as Esc does. Any other key is read and dropped.
    if (plyx::kbclosed() || (plyx::kbmhit() && plyx::getxch() == plyx::KeyEsc)) return false;
    plyx::wclear();
    plyx::wcenters(0, ProgressLook.Attr, Format("%.41s", data.Display));
    plyx::videoupdate();
    if (data.Storage != StorageUsenet) count(AreaOf(data, Cfg));
  }
  return true;
}
