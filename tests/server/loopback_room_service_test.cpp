// The loopback's timing, which the two-client harness builds on: a delivery waits exactly
// the set delay on the test's clock, 0 means the receiver's next Poll, and order holds
// even when the delay changes mid-stream.
#include "server/rooms/loopback_room_service.h"

#include <gtest/gtest.h>

#include "server/room_test_world.h"

namespace zt::server {
namespace {

class LoopbackTiming : public ::testing::Test {
 protected:
  LoopbackTiming() : hub(std::make_shared<LoopbackRoomHub>(serverLog, [this] { return now; })) {
    serverLog.SetSink({});
    clientLog.SetSink({});
    a.AddListener(&heardA);
    b.AddListener(&heardB);
  }
  void PollBoth() {
    a.Poll();
    b.Poll();
  }
  // Connects both and puts them in one room, with no delay.
  void Meet() {
    a.Connect("v");
    b.Connect("v");
    for (int i = 0; i < 3; ++i) PollBoth();
    a.CreateRoom("", {});
    PollBoth();
    PollBoth();
    b.JoinRandomRoom();
    PollBoth();
    PollBoth();
    ASSERT_TRUE(a.InRoom() && b.InRoom());
  }

  double now = 0.0;
  engine::Log serverLog, clientLog;
  std::shared_ptr<LoopbackRoomHub> hub;
  LoopbackRoomService a{hub, clientLog};
  LoopbackRoomService b{hub, clientLog};
  test::Recorder heardA, heardB;
};

TEST_F(LoopbackTiming, WithoutDelayACallArrivesAtTheReceiversNextPoll) {
  Meet();
  a.SendRpc(platform::RpcTarget::Others, "checkTurnLabel", {false});
  EXPECT_TRUE(heardB.rpcs.empty());
  b.Poll();
  EXPECT_EQ(heardB.rpcs.size(), 1u);
}

TEST_F(LoopbackTiming, ACallWaitsTheDelayOnTheTestsClock) {
  Meet();
  hub->SetDelay(0.25);
  now = 10.0;
  a.SendRpc(platform::RpcTarget::All, "CreateAnimal2", {platform::Vec3{0, 5, 0}});
  PollBoth();
  now = 10.249;
  PollBoth();
  EXPECT_TRUE(heardB.rpcs.empty());
  EXPECT_TRUE(heardA.rpcs.empty()) << "the sender's own copy of a call to all waits too";
  now = 10.25;
  PollBoth();
  EXPECT_EQ(heardB.rpcs.size(), 1u);
  EXPECT_EQ(heardA.rpcs.size(), 1u);
}

TEST_F(LoopbackTiming, LoweringTheDelayNeverReordersDeliveries) {
  Meet();
  hub->SetDelay(1.0);
  a.SendRpc(platform::RpcTarget::Others, "First", {});
  b.Poll();  // the hub takes it now, due at 1.0
  hub->SetDelay(0.0);
  a.SendRpc(platform::RpcTarget::Others, "Second", {});
  b.Poll();
  EXPECT_TRUE(heardB.rpcs.empty()) << "the second waits behind the first";
  now = 1.0;
  b.Poll();
  EXPECT_EQ(heardB.RpcMethods(), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(LoopbackTiming, AClientGoneBeforeItsHubIsHarmlessAndTheReverseToo) {
  Meet();
  {
    LoopbackRoomService c{hub, clientLog};
    c.Connect("v");
    c.Poll();
    c.Poll();
    c.JoinRandomRoom();
    c.Poll();
  }  // destroyed while its join may be under way
  a.Poll();
  EXPECT_EQ(hub->logic().sessionCount(), 2u);
  auto orphan = std::make_unique<LoopbackRoomService>(hub, clientLog);
  orphan->Connect("v");
  hub.reset();  // the client keeps the hub alive
  orphan->Poll();
  orphan->Poll();
  EXPECT_TRUE(orphan->InLobby());
}

}  // namespace
}  // namespace zt::server
