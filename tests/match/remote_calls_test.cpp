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

// Starts from one well-formed argument list for each message and spoils one thing at a time, so a
// refusal can be traced to that thing alone. The decoders report a refusal as an empty optional.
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
  // NaN compares false with both ends of a range, so a check written as "refuse when below or
  // above" would let it through. It needs a finiteness check of its own.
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
  // The rows share this one assertion, so the label is what tells a failing row from the others.
  for (const Case& c : cases) EXPECT_EQ(DecodeCreateAnimal2(c.args, log).has_value(), c.ok) << c.what;

  // The arrays run in parallel, one index per animal: index 1 here is animal 1 at (-0.5, 2.0),
  // turned by 180 degrees. Arrays of unequal length would leave an animal without a value, so the
  // decoder has to refuse them.
  AnimalPoseArrays fix;
  fix.animalNum = {0, 1};
  fix.posX = {0.5f, -0.5f};
  fix.posY = {1.0f, 2.0f};
  fix.rotationZ = {0.0f, 180.0f};
  EXPECT_TRUE(DecodeFix(EncodeFix(fix), log).has_value());
  // Spoils a copy, because the intact fix is reused below as the pose part of the snapshot. The
  // encoder takes the uneven arrays as they are, and the refusal comes from the decoder.
  AnimalPoseArrays shortY = fix;
  shortY.posY.pop_back();
  EXPECT_FALSE(DecodeFix(EncodeFix(shortY), log).has_value()) << "arrays of different lengths";

  AnimalMotionArrays s;
  // Assigning through the base reference fills just the four inherited pose arrays. The two
  // velocity arrays belong to the derived type and are set separately below.
  static_cast<AnimalPoseArrays&>(s) = fix;
  s.velocity = {{0, 0}, {1, 1}};
  s.angularVelocity = {0.0f, 3.0f};
  EXPECT_TRUE(DecodeMotionSnapshot(EncodeMotionSnapshot(s), log).has_value());
  // One angular velocity for two animals: the arrays that the snapshot adds must match the pose
  // arrays in length too.
  s.angularVelocity = {0.0f};
  EXPECT_FALSE(DecodeMotionSnapshot(EncodeMotionSnapshot(s), log).has_value());
  // The length is right again, so the infinite value is the one thing left to refuse.
  s.angularVelocity = {0.0f, std::numeric_limits<float>::infinity()};
  EXPECT_FALSE(DecodeMotionSnapshot(EncodeMotionSnapshot(s), log).has_value());
}

// The way back gives an angle from 0 up to 360 degrees, whatever was put in: -90 comes back as
// 270, and 750 (two full turns and 30) comes back as 30. Code comparing angles after a trip
// through the network must allow for that wrap.
TEST(RemoteCallDecoding, RotationAboutZRoundTrips) {
  for (float deg : {0.0f, 45.0f, 90.0f, 179.5f, 270.0f, 359.0f})
    EXPECT_NEAR(ZFromQuaternion(QuaternionFromZ(deg)), deg, 1e-3f) << deg;
  EXPECT_NEAR(ZFromQuaternion(QuaternionFromZ(-90.0f)), 270.0f, 1e-3f);
  EXPECT_NEAR(ZFromQuaternion(QuaternionFromZ(720.0f + 30.0f)), 30.0f, 1e-3f);
}

