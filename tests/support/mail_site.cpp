/*
 * Gives a test one complete mailer setup in a directory of its own, and runs mail sessions with
 * it. Nodes, events and outbound files are laid out first, and then Answer or Call plays one side
 * over a connection. Each session gets a new TDetect, while the configuration, log and status
 * panel are shared by all sessions of the site.
 */
#include "tests/support/mail_site.h"

#include <gtest/gtest.h>

#include "vesk_api/nodes.h"
#include "vesk_api/outbound_tree.h"

// Home has to end in a slash, since file names are appended to it directly.
TMailSite::TMailSite(const TTestSystem &system, std::string_view home, std::string_view address)
    : System(system), Home(JoinPath(home, "")) {
  System.MakeDirectory(Home);
  Cfg.Default();
  Cfg.Addresses.Add(address);
  Cfg.SystemName = Format("The %s system", home);
  Cfg.Sysop = "Sue Sysop";
  Cfg.Location = "Springfield";
  Cfg.SystemPath = Cfg.Nodelist = Home;
  Cfg.EventsFile = Home + "events";
  Cfg.NormalInbound = Home + "normal/";
  Cfg.KnownInbound = Home + "known/";
  Cfg.ProtectedInbound = Home + "protected/";
  Cfg.Outbound = Home + "out/";
}

void TMailSite::AddNode(std::string_view address, std::string_view password) {
  TNodes nodes(Home);
  nodes.Address = address;
  nodes.SessionPwd = password;
  EXPECT_TRUE(nodes.Add());
}

// The event comes by value, so the caller's own copy keeps its days and length. The file holds the
// bytes of this one record.
void TMailSite::AddEvent(EVENT event) {
  event.WeekDays = EveryWeekDay;
  event.Length = MinutesPerDay;
  System.Write(Home + "events.dat", BytesOf(event));
}

std::string TMailSite::Attach(std::string_view address, std::string_view name, std::string_view bytes) {
  std::string path = System.Write(Format("%sfiles/%s", Home, name), bytes);
  EXPECT_TRUE(TOutboundTree(Cfg.Outbound)
                  .Queue(ParseAddress(address), FlavourNormal, {{.Path = path, .After = AfterSending::Delete}}));
  return path;
}

// Writes straight to the file that the outbound keeps for this node and extension, whereas Attach
// queues a separate file by its path.
std::string TMailSite::Queue(std::string_view address, std::string_view extension, std::string_view bytes) {
  return System.Write(TOutboundTree(Cfg.Outbound).NodeFile(ParseAddress(address), extension), bytes);
}

// The session keeps pointers into this object and to the connection, so both must outlive it.
void TMailSite::Wire(TDetect &detect, TCom &com) {
  detect.Com = &com;
  detect.Cfg = &Cfg;
  detect.Log = &Log;
  detect.MailerStatus = &Panel;
}

TDetect::Result TMailSite::Answer(TCom &com) {
  TDetect detect;
  Wire(detect, com);
  detect.Terminal();
  return detect.Remote;
}

TDetect::Result TMailSite::Call(TCom &com, std::string_view address) {
  TDetect detect;
  Wire(detect, com);
  detect.Address.Add(address);
  return detect.RemoteMailer();
}

std::vector<std::string> TMailSite::Contents(std::string_view directory) const {
  std::vector<std::string> contents;
  const std::string path = JoinPath(Home, directory);
  for (const std::string &name : ListDirectory(path)) {
    // A file that cannot be read is left out, so the result can be shorter than the directory.
    if (const auto bytes = ReadFile(JoinPath(path, name))) contents.push_back(*bytes);
  }
  return contents;
}
