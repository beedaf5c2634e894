// The answering side: tells a person, and the person's terminal, from a mailer and from a PPP dialler.
#include <utility>

#include "bbs/mailer/detect.h"
#include "bbs/mailer/emsi_packet.h"
#include "bbs/mailer/hello.h"
#include "vesk_api/config.h"
#include "vesk_api/events.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int64_t LongestExtension = Seconds(120);  // after this nothing that the caller sends prolongs a pass

constexpr char Escape = '\033';
constexpr char PppFlag = '~';
constexpr std::string_view RipQuery = "\033[!";
// An AVATAR terminal draws eleven blanks for this, and then reports its cursor in column 12.
constexpr std::string_view CursorProbe = "\r\x19 \x0B\033[6n";
constexpr int AvatarColumn = 12;

// Finds "RIPSCRIP" and the five digits that begin its version.
class TRipReply {
 public:
  bool CompletedBy(char byte) {
    if (Seen.size() == Length) Seen.clear();
    if (Seen.size() < Name.size() ? byte == Name[Seen.size()] : IsDigit(byte)) {
      Seen += byte;
    } else {
      Seen.clear();
    }
    return Seen.size() == Length;
  }
  bool HasVersion() const { return !Seen.ends_with("00000"); }

 private:
  static constexpr std::string_view Name = "RIPSCRIP";
  static constexpr size_t Length = Name.size() + 5;

  std::string Seen;
};

// Reads the "row;columnR" that follows ESC [.
class TCursorReport {
 public:
  void Begin() { Text = ""; }

  // The column when the byte completes a report, and else 0.
  int64_t Take(char byte) {
    if (!Text) return 0;
    if ((IsDigit(byte) || byte == ';') && Text->size() < Longest) {
      *Text += byte;
      return 0;
    }
    const std::string report = *std::exchange(Text, std::nullopt);
    return byte == 'R' && Contains(report, ';') ? LeadingNumber(report.substr(report.find(';') + 1)) : 0;
  }

 private:
  static constexpr size_t Longest = 9;

  std::optional<std::string> Text;
};

bool IsMailOnlyNow(const TConfig &config) {
  const std::optional<EVENT> event = RunningEvent(config.EventsFile);
  return event && event->MailOnly;
}

}  // namespace

// Listens in passes, with a block of probes after each, until a pass has settled who is calling.
class TDetect::TSensor {
 public:
  explicit TSensor(TDetect &call) : Call(call), Cfg(*call.Cfg) {}

  void Run() {
    if (!DetectsAnsi) Call.Ansi = Cfg.AnsiAtLogon == LogonAnsiYes;
    if (!DetectsAvatar) Call.Avatar = Cfg.UseAvatar == PreferenceYes;
    Call.Remote = MailOnly ? Nothing : Human;
    // A mailer may wait for this before it says anything. The blanks take it off a person's screen again.
    if (Cfg.Emsi) Call.Send(Format("%s%s\r", EmsiRequest, std::string(EmsiRequest.size() - 1, ' ')));

    for (int pass = 0; pass < Passes; ++pass) {
      Listen();
      if (Over || Call.AbortSession()) return;
      if (Settled) break;
      SendProbes();
    }
    if (!MailOnly) Call.Send("\r\n\r\n");
  }

 private:
  void Listen() {
    Timer = TimerSet(PassLength);
    while (!Over) {
      if (Settled && MailOnly) {
        SendMailOnlyText();
        Settled = false;
      }
      const int byte = Call.ReadBefore(Timer);
      if (byte == NoByte) return;
      Recognise(char(byte));
    }
  }

  void RestartTimer(int64_t length = PassLength) {
    if (!TimeUp(ExtensionsEnd)) Timer = TimerSet(length);
  }

  void SendProbes() {
    std::string block = " \r";
    if (!MailOnly) block += RipQuery;
    if (!MailOnly && DetectsTerminal()) block += CursorProbe;
    if (Cfg.Emsi) block += Format("\r%s", EmsiRequest);
    if (!MailOnly && Cfg.IemsiLogins) block += Format("\r%s", IemsiRequest);
    block += "\rAuto-Sensing Terminal...\r";
    if (!MailOnly && !Cfg.EnterBbs.empty()) block += Format("%s\r", Cfg.EnterBbs);
    Call.Send(block);
    if (MailOnly) SendMailOnlyText();
    Probed = true;
  }

