// One of our own systems as an end of a mail session.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bbs/mailer/detect.h"
#include "tests/support/fakes.h"
#include "tests/support/test_system.h"
#include "vesk_api/config.h"
#include "vesk_api/events.h"

// The default settings, with everything in the directory `home` of the test system: the inbounds normal/, known/ and
// protected/, and the outbound out/.
class TMailSite {
 public:
  TMailSite(const TTestSystem &system, std::string_view home, std::string_view address);

  TConfig Cfg;
  TRecordingLog Log;
  TMailerStatus Panel;

  void AddNode(std::string_view address, std::string_view password = {});
  // Makes the event run all day.
  void AddEvent(EVENT event);
  // These give the file's absolute path. An attached file is deleted once it is sent.
  std::string Attach(std::string_view address, std::string_view name, std::string_view bytes);
  std::string Queue(std::string_view address, std::string_view extension, std::string_view bytes);

  void Wire(TDetect &detect, TCom &com);
  TDetect::Result Answer(TCom &com);
  TDetect::Result Call(TCom &com, std::string_view address);

  // The contents of the files in one of its directories, in the order of their names.
  std::vector<std::string> Contents(std::string_view directory) const;

 private:
  const TTestSystem &System;
  std::string Home;
};
