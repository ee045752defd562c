#include "platform/enet/enet_room_service.h"

#include <enet/enet.h>

#include <utility>
#include <vector>

namespace zt::platform {

namespace {
// Most events handled in one Poll, so a flood from the server cannot hold the frame.
constexpr int kMaxEventsPerPoll = 4096;
}  // namespace

EnetRoomService::EnetRoomService(engine::Log& log, EnetRoomServiceOptions options)
    : RoomClient(log), options_(std::move(options)) {}

EnetRoomService::~EnetRoomService() { CloseLink(); }

bool EnetRoomService::OpenLink() {
  CloseLink();
  if (!library_.ok()) {
    log().Error("room service: ENet could not be initialised");
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, options_.host.c_str()) != 0) {
    log().Error("room service: cannot resolve host " + options_.host);
    return false;
  }
  address.port = options_.port;
  host_ = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!host_) {
    log().Error("room service: cannot create an ENet host");
    return false;
  }
  peer_ = enet_host_connect(host_, &address, 1, 0);
  if (!peer_) {
    log().Error("room service: cannot start a connection to " + options_.host);
    DestroyHost();
    return false;
  }
  enet_peer_timeout(peer_, 0, options_.timeoutMinimumMs, options_.timeoutMaximumMs);
  connector_ = std::make_unique<handshake::Connector>(host_, 1);
  connector_->onReplaced = [this](void*, ENetPeer* now) { peer_ = now; };
  return true;
}

void EnetRoomService::DestroyHost() {
  connector_.reset();
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  up_ = false;
}

void EnetRoomService::CloseLink() {
  if (!host_) return;
  if (peer_ && up_) {
    // What was queued goes out first; the server then hears the disconnect at once.
    enet_host_flush(host_);
    enet_peer_disconnect_now(peer_, 0);
  }
  DestroyHost();
}

void EnetRoomService::SendToServer(std::vector<uint8_t> bytes) {
  if (!peer_ || !up_) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (packet && enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetRoomService::PumpLink() {
  for (int handled = 0; host_ && handled < kMaxEventsPerPoll; ++handled) {
    ENetEvent event{};
    const int r = connector_->Service(&event, 0);
    if (r < 0) {
      // A datagram the system refused to send or receive (a full queue, a firewall, a
      // network change) is lost like any other; a link that is really gone ends by ENet's
      // own timeout, which the next pump still checks.
      log().Debug("room service: a datagram could not be sent or received; the link stays");
      break;
    }
    if (r == 0) break;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        up_ = true;
        LinkUp();
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        std::vector<uint8_t> bytes(event.packet->data, event.packet->data + event.packet->dataLength);
        enet_packet_destroy(event.packet);
        LinkReceived(bytes);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const bool wasUp = up_;
        DestroyHost();
        if (!wasUp) return LinkDown(DisconnectCause::ConnectFailed);
        return LinkDown(event.data == wire::kClosedByServer ? DisconnectCause::ServerDisconnect
                                                          : DisconnectCause::ConnectionLost);
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  // Sends what the listeners queued during this Poll without waiting for the next one.
  if (host_) enet_host_flush(host_);
}

}  // namespace zt::platform
