#include "server/rooms/enet_room_server.h"

#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "wire/room_protocol.h"

namespace zt::server {

namespace {

// ENet drops larger packets itself (and the sender times out); below this our own limit
// applies with a log line. It also bounds what one peer can make the server buffer.
constexpr size_t kEnetMaximumPacket = 4 * wire::kMaxMessageBytes;
constexpr size_t kEnetMaximumWaitingData = 1024 * 1024;
// Most events handled in one Poll, so one flooding peer cannot hold the loop forever.
constexpr int kMaxEventsPerPoll = 16384;

void* ToPeerData(SessionId id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
SessionId FromPeerData(void* data) { return static_cast<SessionId>(reinterpret_cast<uintptr_t>(data)); }

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", s);
  return text;
}

std::string HostIp(const ENetAddress& address) {
  char text[64];
  if (enet_address_get_host_ip(&address, text, sizeof text) != 0) return "?";
  return text;
}

}  // namespace

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

EnetRoomServer::EnetRoomServer(engine::Log& log, Clock clock, EnetRoomServerOptions options)
    : log_(log), clock_(clock), options_(std::move(options)), logic_(*this, log, std::move(clock), options_.limits) {}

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
  // Handshakes that never complete never reach our cap in Accept; ENet itself ignores
  // those beyond twice the cap, so one address cannot fill the slots with them either.
  if (options_.maxPeersPerAddress > 0) host_->duplicatePeers = 2 * options_.maxPeersPerAddress;
  ENetAddress bound{};
  port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : options_.port;
  log_.Info("rooms: listening on " + options_.host + ":" + std::to_string(port_));
  return true;
}

void EnetRoomServer::Stop() {
  if (!host_) return;
  for (auto& [session, peer] : peers_) {
    peer->data = nullptr;
    enet_peer_disconnect_now(peer, wire::kClosedByServer);
    logic_.CloseSession(session);
  }
  peers_.clear();
  awaitingHello_.clear();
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
      case ENET_EVENT_TYPE_CONNECT: Accept(event.peer); break;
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
  DropSilentPeers();
  enet_host_flush(host_);
}

void EnetRoomServer::Accept(ENetPeer* peer) {
  if (options_.maxPeersPerAddress > 0) {
    const size_t held = PeersFromAddressOf(peer);
    if (held >= options_.maxPeersPerAddress) return Refuse(peer, held);
  }
  const SessionId id = ++nextSession_;
  peer->data = ToPeerData(id);
  peers_[id] = peer;
  logic_.OpenSession(id);
  if (options_.helloTimeoutSeconds > 0.0) awaitingHello_.emplace_back(clock_() + options_.helloTimeoutSeconds, id);
}

size_t EnetRoomServer::PeersFromAddressOf(const ENetPeer* peer) const {
  // Closed links still hold their slot until ENet lets them go, so ENet's table is the count.
  size_t held = 0;
  for (size_t i = 0; i < host_->peerCount; ++i) {
    const ENetPeer& other = host_->peers[i];
    if (&other != peer && other.state != ENET_PEER_STATE_DISCONNECTED && other.address.host == peer->address.host)
      ++held;
  }
  return held;
}

void EnetRoomServer::Refuse(ENetPeer* peer, size_t held) {
  const std::string ip = HostIp(peer->address);
  // At once, not after a goodbye: the slot is free again before this returns.
  enet_peer_disconnect_now(peer, wire::kClosedByServer);

  // A few lines a second, like the logic's warnings: a connect flood does not flood the log.
  const double now = clock_();
  if (refusalWindowStart_ < 0.0 || now - refusalWindowStart_ >= 1.0) {
    refusalWindowStart_ = now;
    refusalsInWindow_ = 0;
  }
  if (refusalsInWindow_ >= options_.limits.warningsPerSecond) {
    ++refusalsSuppressed_;
    return;
  }
  ++refusalsInWindow_;
  std::string line = "rooms: connection from " + ip + " refused: per-address cap of " +
                     std::to_string(options_.maxPeersPerAddress) + " reached (" + std::to_string(held) + " held)";
  if (refusalsSuppressed_ > 0) {
    line += " (" + std::to_string(refusalsSuppressed_) + " similar lines suppressed)";
    refusalsSuppressed_ = 0;
  }
  log_.Warning(line);
}

void EnetRoomServer::DropSilentPeers() {
  const double now = clock_();
  while (!awaitingHello_.empty() && awaitingHello_.front().first <= now) {
    const SessionId id = awaitingHello_.front().second;
    awaitingHello_.pop_front();
    auto it = peers_.find(id);
    if (it == peers_.end() || logic_.IsGreeted(id)) continue;
    // Nothing is owed to a peer that never spoke: cut it now and free its slot.
    it->second->data = nullptr;
    enet_peer_disconnect_now(it->second, wire::kClosedByServer);
    peers_.erase(it);
    log_.Info("rooms: session " + std::to_string(id) + ": no hello within " + Seconds(options_.helloTimeoutSeconds) +
              ", disconnected");
    logic_.CloseSession(id);
  }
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
  enet_peer_disconnect_later(it->second, wire::kClosedByServer);
  peers_.erase(it);
}

}  // namespace zt::server
