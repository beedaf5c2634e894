// IPv4 stream sockets, all non-blocking and closed on exec. Addresses have their first octet in the top byte.
#pragma once

#include <cstdint>

#include "vesk_api/support/file.h"

struct TEndpoint {
  uint32_t Address = 0;
  uint16_t Port = 0;
};

// Each gives a closed descriptor on failure.
[[nodiscard]] TDescriptor ListenOn(TEndpoint local);  // port 0: any free one
[[nodiscard]] TDescriptor AcceptFrom(int listener);
[[nodiscard]] TDescriptor BeginConnect(TEndpoint peer);  // turns writable when the attempt is over

// Whether the finished attempt of `BeginConnect` made a connection.
[[nodiscard]] bool ConnectSucceeded(int socket);

// All zero when the socket has none.
TEndpoint LocalEndpoint(int socket);
TEndpoint PeerEndpoint(int socket);
