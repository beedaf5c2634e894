#include "tests/support/crashmail.h"

#include "vesk_api/support/crc.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

TCrashMail::TCrashMail(const TTestSystem &system, std::string_view address, std::string_view directory)
    : System(system), Address(address), Home(JoinPath(directory, "")) {
  const std::string work = Home + "work/";
  for (const std::string &path : {Inbound(), Outbound(), Packets(), NetMail(), Bad(), work}) System.MakeDirectory(path);

  const std::pair<const char *, std::string> paths[] = {
      {"LOGFILE", Home + "log"}, {"STATSFILE", Home + "stats"}, {"INBOUND", Inbound()}, {"OUTBOUND", Outbound()},
      {"PACKETDIR", Packets()},  {"CREATEPKTDIR", work},        {"TEMPDIR", work}};
  for (const auto &[keyword, path] : paths) Configure(Format(R"(%s "%s")", keyword, TrimRight(path, "/")));
  Configure("SYSOP \"Peer Sysop\"\nLOGLEVEL 3\nDUPEMODE BAD\nCHECKSEENBY\nIMPORTSEENBY\nMSG_HIGHWATER");
  Configure(Format(R"(DUPEFILE "%sdupes" 1000)", Home));
  Configure(Format("DEFAULTZONE %d", LeadingNumber(Address)));
  // The program unpacks in its work directory, but names the bundle relative to where it was started.
  Configure(R"(PACKER "ZIP" "zip -jq %a %f" "unzip -joq $TOP/%a" "PK")");
  Configure("AKA " + Address);
  Configure(Format(R"(NETMAIL "NETMAIL" %s MSG "%s")", Address, NetMail()));
  Configure(Format(R"(AREA "BAD" %s MSG "%s")", Address, Bad()));
}

void TCrashMail::AddNode(std::string_view address, std::string_view password, std::string_view packer,
                         std::string_view flags) {
  Configure(Format(R"(NODE %s "%s" "%s" %s)", address, packer, password, flags));
}

void TCrashMail::AddArea(std::string_view tag, std::string_view format, std::string_view path, std::string_view links) {
  if (!format.empty()) System.MakeDirectory(format == "MSG" ? path : DirectoryOf(path));
  const std::string base = format.empty() ? "" : Format(R"(%s "%s")", format, path);
  Configure(Format(R"(AREA "%s" %s %s)", tag, Address, base));
  if (!links.empty()) Configure(Format("EXPORT %s", links));
}

void TCrashMail::Configure(std::string_view line) { Settings.append(line).append("\n"); }

bool TCrashMail::Toss() const { return RunsCleanly("TOSS") && System.List(Inbound()).empty(); }

bool TCrashMail::Scan() const { return RunsCleanly("SCAN"); }

bool TCrashMail::RunsCleanly(std::string_view arguments) const {
  const size_t badBefore = System.List(Bad()).size();
  return Run(arguments).Status == 0 && System.List(Bad()).size() == badBefore;
}

TShellResult TCrashMail::Run(std::string_view arguments) const {
  System.Write(Home + "settings", Settings);
  return Shell(Format("cd %s && TOP=$PWD crashmail SETTINGS %s %s", ShellQuote(System.Path()),
                      ShellQuote(Home + "settings"), arguments));
}

std::string TCrashMail::WritePacket(const TPeerMessage &message, std::string_view directory) {
  // The program takes both the MSGID and the packet's name from the time, so two runs in one second would collide.
  const uint32_t serial = StringCrc32(Home) + ++PacketsWritten;
  const std::string &sender = message.FromAddress.empty() ? Address : message.FromAddress;
  const std::string draft = Home + "draft/";
  System.Write(draft + "text", Format("\x01MSGID: %s %08x\n%s", sender, serial, message.Text));

  const std::pair<const char *, std::string> arguments[] = {
      {"DIR", draft},         {"TEXT", draft + "text"},      {"FROMNAME", message.From},   {"FROMADDR", sender},
      {"TONAME", message.To}, {"TOADDR", message.ToAddress}, {"SUBJECT", message.Subject}, {"AREA", message.Area},
      {"ORIGIN", "The peer"}, {"PASSWORD", message.Password}};
  std::string command = Format("cd %s && crashwrite NOMSGID %s", ShellQuote(System.Path()), message.Options);
  for (const auto &[keyword, value] : arguments) {
    if (!value.empty()) command += Format(" %s %s", keyword, ShellQuote(value));
  }

  const std::string path = JoinPath(directory, Format("%08x.pkt", serial));
  System.MakeDirectory(directory);
  return Shell(Format("%s && mv %s*.pkt %s", command, ShellQuote(draft), ShellQuote(path))).Status == 0 ? path : "";
}

std::vector<std::string> TCrashMail::WaitingMail() const {
  std::vector<std::string> paths;
  for (const std::string &name : System.List(Packets())) paths.push_back(Packets() + name);
  for (const std::string &name : System.List(Outbound())) {
    if (EndsWithNoCase(name, "ut")) paths.push_back(Outbound() + name);
  }
  return paths;
}
