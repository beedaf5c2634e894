/*
 * Starts mail and news servers as child processes and exchanges messages with them through files
 * and command-line tools. Each constructor prepares what its command line needs, then waits until
 * the port listens. After that a test can deliver or post, let its client talk to the port, and
 * look at what the server stored.
 */
#include "tests/support/mail_servers.h"

#include <gtest/gtest.h>

#include "vesk_api/support/format.h"

namespace {

constexpr uint16_t SmtpPort = 25;
constexpr uint16_t Pop3Port = 110;
constexpr uint16_t NntpPort = 119;

// Format fills each %s and turns %%u into %u, which Dovecot itself replaces with the user's name.
// For the user ann, the mail then lies in ann/ under the server's directory.
constexpr char DovecotSettings[] = R"(
protocols = pop3
listen = 127.0.0.1
base_dir = %s/run
state_dir = %s/run
log_path = %s/log
mail_location = maildir:%s/%%u
mail_fsync = never
ssl = no
auth_failure_delay = 0
default_internal_user = nobody
default_internal_group = nogroup
default_login_user = nobody
service anvil {
  chroot =
}
service pop3-login {
  chroot =
}
passdb {
  driver = static
  args = password=%s
}
userdb {
  driver = static
  args = uid=nobody gid=nogroup home=%s/%%u
}
)";

std::string DovecotCommand(const TTestSystem &system) {
  const std::string home = system.Path("pop3");
  // The arguments follow the order of the %s marks: four directories, the password, and the home
  // directory of the users.
  const std::string settings = Format(DovecotSettings, home, home, home, home, TPop3Server::Password, home);
  // With -F Dovecot stays in the foreground, so that the process started here remains the server.
  return Format("/usr/sbin/dovecot -F -c '%s'", system.Write("pop3/dovecot.conf", settings));
}

void Run(const std::string &command) {
  const TShellResult result = Shell(command);
  EXPECT_EQ(result.Status, 0) << command << '\n' << result.Output;
}

}  // namespace

TSmtpServer::TSmtpServer(const TTestSystem &system)
    : System(system),
      Server(Format("/usr/bin/python3 -m aiosmtpd -n -l 127.0.0.1:%d -c aiosmtpd.handlers.Mailbox '%s'", SmtpPort,
                    system.Path("smtp")),
             SmtpPort) {}

std::vector<std::string> TSmtpServer::Received() const {
  std::vector<std::string> messages;
  for (const std::string &name : System.List("smtp/new")) messages.push_back(System.Read("smtp/new/" + name));
  return messages;
}

TPop3Server::TPop3Server(const TTestSystem &system) : System(system), Server(DovecotCommand(system), Pop3Port) {}

void TPop3Server::Deliver(std::string_view mailbox, std::string_view message) {
  System.MakeDirectory(Format("pop3/%s/cur", mailbox));
  // The growing number keeps names unique: the first two messages are 1000000000.test and
  // 1000000001.test.
  System.Write(Format("pop3/%s/new/%d.test", mailbox, 1'000'000'000 + Delivered++), message);
}

size_t TPop3Server::Waiting(std::string_view mailbox) const {
  // Both directories count, because a maildir server moves a message from new/ to cur/ once it has
  // seen it.
  return System.List(Format("pop3/%s/new", mailbox)).size() + System.List(Format("pop3/%s/cur", mailbox)).size();
}

// Tool reads System while Server is being initialized, so System must stay declared before Server.
// The socat process starts one snntpd for each connection.
TNewsServer::TNewsServer(const TTestSystem &system)
    : System(system),
      Server(Tool(Format("socat TCP-LISTEN:%d,fork,reuseaddr,nodelay EXEC:snntpd,nofork 2>/dev/null", NntpPort)),
             NntpPort) {
  Run(Tool(Format("snnewgroup %s", Group)));
}

std::string TNewsServer::Tool(std::string_view command) const {
  return Format("env SNROOT='%s' PATH=/usr/sbin:/usr/bin:/bin %s", System.MakeDirectory("news"), command);
}

void TNewsServer::Post(const std::vector<std::string> &subjects, std::string_view body) {
  std::string batch;
  for (const std::string &subject : subjects) {
    // A dot alone on a line ends each article, so the body must end in a line break, as "Text\r\n"
    // does. Posted runs on over several calls, which keeps the Message-IDs distinct.
    batch += Format(
        "Path: far\r\nFrom: Eve <eve@example.org>\r\nNewsgroups: %s\r\nSubject: %s\r\n"
        "Date: Tue, 5 May 1998 14:03:22 GMT\r\nMessage-ID: <%d@example.org>\r\n\r\n%s.\r\n",
        Group, subject, ++Posted, body);
  }
  Run(Tool(Format("snstore <'%s'", System.Write("news.batch", batch))));
}

void TNewsServer::Cancel(uint32_t article) const { Run(Tool(Format("sncancel %s:%lu", Group, article))); }
