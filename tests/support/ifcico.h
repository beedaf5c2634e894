// ifcico, an independent mailer, as the other end of a call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/test_system.h"

// The system 2:250/20@fidonet, which has a session password for 2:250/10. It keeps to the directory ifcico/ of the
// test system: its outbound is outb/, it receives into in/ or, when called with the password, protected/, and it
// serves requests from public/.
class TIfcico {
 public:
  // The options are its own words, such as "NoEMSI".
  TIfcico(const TTestSystem &system, std::string_view password, std::string_view options = {});

  // Command lines. The answerer talks on standard input and output; the caller dials 2:250/10 on a local port.
  std::string Answerer() const;
  std::string Caller(uint16_t port) const;

  std::string Log() const { return System.Read("ifcico/log"); }

 private:
  const TTestSystem &System;
};