  void SendMailOnlyText() {
    Call.Send(Format("%s\r", Cfg.MailOnly.empty() ? "Processing mail only. Please call later." : Cfg.MailOnly.View()));
  }

  void Recognise(char byte) {
    const char previous = std::exchange(Previous, byte);
    if (RipReply.CompletedBy(byte)) {
      Call.Rip = RipReply.HasVersion();
      OnAnsiTerminal();
    }
    if (CursorReport.Take(byte) == AvatarColumn && DetectsAvatar) Call.Avatar = true;

    if (byte == Escape) {
      OnEscape(previous == Escape);
    } else if (byte == '[' && previous == Escape && DetectsTerminal()) {
      CursorReport.Begin();
      OnAnsiTerminal();
    } else if (byte == '*' && previous == '*') {
      Previous = 0;
      OnSequence(Call.CheckEMSIPacket());
    } else if (byte == '\r') {
      OnKnock();
    } else if (byte == PppFlag && !MailOnly && Cfg.EnablePpp && !Cfg.PppCommand.empty()) {
      RunPpp();
    } else if (uint8_t(byte) == YOOHOO && !InquiryHeard && Cfg.Wazoo) {
      AfterHandshake(Call.WaZOOReceiver());
    }
  }

  // A mailer without EMSI knocks with a CR, waits for a sign of life and makes its offer four seconds later: just too
  // late when the first pass is the only one.
  void OnKnock() {
    if (DetectsTerminal() || MailOnly || InquiryHeard || !Cfg.Wazoo || std::exchange(KnockHeard, true)) return;
    if (!Cfg.Emsi) Call.Send(" \r");
    RestartTimer(TimeLeft(Timer) + Seconds(3));
  }

  void OnAnsiTerminal() {
    if (DetectsAnsi) Call.Ansi = true;
    if (!MailOnly) Call.Remote = Human;
    Settled = true;
  }

  void OnEscape(bool second) {
    if (!Probed || second) Previous = 0;
    if (!second) return;
    if (MailOnly) return SendMailOnlyText();
    Call.Send("\r\n\r\n");
    Call.Remote = Human;
    Over = true;
  }

  void OnSequence(Sequence sequence) {
    if (sequence == Sequence::Ici && !MailOnly && Cfg.IemsiLogins) {
      Call.IEMSIReceiver();
      RestartTimer(Seconds(2));
      Call.Remote = Human;
      Settled = true;
    } else if (sequence == Sequence::Inq && Cfg.Emsi) {
      Call.Send(EmsiRequest);
      InquiryHeard = true;
      RestartTimer();
    } else if (sequence == Sequence::Dat && Cfg.Emsi) {
      AfterHandshake(Call.EMSIReceiver());
    }
  }

  void AfterHandshake(bool succeeded) {
    Over = succeeded;
    RestartTimer();
  }

  void RunPpp() {
    Call.Log->Write("+Detected PPP connection");
    const std::string command = FormatSetting(Cfg.PppCommand, {Call.Task});
    Call.Log->Write(":Running %s", command);
    RunExternal(command);
    Call.Remote = Ppp;
    Timer = 0;
    Settled = true;
  }

  bool DetectsTerminal() const { return DetectsAnsi || DetectsAvatar; }

  TDetect &Call;
  const TConfig &Cfg;
  const bool MailOnly = IsMailOnlyNow(Cfg);
  const bool DetectsAnsi = Cfg.AnsiAtLogon > LogonAnsiYes;
  const bool DetectsAvatar = Cfg.UseAvatar > PreferenceYes;
  const TDeadline ExtensionsEnd = TimerSet(LongestExtension);

  TDeadline Timer = 0;
  bool Settled = !DetectsTerminal();  // this pass is the last
  bool Over = false;                  // nothing more is read or sent
  bool Probed = false;
  bool KnockHeard = false;
  bool InquiryHeard = false;
  char Previous = 0;
  TRipReply RipReply;
  TCursorReport CursorReport;
};

void TDetect::Terminal() {
  if (Begin()) TSensor(*this).Run();
}
