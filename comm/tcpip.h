// The channel over one TCP connection (IPv4). It carries bytes only: no Telnet negotiation, no lines.
#pragma once

#include <functional>

#include "comm/stream.h"
#include "vesk_api/support/file.h"

// The carrier is up until the connection is seen to break. While `Abort` is set nothing is read or sent.
class TTcpip : public TStreamCom {
 public:
  // Both ends of the connection, first octet in the top byte; 0 until there is one.
  uint32_t LocalAddress = 0;
  uint32_t PeerAddress = 0;

  // Optional. Asked by `Carrier`, and so in every wait and while connecting; true gives the connection up for good.
  // A client that works for a caller answers whether that caller has hung up.
  std::function<bool()> Abandoned;

  // Sleeps until connected, refused, abandoned or out of time. Looking up a name takes as long as the resolver does.
  [[nodiscard]] bool ConnectServer(std::string_view host, uint16_t port, int64_t hundredths = Seconds(60));
  // Takes over the connected `socket`; without one, listens on `port` (0: any free one) of every local address.
  [[nodiscard]] bool Initialize(uint16_t port, int socket = 0);
  uint16_t ListenPort() const;
  // Drops the present connection, if any, and waits a tenth of a second for anyone to call: check `PeerAddress`.
  [[nodiscard]] bool WaitClient();
  void ClosePort();

  bool BytesReady() override { return !Abort && TCom::BytesReady(); }
  // These two wait for input as long as the connection stands; `WaitInput` first puts a limit on that.
  uint8_t ReadByte() override { return AwaitInput() ? TCom::ReadByte() : 0; }
  size_t ReadBytes(void *bytes, size_t size) override { return AwaitInput() ? TCom::ReadBytes(bytes, size) : 0; }
  void ClearOutbound() override {}

 protected:
  bool Connected() override;
  void Transmit(std::string_view bytes) override;
  ssize_t Write(std::string_view bytes) override;

 private:
  TDescriptor Socket;
  TDescriptor ListenSocket;

  void Adopt(TDescriptor socket);
  bool AwaitConnection(TDeadline deadline);
  bool AwaitInput();
};
