// The room service inside one process: a hub holding the room logic and clients that speak
// the same wire messages to it without a socket. Time comes from the test's clock and every
// delivery from the server waits a settable delay, so two-client tests run deterministically.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "platform/room_client.h"
#include "rooms/room_logic.h"

namespace zt::server {

// One client's connection to the hub, shared by both ends so neither outlives the other's state.
struct LoopbackLink {
  struct Delivery {
    double at = 0.0;
    std::vector<uint8_t> bytes;
    bool close = false;  // the server ended the link here
  };
  enum class Phase { Opening, Up, Failed, Closed };

  SessionId session = 0;
  Phase phase = Phase::Opening;
  std::deque<Delivery> inbox;  // from the server, in order
};

class LoopbackRoomHub final : private RoomTransport {
 public:
  LoopbackRoomHub(engine::Log& log, Clock clock, RoomLimits limits = {});
  LoopbackRoomHub(const LoopbackRoomHub&) = delete;
  LoopbackRoomHub& operator=(const LoopbackRoomHub&) = delete;

  // Latency of every delivery from the server to a client; a message reaches the server at
  // once, so this is also the delay from one client to the other. 0: the receiver's next Poll.
  void SetDelay(double seconds) { delay_ = seconds < 0.0 ? 0.0 : seconds; }
  double delay() const { return delay_; }
  // While false, connection attempts fail (the server is down).
  void SetAccepting(bool accepting) { accepting_ = accepting; }

  // Hands every message that has reached the server to the logic, in send order. Each client
  // pumps at the start of its Poll; a test without clients may call it directly.
  void Pump();

  RoomLogic& logic() { return logic_; }
  const RoomLogic& logic() const { return logic_; }
  double now() const { return clock_(); }

  // The client side (LoopbackRoomService uses these).
  std::shared_ptr<LoopbackLink> Open();
  void SendFromClient(const LoopbackLink& link, std::vector<uint8_t> bytes);
  void CloseFromClient(LoopbackLink& link);

 private:
  struct ToServer {
    SessionId session = 0;
    std::vector<uint8_t> bytes;
    bool close = false;
  };

  void Send(SessionId session, std::span<const uint8_t> bytes) override;
  void Close(SessionId session) override;
  void Deliver(SessionId session, LoopbackLink::Delivery delivery);

  Clock clock_;
  RoomLogic logic_;
  double delay_ = 0.0;
  bool accepting_ = true;
  SessionId nextSession_ = 0;
  std::unordered_map<SessionId, std::shared_ptr<LoopbackLink>> links_;
  std::deque<ToServer> toServer_;
};

class LoopbackRoomService final : public platform::RoomClient {
 public:
  LoopbackRoomService(std::shared_ptr<LoopbackRoomHub> hub, engine::Log& log);
  ~LoopbackRoomService() override;

  // The hub's session of the current connection (0 when there is none).
  SessionId session() const { return link_ ? link_->session : 0; }
  // Puts raw bytes on the link as if this client had sent them: for tests of bad input.
  void SendRawForTest(std::vector<uint8_t> bytes);

 private:
  bool OpenLink() override;
  void CloseLink() override;
  void SendToServer(std::vector<uint8_t> bytes) override;
  void PumpLink() override;

  std::shared_ptr<LoopbackRoomHub> hub_;
  std::shared_ptr<LoopbackLink> link_;
};

}  // namespace zt::server
