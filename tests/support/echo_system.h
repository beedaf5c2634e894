// A system at 2:100/1 and 3:7/1 with the default settings, and the echoes, links and nodes that a test gives it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tests/support/fakes.h"
#include "tests/support/test_system.h"
#include "vesk_api/config.h"
#include "vesk_api/echolink.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/nodes.h"

// What cannot be laid out fails the test.
class TEchoSystem : public TTestSystem {
 public:
  TEchoSystem();

  TConfig Config;
  TRecordingLog Log;

  // The key is the tag, and the description "About TAG". A base is msg/tag, and files lie in files/tag/.
  MESSAGE AddEcho(std::string_view tag, std::string_view links = {}, uint16_t storage = StorageJam);
  void AddFileEcho(std::string_view tag, std::string_view links = {});
  void AddNode(std::string_view address, const std::function<void(NODES &)> &settings);

  // Puts a file and its TIC from 2:100/2 into the inbound. `more` lines follow the others, and so overrule them.
  void ReceiveTic(std::string_view area, std::string_view file, std::string_view bytes, std::string_view more = {});
};

// The addresses, separated by blanks.
std::string LinkedTo(TLinkList &&links, std::string_view tag);
