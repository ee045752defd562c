#include "server/rooms/enet_room_server.h"

#include <enet/enet.h>

#include <chrono>
#include <utility>

#include "platform/enet/enet_room_service.h"

namespace zt::server {

namespace {

// ENet drops larger packets itself (and the sender times out); below this our own limit
// applies with a log line. It also bounds what one peer can make the server buffer.
constexpr size_t kEnetMaximumPacket = 4 * platform::wire::kMaxMessageBytes;
constexpr size_t kEnetMaximumWaitingData = 1024 * 1024;
// Most events handled in one Poll, so one flooding peer cannot hold the loop forever.
constexpr int kMaxEventsPerPoll = 16384;

void* ToPeerData(SessionId id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
SessionId FromPeerData(void* data) { return static_cast<SessionId>(reinterpret_cast<uintptr_t>(data)); }

}  // namespace

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

EnetRoomServer::EnetRoomServer(engine::Log& log, Clock clock, EnetRoomServerOptions options)
    : log_(log), options_(std::move(options)), logic_(*this, log, std::move(clock), options_.limits) {}

EnetRoomServer::~EnetRoomServer() { Stop(); }

bool EnetRoomServer::Start() {
  if (host_) return true;
  if (!library_.ok()) {
    log_.Error("rooms: ENet could not be initialised");
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, options_.host.c_str()) != 0) {
    log_.Error("rooms: cannot resolve host " + options_.host);
    return false;
  }
  address.port = options_.port;
  host_ = enet_host_create(&address, options_.maxPeers, 1, 0, 0);
  if (!host_) {
    log_.Error("rooms: cannot bind " + options_.host + ":" + std::to_string(options_.port));
    return false;
  }
  host_->maximumPacketSize = kEnetMaximumPacket;
  host_->maximumWaitingData = kEnetMaximumWaitingData;
  ENetAddress bound{};
  port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : options_.port;
  log_.Info("rooms: listening on " + options_.host + ":" + std::to_string(port_));
  return true;
}

void EnetRoomServer::Stop() {
  if (!host_) return;
  for (auto& [session, peer] : peers_) {
    peer->data = nullptr;
    enet_peer_disconnect_now(peer, platform::kEnetClosedByServer);
    logic_.CloseSession(session);
  }
  peers_.clear();
  enet_host_flush(host_);
  enet_host_destroy(host_);
  host_ = nullptr;
  log_.Info("rooms: stopped");
}

void EnetRoomServer::Poll(uint32_t timeoutMs) {
  if (!host_) return;
  ENetEvent event{};
  for (int handled = 0; handled < kMaxEventsPerPoll; ++handled) {
    const int r = enet_host_service(host_, &event, handled == 0 ? timeoutMs : 0);
    if (r < 0) {
      log_.Error("rooms: ENet service failed");
      break;
    }
    if (r == 0) break;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        const SessionId id = ++nextSession_;
        event.peer->data = ToPeerData(id);
        peers_[id] = event.peer;
        logic_.OpenSession(id);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const SessionId id = FromPeerData(event.peer->data);
        if (id != 0) logic_.Receive(id, std::span<const uint8_t>(event.packet->data, event.packet->dataLength));
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const SessionId id = FromPeerData(event.peer->data);
        event.peer->data = nullptr;
        if (id != 0) {
          peers_.erase(id);
          logic_.CloseSession(id);
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  enet_host_flush(host_);
}

void EnetRoomServer::Send(SessionId session, std::span<const uint8_t> bytes) {
  auto it = peers_.find(session);
  if (it == peers_.end()) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (packet && enet_peer_send(it->second, 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetRoomServer::Close(SessionId session) {
  auto it = peers_.find(session);
  if (it == peers_.end()) return;
  // Detached at once: whatever the peer still sends is not read.
  it->second->data = nullptr;
  enet_peer_disconnect_later(it->second, platform::kEnetClosedByServer);
  peers_.erase(it);
}

}  // namespace zt::server
