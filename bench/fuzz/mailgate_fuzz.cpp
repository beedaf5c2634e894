// What the SMTP and POP3 servers answer to the mail gateway.
#include "bench/fuzz/server.h"

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return MakeServerTarget(Client::MailGateway); }
