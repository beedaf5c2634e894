// The menu commands of offline mail.
#include "bbs/offline/ascii.h"
#include "bbs/offline/bluewave.h"
#include "bbs/offline/point.h"
#include "bbs/offline/qwk.h"
#include "bbs/session/commands/commands.h"

namespace {

// Runs the offline mail commands on objects that live for one command, each built from the
// session's context. Nothing starts until CheckMailBox has succeeded.
constexpr std::string_view Status = "Offline reader";

template <typename Packet>
void Download(TBbs &bbs, std::string_view) {
  Packet packet(bbs.Context());
  // The order matters, and the first step that returns false ends the command, so a packet is
  // created only after the prescan has succeeded.
  if (packet.CheckMailBox() && packet.OfferWaiting() && packet.Prescan()) packet.Create();
}

template <void (TOffline::*Dialogue)()>
void Choose(TBbs &bbs, std::string_view) {
  TOffline offline(bbs.Context());
  if (offline.CheckMailBox()) (offline.*Dialogue)();
}

void UploadReplies(TBbs &bbs, std::string_view) {
  TBlueWave blueWave(bbs.Context());
  TQWK qwk(bbs.Context());
  TPoint point(bbs.Context());
  // One archive may hold replies in any of these formats, so Import tries them all in this order.
  // BlueWave only leads the upload; the array holds plain pointers, and the three objects outlive
  // the call.
  TOffline *const formats[] = {&blueWave, &qwk, &point};
  if (blueWave.CheckMailBox()) blueWave.Upload(formats);
}

constexpr TCommand Commands[] = {
    {MenuCommand::AsciiDownload, Download<TAscii>, Status},
    {MenuCommand::BlueWaveDownload, Download<TBlueWave>, Status},
    {MenuCommand::QwkDownload, Download<TQWK>, Status},
    {MenuCommand::PointDownload, Download<TPoint>, Status},
    {MenuCommand::TagAreas, Choose<&TOffline::ManageTagged>, Status},
    {MenuCommand::UntagAreas, Choose<&TOffline::RemoveArea>, Status},
    {MenuCommand::ViewTaggedAreas, Choose<&TOffline::Display>, Status},
    {MenuCommand::RestrictDate, Choose<&TOffline::RestrictDate>, Status},
    {MenuCommand::UploadReplies, UploadReplies, Status},
};

}  // namespace

TCommands OfflineCommands() { return Commands; }
