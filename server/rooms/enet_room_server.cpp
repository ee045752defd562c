#include "server/rooms/enet_room_server.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <utility>

#include "platform/enet/enet_handshake.h"
#include "wire/room_protocol.h"

namespace zt::server {

namespace {

// ENet drops larger packets itself (and the sender times out); below this our own limit
// applies with a log line. It also bounds what one peer can make the server buffer.
constexpr size_t kEnetMaximumPacket = 4 * wire::kMaxMessageBytes;
constexpr size_t kEnetMaximumWaitingData = 1024 * 1024;
// Most events handled in one Poll, so one flooding peer cannot hold the loop forever.
constexpr int kMaxEventsPerPoll = 16384;
// How often the peer tables are walked for handshakes: a flood takes at most the slots of
// the handshakes it sends in between, a few at the rates seen. And the lobby, for idle sessions.
constexpr double kHandshakeWalkSeconds = 0.01;
constexpr double kLobbySweepSeconds = 0.5;

bool SocketReadable(ENetSocket socket) {
  ENetSocketSet readable;
  ENET_SOCKETSET_EMPTY(readable);
  ENET_SOCKETSET_ADD(readable, socket);
  return enet_socketset_select(socket, &readable, nullptr, 0) > 0;
}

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

// The server's side of a handshake: ENet has answered a connect and waits for the peer.
bool HalfOpen(const ENetPeer& peer) {
  return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING;
}

}  // namespace

// What the server keeps per ENet peer slot. The ledger outlives sessions: ENet frees a
// slot's packets when it resets the slot, before it gives the slot to anyone else.
struct EnetRoomServer::Slot {
  size_t queued = 0;
  size_t* total = nullptr;
  // The handshake or ungreeted link seen in this slot, and since when.
  uint32_t connectId = 0;
  double since = -1.0;
  bool ungreeted = false;  // a session that has not said hello when last looked at
};

void EnetRoomServer::ReleaseQueued(ENetPacket* packet) {
  auto* slot = static_cast<Slot*>(packet->userData);
  slot->queued -= packet->dataLength;
  *slot->total -= packet->dataLength;
}

// ENet hands the intercept hook the event it was given to fill: ours carries the server.
struct EnetRoomServer::ServiceEvent {
  ENetEvent event{};
  EnetRoomServer* server = nullptr;
  size_t host = 0;
};

int EnetRoomServer::Intercept(ENetHost* host, ENetEvent* event) {
  if (!event) return 0;
  const auto& serviced = *reinterpret_cast<ServiceEvent*>(event);
  return serviced.server->Screen(serviced.host, host) ? 0 : 1;
}

void EnetRoomServer::SendBusy(ENetHost* enet, const void* address, uint32_t connectId) {
  const auto notice =
      platform::handshake::WriteNotice({platform::handshake::NoticeKind::Busy, connectId, options_.busyRetryMs});
  ENetBuffer buffer;
  buffer.data = const_cast<uint8_t*>(notice.data());
  buffer.dataLength = notice.size();
  enet_socket_send(enet->socket, static_cast<const ENetAddress*>(address), &buffer, 1);
  ++busySent_;
}

bool EnetRoomServer::Screen(size_t index, ENetHost* host) {
  const std::span<const uint8_t> datagram(host->receivedData, host->receivedDataLength);
  // Datagrams to a peer go to ENet, which checks them against the peer's address itself.
  if (!options_.requireCookie || !platform::handshake::IsPeerless(datagram)) return true;
  const std::optional<platform::handshake::Connect> connect = platform::handshake::ReadConnect(datagram);
  if (!connect) {
    ++strayDatagrams_;
    return false;
  }
  const ENetAddress& from = host->receivedAddress;
  const double now = clock_();
  if (cookies_.Valid(from.host, from.port, connect->data, now)) {
    // Many connects at once (a restart's reconnect storm) come in at the pace the handshake
    // cap allows; the rest are told to come back.
    Host& h = hosts_[index];
    if (h.used + h.admitted < h.enet->peerCount && h.ungreeted + h.admitted >= options_.maxUngreeted &&
        h.oldest && now - h.oldestSince >= options_.staleHandshakeSeconds && HalfOpen(*h.oldest) &&
        h.oldest->connectID == h.oldestConnectId) {
      SendBusy(host, &h.oldest->address, h.oldest->connectID);
      enet_peer_reset(h.oldest);
      h.oldest = nullptr;
      --h.ungreeted;
      --h.used;
    }
    size_t& fromAddress = h.handshakesFrom[from.host];
    if (h.ungreeted + h.admitted < options_.maxUngreeted && h.used + h.admitted < h.enet->peerCount &&
        (options_.maxHandshakesPerAddress == 0 || fromAddress < options_.maxHandshakesPerAddress)) {
      ++h.admitted;
      ++fromAddress;
      return true;
    }
    SendBusy(host, &from, connect->connectId);
    return false;
  }
  // The answer is smaller than the connect, so a spoofed source cannot make it a lever.
  const auto notice = platform::handshake::WriteNotice(
      {platform::handshake::NoticeKind::Cookie, connect->connectId, cookies_.For(from.host, from.port, now)});
  ENetBuffer buffer;
  buffer.data = const_cast<uint8_t*>(notice.data());
  buffer.dataLength = notice.size();
  enet_socket_send(host->socket, &from, &buffer, 1);
  ++cookiesSent_;
  return false;
}

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

EnetRoomServer::EnetRoomServer(engine::Log& log, Clock clock, EnetRoomServerOptions options)
    : log_(log),
      clock_(clock),
      options_(std::move(options)),
      logic_(*this, log, std::move(clock), options_.limits),
      lines_(options_.limits.warningsPerSecond) {}

EnetRoomServer::~EnetRoomServer() { Stop(); }

std::vector<uint16_t> EnetRoomServer::ports() const {
  std::vector<uint16_t> out;
  for (const Host& h : hosts_) out.push_back(h.port);
  return out;
}

bool EnetRoomServer::Start() {
  if (running()) return true;
  if (!library_.ok()) {
    log_.Error("rooms: ENet could not be initialised");
    return false;
  }
  if (options_.maxPeers < 1 || options_.maxPeers > kMaxEnetPeers) {
    log_.Error("rooms: " + std::to_string(options_.maxPeers) + " peers a host is not possible (1 to " +
               std::to_string(kMaxEnetPeers) + ")");
    return false;
  }
  std::vector<uint16_t> wanted{options_.port};
  wanted.insert(wanted.end(), options_.extraPorts.begin(), options_.extraPorts.end());
  for (uint16_t port : wanted) {
    if (!Bind(port)) {
      Stop();
      return false;
    }
  }
  return true;
}

bool EnetRoomServer::Bind(uint16_t port) {
  ENetAddress address{};
  if (enet_address_set_host(&address, options_.host.c_str()) != 0) {
    log_.Error("rooms: cannot resolve host " + options_.host);
    return false;
  }
  address.port = port;
  Host h;
  h.enet = enet_host_create(&address, options_.maxPeers, 1, 0, 0);
  if (!h.enet) {
    log_.Error("rooms: cannot bind " + options_.host + ":" + std::to_string(port));
    return false;
  }
  if (options_.socketBufferBytes > 0) {
    const int bytes = static_cast<int>(std::min<size_t>(options_.socketBufferBytes, 1u << 30));
    enet_socket_set_option(h.enet->socket, ENET_SOCKOPT_RCVBUF, bytes);
    enet_socket_set_option(h.enet->socket, ENET_SOCKOPT_SNDBUF, bytes);
  }
  h.enet->maximumPacketSize = kEnetMaximumPacket;
  h.enet->intercept = &Intercept;
  h.enet->maximumWaitingData = kEnetMaximumWaitingData;
  // ENet itself ignores links from one address beyond this, handshakes included; those
  // can be sent in anyone's name, so the handshake cap comes on top of the address's own.
  if (options_.maxPeersPerAddress > 0)
    h.enet->duplicatePeers = std::min(kMaxEnetPeers, 2 * options_.maxPeersPerAddress + options_.maxUngreeted);
  h.slots = std::make_unique<Slot[]>(h.enet->peerCount);
  for (size_t i = 0; i < h.enet->peerCount; ++i) h.slots[i].total = &queuedBytes_;
  ENetAddress bound{};
  h.port = enet_socket_get_address(h.enet->socket, &bound) == 0 ? bound.port : port;
  log_.Info("rooms: listening on " + options_.host + ":" + std::to_string(h.port) + " (" +
            std::to_string(options_.maxPeers) + " peers)");
  hosts_.push_back(std::move(h));
  return true;
}

void EnetRoomServer::Stop() {
  if (!running()) return;
  for (auto& [session, link] : peers_) {
    link.peer->data = nullptr;
    enet_peer_disconnect_now(link.peer, wire::kClosedByServer);
    logic_.CloseSession(session);
  }
  peers_.clear();
  awaitingHello_.clear();
  overQueued_.clear();
  for (Host& h : hosts_) {
    enet_host_flush(h.enet);
    enet_host_destroy(h.enet);
  }
  hosts_.clear();
  log_.Info("rooms: stopped");
}

void EnetRoomServer::Poll(uint32_t timeoutMs) {
  if (!running()) return;
  if (hosts_.size() == 1) {
    Service(0, timeoutMs);
  } else {
    WaitForTraffic(timeoutMs);
    for (size_t h = 0; h < hosts_.size(); ++h) Service(h, 0);
  }
  const double now = clock_();
  if (lastHandshakeWalk_ < 0.0 || now - lastHandshakeWalk_ >= kHandshakeWalkSeconds) {
    lastHandshakeWalk_ = now;
    for (size_t h = 0; h < hosts_.size(); ++h) BoundUngreeted(h, now);
  }
  DropSilentPeers();
  CutOverQueued();
  if (lastLobbySweep_ < 0.0 || now - lastLobbySweep_ >= kLobbySweepSeconds) {
    lastLobbySweep_ = now;
    SweepLobby(now);
  }
  for (Host& h : hosts_) enet_host_flush(h.enet);
}

void EnetRoomServer::WaitForTraffic(uint32_t timeoutMs) {
  ENetSocketSet readable;
  ENET_SOCKETSET_EMPTY(readable);
  ENetSocket highest = 0;
  for (const Host& h : hosts_) {
    ENET_SOCKETSET_ADD(readable, h.enet->socket);
    highest = std::max(highest, h.enet->socket);
  }
  enet_socketset_select(highest, &readable, nullptr, timeoutMs);
}

void EnetRoomServer::Service(size_t host, uint32_t timeoutMs) {
  ENetHost* enet = hosts_[host].enet;
  ServiceEvent serviced;
  serviced.server = this;
  serviced.host = host;
  ENetEvent& event = serviced.event;
  for (int handled = 0; handled < kMaxEventsPerPoll; ++handled) {
    const int r = enet_host_service(enet, &event, handled == 0 ? timeoutMs : 0);
    if (r < 0) {
      log_.Error("rooms: ENet service failed");
      break;
    }
    if (r == 0) {
      if (options_.serviceTickMs > 0 && SocketReadable(enet->socket)) continue;
      break;
    }
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: Accept(host, event.peer); break;
      case ENET_EVENT_TYPE_RECEIVE: {
        const SessionId id = FromPeerData(event.peer->data);
        if (id != 0) logic_.Receive(id, std::span<const uint8_t>(event.packet->data, event.packet->dataLength));
        enet_packet_destroy(event.packet);
        CutOverQueued();
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const SessionId id = FromPeerData(event.peer->data);
        event.peer->data = nullptr;
        if (id != 0) {
          peers_.erase(id);
          logic_.CloseSession(id);
          CutOverQueued();
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

void EnetRoomServer::Accept(size_t host, ENetPeer* peer) {
  if (options_.maxPeersPerAddress > 0) {
    const size_t held = PeersFromAddressOf(peer);
    if (held >= options_.maxPeersPerAddress) return Refuse(peer, held);
  }
  const SessionId id = ++nextSession_;
  peer->data = ToPeerData(id);
  peers_[id] = {peer, host};
  Slot& slot = hosts_[host].slots[static_cast<size_t>(peer - hosts_[host].enet->peers)];
  slot.connectId = peer->connectID;
  slot.since = clock_();
  slot.ungreeted = true;
  logic_.OpenSession(id);
  if (options_.helloTimeoutSeconds > 0.0) awaitingHello_.emplace_back(clock_() + options_.helloTimeoutSeconds, id);
}

size_t EnetRoomServer::PeersFromAddressOf(const ENetPeer* peer) const {
  // Closed links still hold their slot until ENet lets them go, so ENet's tables are the count.
  // Handshakes are not: anyone can send them in another address's name, and they have a cap
  // of their own.
  size_t held = 0;
  for (const Host& h : hosts_) {
    for (size_t i = 0; i < h.enet->peerCount; ++i) {
      const ENetPeer& other = h.enet->peers[i];
      if (&other != peer && other.state != ENET_PEER_STATE_DISCONNECTED && !HalfOpen(other) &&
          other.address.host == peer->address.host)
        ++held;
    }
  }
  return held;
}

void EnetRoomServer::WriteLine(engine::LogLevel level, std::string line) {
  // A few lines a second: a connect flood does not flood the log.
  if (lines_.Admit(clock_(), line)) log_.Write(level, line);
}

void EnetRoomServer::Refuse(ENetPeer* peer, size_t held) {
  const std::string ip = HostIp(peer->address);
  // At once, not after a goodbye: the slot is free again before this returns.
  enet_peer_disconnect_now(peer, wire::kClosedByServer);
  WriteLine(engine::LogLevel::Warning, "rooms: connection from " + ip + " refused: per-address cap of " +
                                           std::to_string(options_.maxPeersPerAddress) + " reached (" +
                                           std::to_string(held) + " held)");
}

void EnetRoomServer::Cut(SessionId session, const std::string& why) {
  auto it = peers_.find(session);
  if (it == peers_.end()) return;
  ENetPeer* peer = it->second.peer;
  peers_.erase(it);
  peer->data = nullptr;
  // Now, not after a goodbye: what was queued for the peer is freed with its slot.
  enet_peer_disconnect_now(peer, wire::kClosedByServer);
  WriteLine(engine::LogLevel::Warning, "rooms: session " + std::to_string(session) + ": " + why + ", disconnected");
  logic_.CloseSession(session);
}

void EnetRoomServer::CutOverQueued() {
  // Closing a session makes the logic tell its room, which may put more peers over the cap.
  while (!overQueued_.empty()) {
    const SessionId id = overQueued_.back();
    overQueued_.pop_back();
    auto it = peers_.find(id);
    if (it == peers_.end()) continue;
    const Host& h = hosts_[it->second.host];
    const size_t queued = h.slots[static_cast<size_t>(it->second.peer - h.enet->peers)].queued;
    Cut(id, "reads too slowly, " + std::to_string(queued) + " bytes queued (cap " +
                std::to_string(options_.maxQueuedBytesPerPeer) + ")");
  }
}

void EnetRoomServer::DropSilentPeers() {
  const double now = clock_();
  while (!awaitingHello_.empty() && awaitingHello_.front().first <= now) {
    const SessionId id = awaitingHello_.front().second;
    awaitingHello_.pop_front();
    if (!peers_.contains(id) || logic_.IsGreeted(id)) continue;
    // Nothing is owed to a peer that never spoke: cut it now and free its slot.
    Cut(id, "no hello within " + Seconds(options_.helloTimeoutSeconds));
  }
}

void EnetRoomServer::BoundUngreeted(size_t host, double now) {
  Host& h = hosts_[host];
  std::vector<std::pair<double, ENetPeer*>> ungreeted;
  size_t expired = 0;
  size_t used = 0;
  for (size_t i = 0; i < h.enet->peerCount; ++i) {
    ENetPeer& peer = h.enet->peers[i];
    Slot& slot = h.slots[i];
    const SessionId id = FromPeerData(peer.data);
    used += peer.state != ENET_PEER_STATE_DISCONNECTED;
    if (HalfOpen(peer)) {
      if (slot.since < 0.0 || slot.connectId != peer.connectID) {
        slot.connectId = peer.connectID;
        slot.since = now;
      }
      if (now - slot.since >= options_.handshakeTimeoutSeconds) {
        // Its source echoed the cookie, so it receives at that address: a lost client hears
        // that it may come again.
        SendBusy(h.enet, &peer.address, peer.connectID);
        enet_peer_reset(&peer);
        --used;
        slot.since = -1.0;
        ++expired;
        continue;
      }
      ungreeted.emplace_back(slot.since, &peer);
    } else if (slot.ungreeted && id != 0 && peer.state == ENET_PEER_STATE_CONNECTED && !logic_.IsGreeted(id)) {
      ungreeted.emplace_back(slot.since, &peer);
    } else {
      slot.since = -1.0;
      slot.ungreeted = false;
    }
  }
  h.used = used;
  h.admitted = 0;
  h.handshakesFrom.clear();
  for (const auto& [since, peer] : ungreeted) ++h.handshakesFrom[peer->address.host];
  h.ungreeted = std::min(ungreeted.size(), options_.maxUngreeted);
  // Those dropped below are reset by then, and no longer half-open.
  const auto findOldest = [&] {
    h.oldest = nullptr;
    for (const auto& [since, peer] : ungreeted)
      if (HalfOpen(*peer) && (!h.oldest || since < h.oldestSince)) {
        h.oldest = peer;
        h.oldestSince = since;
        h.oldestConnectId = peer->connectID;
      }
  };
  if (ungreeted.size() <= options_.maxUngreeted && expired == 0) return findOldest();
  size_t dropped = 0;
  if (ungreeted.size() > options_.maxUngreeted) {
    const size_t excess = ungreeted.size() - options_.maxUngreeted;
    std::partial_sort(ungreeted.begin(), ungreeted.begin() + static_cast<std::ptrdiff_t>(excess), ungreeted.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < excess; ++i) {
      ENetPeer* peer = ungreeted[i].second;
      h.slots[static_cast<size_t>(peer - h.enet->peers)].since = -1.0;
      if (const SessionId id = FromPeerData(peer->data); id != 0) {
        peers_.erase(id);
        peer->data = nullptr;
        logic_.CloseSession(id);
        // A link without its hello is told it was closed, as any the server ends.
        enet_peer_disconnect_now(peer, wire::kClosedByServer);
      } else {
        // Only sources that echoed the cookie get this far: they hear to come again later.
        SendBusy(h.enet, &peer->address, peer->connectID);
        enet_peer_reset(peer);
      }
      --h.used;
      ++dropped;
    }
  }
  findOldest();
  WriteLine(engine::LogLevel::Warning, "rooms: port " + std::to_string(h.port) + ": " + std::to_string(expired) +
                                           " handshakes older than " + Seconds(options_.handshakeTimeoutSeconds) +
                                           " and " + std::to_string(dropped) + " ungreeted links over the cap of " +
                                           std::to_string(options_.maxUngreeted) + " dropped");
}

void EnetRoomServer::SweepLobby(double now) {
  std::vector<std::pair<double, SessionId>> lobby = logic_.LobbySessions();
  if (lobby.empty()) return;
  std::sort(lobby.begin(), lobby.end());
  std::vector<size_t> used(hosts_.size(), 0);
  for (size_t h = 0; h < hosts_.size(); ++h)
    for (size_t i = 0; i < hosts_[h].enet->peerCount; ++i)
      used[h] += hosts_[h].enet->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
  // Nearly full: fewer free slots than a sixteenth of the host.
  const size_t reserve = std::max<size_t>(1, options_.maxPeers / 16);
  for (const auto& [since, id] : lobby) {
    auto it = peers_.find(id);
    if (it == peers_.end()) continue;
    const size_t host = it->second.host;
    const double idle = now - since;
    if (options_.lobbyTimeoutSeconds > 0.0 && idle >= options_.lobbyTimeoutSeconds) {
      logic_.DropSession(id, "in the lobby for " + Seconds(options_.lobbyTimeoutSeconds) + " without a room");
    } else if (options_.maxPeers - used[host] < reserve && idle >= options_.lobbyGraceSeconds) {
      logic_.DropSession(id, "in the lobby for " + Seconds(idle) + " while the server is nearly full");
      --used[host];
    }
  }
}

void EnetRoomServer::Send(SessionId session, std::span<const uint8_t> bytes) {
  auto it = peers_.find(session);
  if (it == peers_.end()) return;
  Host& h = hosts_[it->second.host];
  ENetPeer* peer = it->second.peer;
  // A link ENet is ending (timed out, or the peer said goodbye) takes nothing more; its
  // disconnect event is on its way.
  if (peer->state != ENET_PEER_STATE_CONNECTED) return;
  Slot& slot = h.slots[static_cast<size_t>(peer - h.enet->peers)];
  if (slot.queued + bytes.size() > options_.maxQueuedBytesPerPeer) {
    // Cut once the logic is done: it may be walking the room this peer is in.
    if (std::find(overQueued_.begin(), overQueued_.end(), session) == overQueued_.end())
      overQueued_.push_back(session);
    return;
  }
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet || enet_peer_send(peer, 0, packet) != 0) {
    if (packet) enet_packet_destroy(packet);
    WriteLine(engine::LogLevel::Error, "rooms: session " + std::to_string(session) + ": send of " +
                                           std::to_string(bytes.size()) + " bytes failed");
    return;
  }
  packet->userData = &slot;
  packet->freeCallback = ReleaseQueued;
  slot.queued += packet->dataLength;
  queuedBytes_ += packet->dataLength;
}

void EnetRoomServer::Close(SessionId session) {
  auto it = peers_.find(session);
  if (it == peers_.end()) return;
  // Detached at once: whatever the peer still sends is not read.
  it->second.peer->data = nullptr;
  enet_peer_disconnect_later(it->second.peer, wire::kClosedByServer);
  peers_.erase(it);
}

}  // namespace zt::server
