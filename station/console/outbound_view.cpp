#include "station/console/outbound_view.h"

#include "plyx/colors.h"
#include "station/console/screen.h"
#include "station/globals.h"
#include "station/line/call_queue.h"
#include "vesk_api/support/format.h"

namespace {

constexpr int NodeRows = OutboundArea.Bottom - OutboundArea.Top;
constexpr int EmptyNoticeRow = 4;

std::string TypeLetters(const TNodeQueue &node) {
  const auto letter = [](bool set, char name) { return set ? name : ' '; };
  return {letter(node.Normal, 'N'), letter(node.Crash, 'C'), letter(node.Direct, 'D'), letter(node.Hold, 'H'),
          letter(node.Immediate, 'I')};
}

std::string StatusText(const TNodeQueue &node, const EVENT &event) {
  if (event.MaxTry != 0 && node.Attempts >= event.MaxTry) return "Undialable (Attempts)";
  if (event.MaxFailed != 0 && node.Failed >= event.MaxFailed) return "Undialable (Failures)";
  if (IsCallable(node, event)) return node.Status;
  return TypeLetters(node) == TypeLetters({.Hold = true}) ? "Hold" : "Temporary Hold";
}

void ShowNodes() {
  ShowRow(OutboundArea, 0, plyx::Yellow, "Node               Try/Con  Type       Size     Status");
  const EVENT event = RunningEvent();
  const TNodeQueue &node = *Outbound;
  int row = 1;
  do {
    ShowRow(OutboundArea, row, plyx::LightCyan,
            Format("%-16.16s  %3d %3d   %s  %8lub    %s", Outbound->AddressText, node.Attempts, node.Failed,
                   TypeLetters(node), node.Bytes, StatusText(node, event)));
  } while (++row <= NodeRows && Outbound->NextNode());
}

}  // namespace

void RefreshOutbound() {
  if (!HasConsole()) return;
  Blank(OutboundArea);
  if (Outbound->FirstNode()) {
    ShowNodes();
  } else {
    ShowRow(OutboundArea, EmptyNoticeRow, plyx::Yellow, "                      Nothing in outbound area");
  }
  RefreshConsole();
}

void RebuildOutbound() {
  RebuildQueue();
  RefreshOutbound();
}
