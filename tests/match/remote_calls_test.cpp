// The match's remote calls from the outside: bad arguments are logged and ignored, calls
// come only from the other player of the room, and the encodings round-trip.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"
#include "match/remote_calls.h"
#include "match/stage/match_stage.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

using platform::RpcArgs;

TEST(RemoteCallDecoding, ChecksShapesAndValues) {
  engine::Log log;
  log.SetSink({});
  const platform::Vec3 pos{1.0f, 2.0f, 0.0f};
  const platform::Quaternion rot = QuaternionFromZ(90.0f);
  struct Case {
    const char* what;
    RpcArgs args;
    bool ok;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"well formed", {pos, rot, int32_t{8}}, true},
      {"too few", {pos, rot}, false},
      {"too many", {pos, rot, int32_t{8}, int32_t{1}}, false},
      {"wrong type", {pos, rot, 8.0f}, false},
      {"animal number out of range", {pos, rot, int32_t{100}}, false},
      {"negative animal number", {pos, rot, int32_t{-1}}, false},
      {"position not finite", {platform::Vec3{nan, 0.0f, 0.0f}, rot, int32_t{8}}, false},
      {"no rotation", {pos, platform::Quaternion{0, 0, 0, 0}, int32_t{8}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeCreateAnimal2(c.args, log).has_value(), c.ok) << c.what;

  AnimalPoseArrays fix;
  fix.animalNum = {0, 1};
  fix.posX = {0.5f, -0.5f};
  fix.posY = {1.0f, 2.0f};
  fix.rotationZ = {0.0f, 180.0f};
  EXPECT_TRUE(DecodeFix(EncodeFix(fix), log).has_value());
  AnimalPoseArrays shortY = fix;
  shortY.posY.pop_back();
  EXPECT_FALSE(DecodeFix(EncodeFix(shortY), log).has_value()) << "arrays of different lengths";

  AnimalMotionArrays s;
  static_cast<AnimalPoseArrays&>(s) = fix;
  s.velocity = {{0, 0}, {1, 1}};
  s.angularVelocity = {0.0f, 3.0f};
  EXPECT_TRUE(DecodeMotionSnapshot(EncodeMotionSnapshot(s), log).has_value());
  s.angularVelocity = {0.0f};
  EXPECT_FALSE(DecodeMotionSnapshot(EncodeMotionSnapshot(s), log).has_value());
  s.angularVelocity = {0.0f, std::numeric_limits<float>::infinity()};
  EXPECT_FALSE(DecodeMotionSnapshot(EncodeMotionSnapshot(s), log).has_value());
}

TEST(RemoteCallDecoding, RotationAboutZRoundTrips) {
  for (float deg : {0.0f, 45.0f, 90.0f, 179.5f, 270.0f, 359.0f})
    EXPECT_NEAR(ZFromQuaternion(QuaternionFromZ(deg)), deg, 1e-3f) << deg;
  EXPECT_NEAR(ZFromQuaternion(QuaternionFromZ(-90.0f)), 270.0f, 1e-3f);
  EXPECT_NEAR(ZFromQuaternion(QuaternionFromZ(720.0f + 30.0f)), 30.0f, 1e-3f);
}

TEST(RemoteCalls, BadCallsOnALiveMatchAreLoggedAndIgnored) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  AnimalGenerator& g = h.gen(1);
  engine::LogCapture lines(h.rt(1).log());
  const int turns = g.turnCount;
  const std::vector<std::pair<std::string, RpcArgs>> bad = {
      {"NoSuchCall", {}},
      {"checkTurnLabel", {}},
      {"checkTurnLabel", {int32_t{1}}},
      {"FixAnimalPositions", {std::string("x")}},
      {"ShrinkGround2", {std::numeric_limits<float>::quiet_NaN(), 0.25f}},
      {"CreateAnimal2", {platform::Vec3{}, platform::Quaternion{}, int32_t{5000}}},
      {"StartGameAction", {std::string("x"), int32_t{1}}},
  };
  for (const auto& [method, args] : bad) EXPECT_FALSE(DispatchRemoteCall(g, method, args, h.rt(1).log())) << method;
  EXPECT_TRUE(lines.Contains("NoSuchCall"));
  EXPECT_TRUE(lines.Contains("checkTurnLabel ignored"));
  EXPECT_EQ(g.turnCount, turns);
  EXPECT_FALSE(g.gameObject().GetComponent<MatchStage>()->isShrink);
  EXPECT_EQ(g.score, 0);
  h.Advance(1.0);
  EXPECT_FALSE(g.isGameEnded);
}

TEST(RemoteCalls, OnlyTheMasterMayStartTheMatch) {
  TwoClientHarness h;
  h.rt(0).LoadSceneNow(scene_names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return h.photon(0).room()->InRoom(); }, 3.0));
  h.rt(1).LoadSceneNow(scene_names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return h.photon(1).room()->InRoom(); }, 3.0));
  engine::LogCapture lines(h.rt(0).log());
  h.photon(1).room()->SendRpc(platform::RpcTarget::Others, rpc::kStartGameAction,
                              {std::string("me"), int32_t{90}, int32_t{50}, int32_t{4}});
  h.Advance(0.5);
  EXPECT_TRUE(lines.Contains("only the room's master client starts the match"));
  EXPECT_TRUE(h.gen(1).calledStartGameAction) << "the master's real start still arrived at the joiner";
}

TEST(RemoteCalls, TheOtherSideCannotDropDuringThisClientsTurn) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  engine::LogCapture lines(h.rt(0).log());
  CreateAnimal2Args drop{{0.0f, 3.0f, 0.0f}, QuaternionFromZ(0.0f), 8};
  h.photon(1).room()->SendRpc(platform::RpcTarget::Others, rpc::kCreateAnimal2, EncodeCreateAnimal2(drop));
  h.Advance(1.0);
  EXPECT_TRUE(lines.Contains("it is this client's turn"));
  EXPECT_EQ(h.gen(0).score, 0);
  EXPECT_TRUE(h.gen(0).myTurn());
}

}  // namespace
}  // namespace zt::match::testing
