// The room service's server over ENet: binds host:port, turns ENet peers into sessions of
// the room logic and relays its messages on one reliable, ordered channel. Single-threaded:
// the owner calls Poll in its loop (the server main, or a test between client polls).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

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
  RoomLimits limits;
};

// The clock a server on real sockets runs on: seconds of the steady clock.
double MonotonicSeconds();

class EnetRoomServer final : private RoomTransport {
 public:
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

  platform::EnetLibrary library_;
  engine::Log& log_;
  EnetRoomServerOptions options_;
  RoomLogic logic_;
  _ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  SessionId nextSession_ = 0;
  std::unordered_map<SessionId, _ENetPeer*> peers_;
};

}  // namespace zt::server