// Hands broken calls straight to the dispatcher of a running match and checks that the turn count,
// the ground, the score and the end flag are untouched.
TEST(RemoteCalls, BadCallsOnALiveMatchAreLoggedAndIgnored) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  // Client 0 holds the turn from here on, so client 1, used below, is the waiting side.
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  AnimalGenerator& g = h.gen(1);
  // Captures client 1's own log, the same one that is passed to the dispatcher below.
  engine::LogCapture lines(h.rt(1).log());
  const int turns = g.turnCount;
  // Besides the unknown name, the rows cover a missing argument, an integer where a bool is
  // expected, a string where arrays are expected, a NaN scale, an animal number far out of range
  // and a start call with two arguments instead of four.
  const std::vector<std::pair<std::string, RpcArgs>> bad = {
      {"NoSuchCall", {}},
      {"checkTurnLabel", {}},
      {"checkTurnLabel", {int32_t{1}}},
      {"FixAnimalPositions", {std::string("x")}},
      {"ShrinkGround2", {std::numeric_limits<float>::quiet_NaN(), 0.25f}},
      {"CreateAnimal2", {platform::Vec3{}, platform::Quaternion{}, int32_t{5000}}},
      {"StartGameAction", {std::string("x"), int32_t{1}}},
  };
  // The dispatcher is given no facts about the sender, so these calls fail on their name or
  // arguments alone. Who may send what is tested separately through WhyRefused.
  for (const auto& [method, args] : bad) EXPECT_FALSE(DispatchRemoteCall(g, method, args, h.rt(1).log())) << method;
  EXPECT_TRUE(lines.Contains("NoSuchCall"));
  EXPECT_TRUE(lines.Contains("checkTurnLabel ignored"));
  EXPECT_EQ(g.turnCount, turns);
  EXPECT_FALSE(g.gameObject().GetComponent<MatchStage>()->isShrink);
  EXPECT_EQ(g.score, 0);
  // Lets the match run on for a second, so that an effect which shows up only in later frames
  // would still be caught by the last check.
  h.Advance(1.0);
  EXPECT_FALSE(g.isGameEnded);
}

// Client 0 is brought into the room before client 1 loads the scene, which makes client 0 the
// master. Loading both at once would leave the roles open.
TEST(RemoteCalls, OnlyTheMasterMayStartTheMatch) {
  TwoClientHarness h;
  h.rt(0).LoadSceneNow(scene_names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return h.photon(0).room()->InRoom(); }, 3.0));
  h.rt(1).LoadSceneNow(scene_names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return h.photon(1).room()->InRoom(); }, 3.0));
  engine::LogCapture lines(h.rt(0).log());
  // A complete start call with four arguments of the right types, so the sender's role is the only
  // ground for refusing it.
  h.photon(1).room()->SendRpc(platform::RpcTarget::Others, rpc::kStartGameAction,
                              {std::string("me"), int32_t{90}, int32_t{50}, int32_t{4}});
  h.Advance(0.5);
  EXPECT_TRUE(lines.Contains("only the room's master client starts the match"));
  EXPECT_TRUE(h.gen(1).calledStartGameAction) << "the master's real start still arrived at the joiner";
}

// Checks the sender rules as a plain function of a method name and a few facts, without a room or
// a running match.
TEST(RemoteCallSenders, EachCallComesOnlyFromWhoMaySendIt) {
  ReceivedCallFacts joiner;  // the other player, not the master, while the receiver waits
  joiner.senderActor = 2;
  joiner.senderIsOtherPlayer = true;
  // The sets of facts are built by copying and then changing one field, so two neighbouring sets
  // differ in a single point. The later ones start from the master, so a refusal there cannot come
  // from lacking that role.
  ReceivedCallFacts master = joiner;
  master.senderIsMaster = true;
  ReceivedCallFacts stranger = master;
  // Still flagged as master: being master does not help a sender who is not the other player. The
  // expected text for this case carries the actor number 2 set above.
  stranger.senderIsOtherPlayer = false;
  ReceivedCallFacts duringOwnTurn = master;
  duringOwnTurn.myTurn = true;
  ReceivedCallFacts placing = master;
  // A placement blocks a second CreateAnimal2 but not FixAnimalPositions, as the last two rows
  // show.
  placing.placingDrop = true;
  struct Case {
    const char* what;
    std::string_view method;
    ReceivedCallFacts facts;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {"the master starts", rpc::kStartGameAction, master, nullptr},
      {"the joiner cannot start", rpc::kStartGameAction, joiner, "only the room's master client starts the match"},
      {"the master shrinks the ground", rpc::kShrinkGround2, master, nullptr},
      {"the joiner cannot shrink it", rpc::kShrinkGround2, joiner, "only the room's master client sets the ground"},
      {"the master makes it ice", rpc::kSetIceModeGround, master, nullptr},
      {"the joiner cannot make it ice", rpc::kSetIceModeGround, joiner, "only the room's master client sets the ground"},
      {"anyone else is refused", rpc::kCheckTurnLabel, stranger, "sender 2 is not the other player"},
      {"the joiner's turn call", rpc::kCheckTurnLabel, joiner, nullptr},
      {"the joiner's drop", rpc::kCreateAnimal2, joiner, nullptr},
      {"no drop from the other side in this client's turn", rpc::kCreateAnimal2, duringOwnTurn,
       "it is this client's turn"},
      {"one drop at a time", rpc::kCreateAnimal2, placing, "a drop is already being placed"},
      {"the fix during a placement", rpc::kFixAnimalPositions, placing, nullptr},
  };
  for (const Case& c : cases) {
    const auto why = WhyRefused(c.method, c.facts);
    // The fallback text makes a wrongly accepted call print as "(accepted)" beside the expected
    // reason, instead of reading an empty optional.
    if (c.refusal) EXPECT_EQ(why.value_or("(accepted)"), c.refusal) << c.what;
    else EXPECT_FALSE(why.has_value()) << c.what << ": " << *why;
  }
}

