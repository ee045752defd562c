// A bare ENet peer on 127.0.0.1 for tests of the room server: it speaks no protocol, only
// sends the bytes it is given and notes what the server did to its link. And a flood of
// ENet handshakes that are never completed, from many loopback addresses as a spoofer's
// would come.
#pragma once

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/enet/enet_handshake.h"
#include "platform/enet/enet_library.h"

namespace zt::test {

class RawPeer {
 public:
  explicit RawPeer(uint16_t port) {
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress a{};
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    peer_ = host_ ? enet_host_connect(host_, &a, 1, 0) : nullptr;
    if (!peer_) return;
    connector_ = std::make_unique<platform::handshake::Connector>(host_, 1);
    connector_->onReplaced = [this](void*, ENetPeer* now) { peer_ = now; };
  }
  ~RawPeer() {
    connector_.reset();
    if (host_) enet_host_destroy(host_);
  }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  void Poll() {
    ENetEvent e{};
    while (connector_ && connector_->Service(&e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        ++received;
        enet_packet_destroy(e.packet);
      }
    }
    if (host_) enet_host_flush(host_);
  }
  void Send(const std::vector<uint8_t>& bytes) {
    enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  bool connected = false;
  bool disconnected = false;
  int received = 0;

 private:
  platform::EnetLibrary library_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  std::unique_ptr<platform::handshake::Connector> connector_;
};

// Connect commands as an ENet client's first datagram, each with its own connect id, from
// sources 127.0.0.2, 127.0.0.3, ... (or all from 127.0.0.1, in a real client's name); the
// server's answers are never read.
class HandshakeFlood {
 public:
  enum class Sources { Many, Loopback };
  HandshakeFlood(uint16_t port, int sources, Sources from = Sources::Many) {
    server_.sin_family = AF_INET;
    server_.sin_port = htons(port);
    server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < sources; ++i) {
      const int fd = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      const uint32_t offset = from == Sources::Many ? 2 + static_cast<uint32_t>(i) : 0;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + offset);
      if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        sockets_.push_back(fd);
      else if (fd >= 0)
        close(fd);
    }
  }
  ~HandshakeFlood() {
    for (int fd : sockets_) close(fd);
  }
  HandshakeFlood(const HandshakeFlood&) = delete;
  HandshakeFlood& operator=(const HandshakeFlood&) = delete;

  bool ok() const { return !sockets_.empty(); }
  // One handshake from each source.
  void Send() {
    for (int fd : sockets_) {
      const std::vector<uint8_t> d = Datagram(++connectId_);
      sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&server_), sizeof server_);
      ++sent;
    }
  }
  // Reads what the server answered; with `echo`, connects again with each cookie heard, as
  // a source that receives at its address can (and then never finishes the handshake).
  void Answer(bool echo) {
    uint8_t buffer[64];
    for (int fd : sockets_) {
      for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) break;
        const auto notice = platform::handshake::ReadNotice({buffer, static_cast<size_t>(n)});
        if (notice && notice->kind == platform::handshake::NoticeKind::Busy) ++busyHeard;
        if (!notice || notice->kind != platform::handshake::NoticeKind::Cookie) continue;
        ++cookiesHeard;
        if (!echo) continue;
        const std::vector<uint8_t> d = Datagram(++connectId_, notice->value);
        sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&server_), sizeof server_);
        ++sent;
      }
    }
  }
  int sent = 0;
  int cookiesHeard = 0;
  int busyHeard = 0;

 private:
  static std::vector<uint8_t> Datagram(uint32_t connectId, uint32_t cookie = 0) {
    ENetProtocolHeader header{};
    header.peerID =
        htons(static_cast<uint16_t>(int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME}));
    header.sentTime = htons(1);
    ENetProtocolConnect connect{};
    connect.header.command =
        static_cast<uint8_t>(int{ENET_PROTOCOL_COMMAND_CONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
    connect.header.channelID = 0xFF;
    connect.header.reliableSequenceNumber = htons(1);
    connect.outgoingPeerID = htons(0);
    connect.incomingSessionID = 0xFF;
    connect.outgoingSessionID = 0xFF;
    connect.mtu = htonl(1400);
    connect.windowSize = htonl(32768);
    connect.channelCount = htonl(1);
    connect.packetThrottleInterval = htonl(ENET_PEER_PACKET_THROTTLE_INTERVAL);
    connect.packetThrottleAcceleration = htonl(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
    connect.packetThrottleDeceleration = htonl(ENET_PEER_PACKET_THROTTLE_DECELERATION);
    connect.connectID = htonl(connectId);
    connect.data = htonl(cookie);
    std::vector<uint8_t> out(sizeof header + sizeof connect);
    std::memcpy(out.data(), &header, sizeof header);
    std::memcpy(out.data() + sizeof header, &connect, sizeof connect);
    return out;
  }

  sockaddr_in server_{};
  std::vector<int> sockets_;
  uint32_t connectId_ = 0x5EED0000;
};

}  // namespace zt::test
