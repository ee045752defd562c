// The ENet client's link when the system refuses its datagrams: a refused send is a lost
// datagram, not the end of the link, and a link that never gets through still ends by
// ENet's own timeout. The system refuses every datagram to port 0.
#include "platform/enet/enet_room_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace zt::platform {
namespace {

struct Ended : RoomServiceListener {
  void OnConnectionFailed(DisconnectCause cause) override { causes.push_back(cause); }
  std::vector<DisconnectCause> causes;
};

TEST(EnetRoomServiceLink, RefusedDatagramsLeaveTheLinkToEnetsTimeout) {
  engine::Log log;
  log.SetSink({});
  EnetRoomServiceOptions o;
  o.host = "127.0.0.1";
  o.port = 0;
  o.timeoutMinimumMs = 300;
  o.timeoutMaximumMs = 600;
  EnetRoomService client(log, o);
  Ended ended;
  client.AddListener(&ended);
  ASSERT_TRUE(client.Connect("v"));

  using Clock = std::chrono::steady_clock;
  const auto pumpFor = [&](std::chrono::milliseconds d) {
    for (const auto until = Clock::now() + d; Clock::now() < until && ended.causes.empty();) client.Poll();
  };
  pumpFor(std::chrono::milliseconds(150));
  EXPECT_TRUE(ended.causes.empty()) << "a refused send ended the link";
  EXPECT_TRUE(client.IsConnected());

  pumpFor(std::chrono::seconds(5));
  ASSERT_EQ(ended.causes.size(), 1u) << "a link that never gets through must still end";
  EXPECT_FALSE(client.IsConnected());
}

}  // namespace
}  // namespace zt::platform
