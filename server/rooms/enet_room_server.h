// The room service's server over ENet: binds host:port (one ENet host per port), turns ENet
// peers into sessions of the room logic and relays its messages on one reliable, ordered
// channel. Single-threaded: the owner calls Poll in its loop (the server main, or a test
// between client polls).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "platform/enet/enet_library.h"
#include "server/rooms/connect_cookie.h"
#include "server/rooms/log_throttle.h"
#include "server/rooms/room_logic.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;
struct _ENetEvent;

namespace zt::server {

// ENet numbers a host's peers in 12 bits.
inline constexpr size_t kMaxEnetPeers = 4095;

struct EnetRoomServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 5055;  // 0: any free port (tests)
  // Further ports, one ENet host each, for more sessions than one host holds; 0: any free.
  std::vector<uint16_t> extraPorts;
  size_t maxPeers = 1024;  // per host, 1 to kMaxEnetPeers
  // A link that has not said a valid hello by then is cut, so silent peers cannot hold
  // slots; 0 turns the deadline off.
  double helloTimeoutSeconds = 5.0;
  // Slots one remote IP address may hold; more connections from it are refused. Generous
  // enough for a few clients behind one address (or on one test machine); 0: no cap.
  size_t maxPeersPerAddress = 16;
  // Links not yet greeted: handshakes ENet has begun but not finished, and links without a
  // hello. Spoofed handshakes never finish and no address cap sees them, so they are held
  // to this many a host, the oldest dropped first; a real player's handshake takes one
  // round trip and is the youngest when it matters. A handshake is also cut after
  // `handshakeTimeoutSeconds` (ENet alone would wait up to 30 s).
  size_t maxUngreeted = 64;
  double handshakeTimeoutSeconds = 3.0;
  // A connect the server cannot take now (the handshakes begun since the last look would pass
  // the cap, or no slot is free) is told to come back after at least this long, and the
  // client spreads its return; so are handshakes dropped over the cap. Nobody is left to
  // find out by ENet's timeout, as 900 of 1,024 clients reconnecting together once did.
  uint32_t busyRetryMs = 250;
  // A handshake older than this when the cap is reached is taken for one that will never
  // finish (a real one takes a round trip), and makes way for a newcomer: one a look.
  double staleHandshakeSeconds = 0.5;
  // Handshakes one address may have under way at once; more are told to come back. A source
  // that echoes cookies receives at its address, so it is a real one, and holding the cap
  // takes it maxUngreeted / this many of them. 0: no such bound.
  size_t maxHandshakesPerAddress = 8;
  // Greeted sessions outside any room. A player's search goes from the hello into a room
  // within a round trip or two, so a session that stays in the lobby is holding a slot:
  // it is cut after `lobbyTimeoutSeconds`, and sooner (after `lobbyGraceSeconds`, oldest
  // first) when the host is nearly full. Sessions waiting in a room stay: an event player
  // waits there for as long as it takes. 0 turns the timeout off.
  double lobbyTimeoutSeconds = 60.0;
  double lobbyGraceSeconds = 5.0;
  // Bytes the server holds for one peer (queued in ENet or sent and not yet acknowledged);
  // a peer that reads so slowly that it reaches this is cut, so it cannot make the server
  // buffer without bound.
  size_t maxQueuedBytesPerPeer = 1024 * 1024;
  // Receive and send buffer of each host's socket; 0 keeps ENet's 256 KB, which holds only a
  // few hundred datagrams: at tens of thousands a second a short stall overflows it, and the
  // losses come back as retransmissions. The system caps it at net.core.rmem_max.
  size_t socketBufferBytes = 0;
  // Above 0 the owner services the hosts on this tick instead of waking on every datagram,
  // and each Poll reads a host's socket until it is empty (ENet stops after 256 datagrams).
  uint32_t serviceTickMs = 0;
  // A connect must echo the server's cookie before ENet keeps anything for it, so a source
  // that does not receive at its address (a spoofed one) holds no slot. Off only for
  // comparisons with a bare relay.
  bool requireCookie = true;
  RoomLimits limits;
};

// The clock a server on real sockets runs on: seconds of the steady clock.
double MonotonicSeconds();

class EnetRoomServer final : private RoomTransport {
 public:
  // `clock` drives the logic's limits and the server's deadlines.
  EnetRoomServer(engine::Log& log, Clock clock, EnetRoomServerOptions options = {});
  ~EnetRoomServer() override;
  EnetRoomServer(const EnetRoomServer&) = delete;
  EnetRoomServer& operator=(const EnetRoomServer&) = delete;

