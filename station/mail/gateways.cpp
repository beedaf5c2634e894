// The Internet gateways are not built yet.
#include "station/mail/processor.h"

void TMailProcessor::News() {
  SentCount = MessageCount = 0;
  Note("!The news gateway is not available");
}

void TMailProcessor::Mail() {
  SentCount = MessageCount = 0;
  Note("!The Internet mail gateway is not available");
}
