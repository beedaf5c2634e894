// The FTP client (RFC 959), in active mode: the server calls us for every transfer. Files come from and go to the
// caller's home directory, and nowhere else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bbs/internet/host_link.h"
#include "comm/line_reader.h"

class TFile;

class TFtpClient : public TSessionContext {
 public:
  explicit TFtpClient(const TSessionContext &context);

  void Run(std::string_view host, uint16_t port);

 private:
  enum Reply : uint16_t {
    AlreadyOpen = 125,
    AboutToOpen = 150,
    CommandOk = 200,
    ServiceReady = 220,
    LoggedIn = 230,
    NeedPassword = 331,
    ServiceClosing = 421,
  };
  enum class Echo { Shown, Hidden };
  struct TTypedLine;
  struct TVerb;

  static constexpr uint16_t FirstDataPort = 2048;
  static constexpr uint16_t LastDataPort = 3072;
  static const TVerb Verbs[];

  // ftp.cpp: the dialogue. A reply's code is 0 when none came, and the connection is closed then.
  bool LogIn();
  void Execute(std::string_view line);
  void Quit();
  void ShowLine(std::string_view line);
  void Complain(std::string_view problem, std::string_view subject);
  uint16_t GetResponse(Echo echo = Echo::Shown);
  uint16_t Ask(std::string_view command, Echo echo = Echo::Shown);
  uint16_t Ask(std::string_view verb, std::string_view argument, Echo echo = Echo::Shown);

  // ftp_transfers.cpp: what needs a data connection.
  void List(std::string_view argument);
  void Get(std::string_view remote, std::string_view local);
  void Put(std::string_view remote, std::string_view local);
  void FTP_MGET(std::string_view pattern);
  std::string FetchNames(std::string_view pattern);
  std::optional<std::string> LocalPath(std::string_view name);
  void SendType(bool binary);
  bool Listen();
  bool BeginTransfer(std::string_view verb, std::string_view argument, Echo echo = Echo::Shown);
  bool AcceptServer();
  bool EndTransfer(Echo echo = Echo::Shown);
  bool Receive(bool hashMarks, const std::function<void(std::string_view)> &take);
  std::optional<uint64_t> FTP_GET(const std::string &path, bool hashMarks, Echo echo = Echo::Shown);
  void FetchAndTag(const std::string &path);
  bool FTP_PUT(const TFile &file);
  void ShowTotal(std::string_view verb, uint64_t bytes, time_t start, bool hashMarks);

  bool Hash = true;
  bool Binary = true;
  uint16_t DataPort = FirstDataPort;  // the next to try
  const std::string Home;
  THostLink Control{*this};
  THostLink Data{*this};
  TLineReader Lines{Control};
  std::string LastReply;
};