  // Binds every port; false (with a log line) when one cannot be bound or the options are wrong.
  bool Start();
  // Disconnects every peer and closes the sockets.
  void Stop();
  bool running() const { return !hosts_.empty(); }
  // The first port bound, also when 0 was asked for; ports() lists them all.
  uint16_t port() const { return hosts_.empty() ? 0 : hosts_.front().port; }
  std::vector<uint16_t> ports() const;

  // Waits up to `timeoutMs` for traffic, then handles what is pending and sends the answers.
  void Poll(uint32_t timeoutMs = 0);

  RoomLogic& logic() { return logic_; }
  // Connects answered with a cookie instead of a slot, and peerless datagrams that were no connect.
  uint64_t cookiesSent() const { return cookiesSent_; }
  uint64_t strayDatagrams() const { return strayDatagrams_; }
  // Connects and handshakes told to come back later.
  uint64_t busySent() const { return busySent_; }
  // Bytes held for all peers: queued in ENet or in flight without an acknowledgement.
  size_t queuedBytes() const { return queuedBytes_; }

 private:
  struct Slot;
  struct Host {
    _ENetHost* enet = nullptr;
    uint16_t port = 0;
    std::unique_ptr<Slot[]> slots;  // one per ENet peer, by index
    // As the last walk of the peer table found them, and connects let through since.
    size_t ungreeted = 0;
    size_t used = 0;
    size_t admitted = 0;
    // The oldest handshake under way and since when: one that has outlived any real round
    // trip gives its place to a newcomer when the cap is reached.
    std::unordered_map<uint32_t, size_t> handshakesFrom;  // by address, admitted ones included
    _ENetPeer* oldest = nullptr;
    uint32_t oldestConnectId = 0;
    double oldestSince = 0.0;
  };
  struct ServiceEvent;
  struct Link {
    _ENetPeer* peer = nullptr;
    size_t host = 0;
  };

  void Send(SessionId session, std::span<const uint8_t> bytes) override;
  void Close(SessionId session) override;
  // ENet's free callback of every packet sent: takes its bytes off its slot's ledger.
  static void ReleaseQueued(_ENetPacket* packet);

  bool Bind(uint16_t port);
  // ENet's hook on every datagram a host receives, before ENet reads it: 1 drops it.
  static int Intercept(_ENetHost* host, _ENetEvent* event);
  // Whether ENet may have the datagram just received; answers a connect without a cookie.
  bool Screen(size_t host, _ENetHost* enet);
  // Tells the source of a connect to come back later.
  void SendBusy(_ENetHost* enet, const void* address, uint32_t connectId);
  void Service(size_t host, uint32_t timeoutMs);
  void WaitForTraffic(uint32_t timeoutMs);
  void Accept(size_t host, _ENetPeer* peer);
  // Slots held by peers from the address of `peer`, on every host, `peer` itself not counted.
  size_t PeersFromAddressOf(const _ENetPeer* peer) const;
  void Refuse(_ENetPeer* peer, size_t held);
  // Ends a session at once, dropping what was queued for it.
  void Cut(SessionId session, const std::string& why);
  void CutOverQueued();
  void DropSilentPeers();
  void BoundUngreeted(size_t host, double now);
  void SweepLobby(double now);
  void WriteLine(engine::LogLevel level, std::string line);

  platform::EnetLibrary library_;
  ConnectCookies cookies_;
  uint64_t cookiesSent_ = 0;
  uint64_t strayDatagrams_ = 0;
  uint64_t busySent_ = 0;
  engine::Log& log_;
  Clock clock_;
  EnetRoomServerOptions options_;
  RoomLogic logic_;
  std::vector<Host> hosts_;
  SessionId nextSession_ = 0;
  std::unordered_map<SessionId, Link> peers_;
  // Sessions waiting for their hello, with their deadline, in the order they connected.
  std::deque<std::pair<double, SessionId>> awaitingHello_;
  // Sessions whose peer reached the queue cap while the logic was sending; cut once it is done.
  std::vector<SessionId> overQueued_;
  size_t queuedBytes_ = 0;
  double lastHandshakeWalk_ = -1.0;
  double lastLobbySweep_ = -1.0;
  // The server's own lines (refusals, cuts) within a few a second, like the logic's warnings.
  LogThrottle lines_;
};

}  // namespace zt::server
