// A bare ENet peer on 127.0.0.1 for tests of the room server: it speaks no protocol, only
// sends the bytes it is given and notes what the server did to its link.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <vector>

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
  }
  ~RawPeer() {
    if (host_) enet_host_destroy(host_);
  }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  void Poll() {
    ENetEvent e{};
    while (host_ && enet_host_service(host_, &e, 0) > 0) {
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
};

}  // namespace zt::test