// Records the calls that reach it, to show the table needs no scene.
class RecordingPort final : public RemoteCallPort {
 public:
  // Keeps only the name. The three numbers must still decode for the call to get here, but their
  // values are not recorded.
  void StartGameAction(const std::string& name, int32_t, int32_t, int32_t) override { calls.push_back("start " + name); }
  void ReceiveOpponentGameStartPrepare() override { calls.push_back("prepare"); }
  void checkTurnLabel(bool turn) override { calls.push_back(turn ? "turn true" : "turn false"); }
  void DoCheckCameraPos() override { calls.push_back("camera"); }
  void RenewAnimalNameText2(const std::string& t, int32_t) override { calls.push_back("name " + t); }
  void ShowOpponentAnimalChangeNotice(int32_t n, float) override { calls.push_back("change " + std::to_string(n)); }
  void CreateAnimal2(platform::Vec3, platform::Quaternion, int32_t n) override {
    calls.push_back("drop " + std::to_string(n));
  }
  // Records how many animals the snapshot holds, taken from one array. That is enough because the
  // decoder refuses arrays of unequal length.
  void ReceiveAnimalPosAndVeloOthers(const AnimalMotionArrays& s) override {
    calls.push_back("snapshot " + std::to_string(s.posX.size()));
  }
  void FixAnimalPositions(const AnimalPoseArrays& f) override { calls.push_back("fix " + std::to_string(f.posX.size())); }
  void ReceiveOpponentFail() override { calls.push_back("fail"); }
  void GoBackgroundOpponent() override { calls.push_back("away"); }
  void ReturnBackgroundOpponent() override { calls.push_back("back"); }
  void EmoteSendButtonAction(int32_t e, int32_t, int32_t) override { calls.push_back("emote " + std::to_string(e)); }
  void ShrinkGround2(float, float) override { calls.push_back("shrink"); }
  void SetIceModeGround(float) override { calls.push_back("ice"); }
  // Entries stand in order of arrival, and a refused call leaves none, so comparing the whole list
  // also proves that nothing extra got through.
  std::vector<std::string> calls;
};

// Follows calls from the encoded arguments through decoding to the port method, with a port that
// does nothing but take notes.
TEST(RemoteCallDispatch, ReachesThePortWithTheDecodedArguments) {
  engine::Log log;
  log.SetSink({});
  RecordingPort port;
  AnimalPoseArrays fix;
  fix.animalNum = {0};
  fix.posX = {0.5f};
  fix.posY = {1.0f};
  fix.rotationZ = {0.0f};
  EXPECT_TRUE(DispatchRemoteCall(port, rpc::kStartGameAction, {std::string("Mio"), int32_t{90}, int32_t{50}, int32_t{4}}, log));
  EXPECT_TRUE(DispatchRemoteCall(port, rpc::kCheckTurnLabel, {false}, log));
  EXPECT_TRUE(DispatchRemoteCall(port, rpc::kFixAnimalPositions, EncodeFix(fix), log));
  EXPECT_TRUE(DispatchRemoteCall(port, rpc::kSetIceModeGround, {0.0003f}, log));
  // An integer is not converted to the float this call takes. The expected list below has a single
  // "ice", which shows that the refused call did not reach the port.
  EXPECT_FALSE(DispatchRemoteCall(port, rpc::kSetIceModeGround, {int32_t{1}}, log));
  EXPECT_EQ(port.calls, (std::vector<std::string>{"start Mio", "turn false", "fix 1", "ice"}));
}

