/*
 * Writes a configuration for ifcico into the test system and builds the command lines that run it.
 * The constructor does the writing, and both commands name the file that it leaves behind.
 * Starting the program is up to the caller.
 */
#include "tests/support/ifcico.h"

#include "vesk_api/support/format.h"

TIfcico::TIfcico(const TTestSystem &system, std::string_view password, std::string_view options) : System(system) {
  std::string settings = "address 2:250/20@fidonet\nName Peer System\nSysOp Pat Peer\nLocation Elsewhere\n";
  settings += Format("Phone -Unpublished-\nSpeed 9600\nFlags XA\npassword 2:250/10 %s\n", password);
  settings += Format("options NoHydra NoTCP %s\n", options);
  // Adds a line that points a keyword at a path under ifcico/, so "outbound" with "outb" leads to
  // ifcico/outb.
  const auto place = [&](const char *keyword, const char *name) {
    settings += Format("%s %s\n", keyword, System.Path(JoinPath("ifcico", name)));
  };
  place("logfile", "log");
  place("debugfile", "debug");
  place("inbound", "in");
  place("listinbound", "in");
  place("protinbound", "protected");
  place("outbound", "outb");
  place("public", "public");
  place("nodelist", "nodelist");
  place("sequencer", "sequence");
  for (const char *directory : {"in", "protected", "outb", "public"}) {
    System.MakeDirectory(JoinPath("ifcico", directory));
  }
  System.Write("ifcico/config", settings);
}

std::string TIfcico::Answerer() const {
  return Format("/usr/lib/ifmail/ifcico -I%s -r0", System.Path("ifcico/config"));
}

std::string TIfcico::Caller(uint16_t port) const {
  // The last word is 2:250/10 in domain form, the same address that the password line names.
  return Format("/usr/lib/ifmail/ifcico -I%s -r1 -t0 -a127.0.0.1:%u f10.n250.z2", System.Path("ifcico/config"), port);
}
