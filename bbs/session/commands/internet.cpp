// The menu commands of the Internet clients. An item's argument, if it has one, is the host.
#include "bbs/internet/internet.h"

#include "bbs/session/commands/commands.h"

namespace {

constexpr TCommand Commands[] = {
    {MenuCommand::Telnet, [](TBbs &bbs, std::string_view host) { TInternet(bbs.Context()).Telnet(host); }, "Telnet"},
    {MenuCommand::Finger, [](TBbs &bbs, std::string_view host) { TInternet(bbs.Context()).Finger(host); }, "Finger"},
    {MenuCommand::Ftp, [](TBbs &bbs, std::string_view host) { TInternet(bbs.Context()).FTP(host); }, "FTP"},
    {MenuCommand::Irc, [](TBbs &bbs, std::string_view host) { TInternet(bbs.Context()).IRC(host); }, "IRC"},
};

}  // namespace

TCommands InternetCommands() { return Commands; }
