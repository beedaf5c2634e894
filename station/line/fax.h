// Fax reception with a class 2 or class 2.0 modem. Each page becomes a file faxNNNPP.fax (the fax's number and the
// page's) of raw G3 data, in the usual bit order and without a header.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "comm/com.h"
#include "vesk_api/log.h"

// One for each call, made once the modem has announced the fax.
class TFax {
 public:
  std::string Directory;  // put before the file names
  bool Class20 = false;   // also learned from the modem's responses
  std::string RemoteId;
  std::array<int32_t, 8> Session{};  // resolution, rate, width, length, format, correction, binary, scan time

  TFax(TCom &port, TLog &log) : Port(port), Log(log) {}

  // True when the sender ended the call in good order. The pages received stay in any case.
  bool faxreceive();

 private:
  enum PageResult { PageReceived = 0, HungUp = 4, PageError = 5 };

  PageResult get_fax_file(int page);
  PageResult faxmodem_receive_page();
  PageResult read_g3_stream(TFile &file);
  std::string get_faxline(TDeadline deadline);
  void get_modem_result_code();
  void parse_text_response(std::string_view line);

  std::string PageName(int page) const;
  bool ChooseNumber();
  PageResult AwaitResponse(const bool &seen);
  bool CopyPage(TFile &file, bool hadCarrier);
  PageResult AwaitPostPage();

  TCom &Port;
  TLog &Log;
  std::string PartialLine;
  int FaxNumber = 0;
  int PagesKept = 0;
  uint64_t Bytes = 0;  // of the current page

  // What the modem has reported.
  std::optional<int64_t> HangupCode, PageStatus, PostPage;
  bool Connected = false;
  bool OkSeen = false;
  bool Failed = false;
};
