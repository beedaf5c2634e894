// What a server answers to one of our clients: SMTP and POP3 to the mail gateway, NNTP to the news gateway and to the
// reader of newsgroups, and FTP, IRC, Telnet and Finger to a caller's clients. Each time the system has waited, the
// next piece of the input is played. Its first letter says what it is:
//
//   s   the server says the rest        d   the rest comes over an FTP data connection, which is then closed
//   k   the caller types the rest       c   the server closes the connection
#pragma once

#include "bench/fuzz/harness.h"

enum class Client : uint8_t { MailGateway, NewsGateway, NewsReader, Ftp, Irc, Telnet, Finger };

std::unique_ptr<TFuzzTarget> MakeServerTarget(Client client);