// These arguments have the right count and types, so what is tested is the range of the values. A
// scale of 1 is still accepted while 2 is refused, and 6.8e37 is a finite float, so a finiteness
// check alone would not stop it.
TEST(RemoteCallDispatch, GroundVariantsThePhysicsCannotHoldAreRefused) {
  engine::Log log;
  log.SetSink({});
  struct Case {
    const char* what;
    std::string_view method;
    RpcArgs args;
    bool ok;
  };
  const Case cases[] = {
      {"the game's shrink", rpc::kShrinkGround2, {0.21f, 0.25f}, true},
      {"no shrink at all", rpc::kShrinkGround2, {1.0f, 1.0f}, true},
      {"a ground grown past any float box", rpc::kShrinkGround2, {6.8e37f, 1.0f}, false},
      {"a ground grown twice as wide", rpc::kShrinkGround2, {2.0f, 0.25f}, false},
      {"a ground of no area", rpc::kShrinkGround2, {0.21f, 1e-9f}, false},
      {"a negative scale", rpc::kShrinkGround2, {-0.21f, 0.25f}, false},
      {"the game's ice", rpc::kSetIceModeGround, {0.0003f}, true},
      {"a negative friction", rpc::kSetIceModeGround, {-1.0f}, false},
      {"a friction no material has", rpc::kSetIceModeGround, {1e30f}, false},
  };
  for (const Case& c : cases) {
    // A fresh port for each row, so the number of recorded calls is exactly 1 or 0 and does not
    // add up over the table.
    RecordingPort port;
    EXPECT_EQ(DispatchRemoteCall(port, c.method, c.args, log), c.ok) << c.what;
    EXPECT_EQ(port.calls.size(), c.ok ? 1u : 0u) << c.what;
  }
}

// Sends the ground calls through the room, so that the receiver's sender check takes part, unlike
// the tests that call the dispatcher directly.
TEST(RemoteCalls, OnlyTheMasterMaySetTheGround) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  MatchStage& masterStage = *h.gen(0).gameObject().GetComponent<MatchStage>();
  // Compared with the state after the start rather than with false, so the test holds whichever
  // ground this match began with.
  const bool iceBefore = masterStage.isIceMode, shrinkBefore = masterStage.isShrink;
  engine::LogCapture lines(h.rt(0).log());
  // Both calls carry values that pass the range checks, which leaves the sender's role as the
  // reason for refusal.
  h.photon(1).room()->SendRpc(platform::RpcTarget::Others, rpc::kSetIceModeGround, {0.0003f});
  h.photon(1).room()->SendRpc(platform::RpcTarget::Others, rpc::kShrinkGround2, {0.2f, 0.25f});
  h.Advance(1.0);
  EXPECT_TRUE(lines.Contains("remote call SetIceModeGround ignored: only the room's master client sets the ground"));
  EXPECT_TRUE(lines.Contains("remote call ShrinkGround2 ignored: only the room's master client sets the ground"));
  EXPECT_EQ(masterStage.isIceMode, iceBefore);
  EXPECT_EQ(masterStage.isShrink, shrinkBefore);
}

// Client 0 has the turn, and client 1 sends it a drop that is well formed in itself: animal 8 is a
// number the decoder accepts. Only the turn rule stands in the way.
TEST(RemoteCalls, TheOtherSideCannotDropDuringThisClientsTurn) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  engine::LogCapture lines(h.rt(0).log());
  CreateAnimal2Args drop{{0.0f, 3.0f, 0.0f}, QuaternionFromZ(0.0f), 8};
  h.photon(1).room()->SendRpc(platform::RpcTarget::Others, rpc::kCreateAnimal2, EncodeCreateAnimal2(drop));
  h.Advance(1.0);
  EXPECT_TRUE(lines.Contains("it is this client's turn"));
  // A drop that got through could show up as a score or a change of turn, so both are checked
  // after a second of play.
  EXPECT_EQ(h.gen(0).score, 0);
  EXPECT_TRUE(h.gen(0).myTurn());
}

}  // namespace
}  // namespace zt::match::testing
