// The room service's server over ENet: binds host:port, turns ENet peers into sessions of
// the room logic and relays its messages on one reliable, ordered channel. Single-threaded:
// the owner calls Poll in its loop (the server main, or a test between client polls).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/log.h"
#include "platform/enet/enet_library.h"
#include "server/rooms/room_logic.h"

struct _ENetHost;
struct _ENetPeer;

namespace zt::server {

struct EnetRoomServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 5055;  // 0: any free port (tests)
  size_t maxPeers = 1024;
  // A link that has not said a valid hello by then is cut, so silent peers cannot hold
  // slots; 0 turns the deadline off.
  double helloTimeoutSeconds = 5.0;
  // Slots one remote IP address may hold; more connections from it are refused. Generous
  // enough for a few clients behind one address (or on one test machine); 0: no cap.
  size_t maxPeersPerAddress = 16;
  RoomLimits limits;
};

// The clock a server on real sockets runs on: seconds of the steady clock.
double MonotonicSeconds();

class EnetRoomServer final : private RoomTransport {
 public:
  // `clock` drives the logic's limits and the hello deadline.
  EnetRoomServer(engine::Log& log, Clock clock, EnetRoomServerOptions options = {});
  ~EnetRoomServer() override;
  EnetRoomServer(const EnetRoomServer&) = delete;
  EnetRoomServer& operator=(const EnetRoomServer&) = delete;

  // Binds the address; false (with a log line) when it cannot.
  bool Start();
  // Disconnects every peer and closes the socket.
  void Stop();
  bool running() const { return host_ != nullptr; }
  // The port bound, also when 0 was asked for.
  uint16_t port() const { return port_; }

  // Waits up to `timeoutMs` for traffic, then handles what is pending and sends the answers.
  void Poll(uint32_t timeoutMs = 0);

  RoomLogic& logic() { return logic_; }

 private:
  void Send(SessionId session, std::span<const uint8_t> bytes) override;
  void Close(SessionId session) override;

  void Accept(_ENetPeer* peer);
  // Slots held by peers from the address of `peer`, `peer` itself not counted.
  size_t PeersFromAddressOf(const _ENetPeer* peer) const;
  void Refuse(_ENetPeer* peer, size_t held);
  void DropSilentPeers();

  platform::EnetLibrary library_;
  engine::Log& log_;
  Clock clock_;
  EnetRoomServerOptions options_;
  RoomLogic logic_;
  _ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  SessionId nextSession_ = 0;
  std::unordered_map<SessionId, _ENetPeer*> peers_;
  // Sessions waiting for their hello, with their deadline, in the order they connected.
  std::deque<std::pair<double, SessionId>> awaitingHello_;
  // Throttle of the refusal lines: lines this second, and lines held back since the last one.
  double refusalWindowStart_ = -1.0;
  int refusalsInWindow_ = 0;
  uint64_t refusalsSuppressed_ = 0;
};

}  // namespace zt::server
