// The room service over ENet: one reliable, ordered channel to `ziptumble-server rooms`.
// Poll() services the socket without blocking and delivers what arrived.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/log.h"
#include "platform/enet/enet_handshake.h"
#include "platform/enet/enet_library.h"
#include "platform/room_client.h"

struct _ENetHost;
struct _ENetPeer;

namespace zt::platform {

struct EnetRoomServiceOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 5055;
  // How long an unanswered link lasts before it counts as lost (and a connect as failed).
  uint32_t timeoutMinimumMs = 5000;
  uint32_t timeoutMaximumMs = 15000;
};

class EnetRoomService final : public RoomClient {
 public:
  EnetRoomService(engine::Log& log, EnetRoomServiceOptions options = {});
  ~EnetRoomService() override;

  const EnetRoomServiceOptions& options() const { return options_; }
  // Puts raw bytes on the link as if this client had sent them: for tests of bad input.
  void SendRawForTest(std::vector<uint8_t> bytes) { SendToServer(std::move(bytes)); }

 private:
  bool OpenLink() override;
  void CloseLink() override;
  void SendToServer(std::vector<uint8_t> bytes) override;
  void PumpLink() override;
  void DestroyHost();

  EnetLibrary library_;
  EnetRoomServiceOptions options_;
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  // Answers the server's cookie and busy notices while the connection is made.
  std::unique_ptr<handshake::Connector> connector_;
  bool up_ = false;
};

}  // namespace zt::platform
