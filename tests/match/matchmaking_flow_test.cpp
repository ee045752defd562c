// Matchmaking end to end: real PhotonManagers on device runtimes joined by the loopback room
// hub, on the virtual clock. Who meets whom (buckets, widening, friend keywords), what each
// publishes, and how a search recovers from refusals and lost connections.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/log.h"
#include "tests/match/two_client_harness.h"
#include "wire/room_protocol.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;
namespace names = scene_names;
using platform::GetProperty;
using platform::RoomService;

constexpr std::string_view kLow = "ZipTumble10_Season7_low";
constexpr std::string_view kMid = "ZipTumble10_Season7";
constexpr std::string_view kMidHigh = "ZipTumble10_Season7_midhigh";
constexpr std::string_view kHigh = "ZipTumble10_Season7_high";
constexpr std::string_view kSHigh = "ZipTumble10_Season7_shigh";
constexpr float kShortWait = 5.0f;  // the shortest rated wait there is

void SetRating(engine::Runtime& rt, int rating) {
  keys::Write(core::StoresOf(rt), keys::RecordKey(keys::Rating, keys::Season7Scope()), rating);
}

// What the title does before a rated match with a short wait.
void PrepareRated(engine::Runtime& rt, int rating, float wait = kShortWait) {
  core::QZMrxConfig::Instance(rt).gameMode = core::GameModeType::Rate;
  SetRating(rt, rating);
  keys::Write(core::StoresOf(rt), keys::MatchingWaitDuration, wait);
}

// What the title does when a keyword is entered.
void PrepareFriend(engine::Runtime& rt, std::string_view keyword, bool eventBattle = false) {
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  config.gameMode = core::GameModeType::Friend;
  config.friendWord = std::string(keyword);
  config.isEventFriendBattle = eventBattle;
  keys::Write(core::StoresOf(rt), keys::roomword, keyword);
  keys::Write(core::StoresOf(rt), keys::roomname, keyword);
}

RoomService& RoomOf(engine::Runtime& rt) { return *rt.services().Get<RoomService>(); }

PhotonManager* PhotonOf(engine::Runtime& rt) {
  engine::GameObject* go = rt.Find(names::kPhotonManager);
  return go ? go->GetComponent<PhotonManager>() : nullptr;
}

AnimalGenerator* GeneratorOf(engine::Runtime& rt) {
  engine::GameObject* go = rt.Find(names::kAnimalGenerator);
  return go ? go->GetComponent<AnimalGenerator>() : nullptr;
}

bool Started(engine::Runtime& rt) {
  const AnimalGenerator* g = GeneratorOf(rt);
  return g && g->calledStartGameAction;
}

// Two rated players at 1500; `wait` is their "MatchingWaitDuration".
HarnessOptions RatedAt1500(float wait) {
  HarnessOptions o;
  o.prepare = [wait](engine::Runtime& rt, int) { PrepareRated(rt, 1500, wait); };
  return o;
}

// Client i enters the game scene and searches until it sits in a room.
bool EnterRoom(TwoClientHarness& h, int i) {
  h.rt(i).LoadSceneNow(names::kGameScene);
  return h.RunUntil([&] { return RoomOf(h.rt(i)).InRoom(); }, 2.0);
}

// Every connection a device makes to the master server and every room it enters, as the
// device sees them.
class SearchLog final : public platform::RoomServiceListener {
 public:
  struct Search {
    std::string bucket;
    int reconnectcount = 0;  // the searches abandoned before this one
  };
  struct Entry {
    std::string name;
    int32_t players = 0;
  };

  explicit SearchLog(engine::Runtime& rt) : rt_(rt) { RoomOf(rt_).AddListener(this); }
  ~SearchLog() override { RoomOf(rt_).RemoveListener(this); }
  SearchLog(const SearchLog&) = delete;
  SearchLog& operator=(const SearchLog&) = delete;

  void OnConnectedToMaster() override {
    const PhotonManager* p = PhotonOf(rt_);
    searches.push_back({RoomOf(rt_).version(), p ? p->reconnectcount : -1});
  }
  void OnJoinedRoom() override { rooms.push_back({RoomOf(rt_).RoomName(), RoomOf(rt_).PlayerCount()}); }

  std::vector<Search> searches;
  std::vector<Entry> rooms;

 private:
  engine::Runtime& rt_;
};

// ---- who meets whom --------------------------------------------------------------------

TEST(Matchmaking, TwoRatedPlayersAt1500MeetAndTheCreatorMovesFirst) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int index) {
    PrepareRated(rt, 1500, 15.0f);
    if (index == 0) core::GameId::Instance(rt).ChangeToNameBanned();
    else keys::Write(core::StoresOf(rt), keys::PlayerName, "Hana");
  };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  RoomService& a = RoomOf(h.rt(0));
  RoomService& b = RoomOf(h.rt(1));
  EXPECT_EQ(a.version(), kMid);
  EXPECT_EQ(b.version(), kMid);
  EXPECT_EQ(a.RoomName(), b.RoomName());
  EXPECT_EQ(a.RoomName().size(), 15u);
  EXPECT_TRUE(a.IsMasterClient());
  EXPECT_TRUE(h.gen(0).isSente);
  EXPECT_FALSE(h.gen(1).isSente);
  EXPECT_EQ(h.WaitForAnyTurn(8.0), 0) << "the room's creator moves first";
  // The identity comes from the scene's own "GameId" object.
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* sceneId = h.rt(i).Find(core::GameId::kObjectName);
    ASSERT_TRUE(sceneId && sceneId->GetComponent<core::GameId>());
    EXPECT_EQ(h.photon(i).gameId.lock().get(), sceneId);
  }

  // What each client reads of the other from the room.
  for (int viewer = 0; viewer < 2; ++viewer) {
    SCOPED_TRACE(viewer);
    for (const platform::RemotePlayer& p : RoomOf(h.rt(viewer)).Players()) {
      const int owner = p.isMasterClient ? 0 : 1;
      core::GameId& id = core::GameId::Instance(h.rt(owner));
      const platform::Properties& props = p.properties;
      EXPECT_EQ(GetProperty(props, "userName", ""), owner == 0 ? "No name." : "Hana");
      EXPECT_EQ(GetProperty(props, "userId", ""), id.GetAndGenerateUserId());
      EXPECT_EQ(GetProperty(props, "mrxid_user_ban", ""), id.GetIDForBanAndNameBan());
      EXPECT_EQ(GetProperty(props, "os", ""), owner == 0 ? "other" : "Android");
      EXPECT_EQ(GetProperty(props, "rating", 0), 1500);
      EXPECT_TRUE(props.contains("playfabid"));
      EXPECT_TRUE(props.contains("badges"));
      // Only the creator names the match.
      EXPECT_EQ(GetProperty(props, "gameplayid", "").size(), owner == 0 ? 15u : 0u);
    }
  }
}

TEST(Matchmaking, ReChecksLeaveAFullRoomAlone) {
  TwoClientHarness h(RatedAt1500(kShortWait));
  ASSERT_TRUE(EnterRoom(h, 0));
  h.rt(1).LoadSceneNow(names::kGameScene);
  // Full, but the opening still runs: the window in which a late re-check could fire.
  ASSERT_TRUE(h.RunUntil([&] { return Started(h.rt(0)) && Started(h.rt(1)); }, 3.0));
  ASSERT_FALSE(h.gen(0).isGameStarted);
  const std::string roomName = RoomOf(h.rt(0)).RoomName();
  for (int i = 0; i < 2; ++i) {
    h.photon(i).ReConnectPhoton();
    h.photon(i).ReCheckRoom();
  }
  h.Advance(1.0);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(RoomOf(h.rt(i)).InRoom());
    EXPECT_EQ(RoomOf(h.rt(i)).RoomName(), roomName);
    EXPECT_EQ(h.photon(i).reconnectcount, 0);
  }
}

// Searches of one rated player waiting alone: each re-check abandons the room, counts, and
// reconnects with the bucket of the new count.
struct WideningCase {
  int rating;
  std::vector<std::set<std::string_view>> buckets;  // what each search in turn may use
};

void PrintTo(const WideningCase& c, std::ostream* os) { *os << "rating " << c.rating; }

class RatedWidening : public ::testing::TestWithParam<WideningCase> {};

TEST_P(RatedWidening, EachAbandonedSearchCountsAndTheBucketFollowsTheCount) {
  const WideningCase& c = GetParam();
  HarnessOptions o;
  o.prepare = [&](engine::Runtime& rt, int) { PrepareRated(rt, c.rating); };
  TwoClientHarness h(o);
  SearchLog log(h.rt(0));
  h.rt(0).LoadSceneNow(names::kGameScene);
  const size_t wanted = c.buckets.size();
  ASSERT_TRUE(h.RunUntil([&] { return log.searches.size() >= wanted; }, kShortWait * static_cast<double>(wanted) + 2.0))
      << log.searches.size() << " searches";
  for (size_t k = 0; k < wanted; ++k) {
    SCOPED_TRACE("search " + std::to_string(k + 1));
    EXPECT_EQ(log.searches[k].reconnectcount, static_cast<int>(k));
    EXPECT_TRUE(c.buckets[k].contains(log.searches[k].bucket)) << log.searches[k].bucket;
  }
  // Every search found nobody and waited in a room of its own.
  ASSERT_GE(log.rooms.size(), wanted - 1);
  for (const auto& entry : log.rooms) EXPECT_EQ(entry.players, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Matchmaking, RatedWidening,
    ::testing::Values(WideningCase{1545, {{kMid, kMidHigh}, {kMid, kMidHigh}, {kMid}, {kMid}, {kMid}}},
                      WideningCase{1700, {{kMidHigh}, {kMidHigh}, {kMid}, {kMid}}},
                      WideningCase{1320, {{kLow}, {kLow}, {kMid}}},
                      WideningCase{1300, {{kLow}, {kLow}, {kLow}, {kLow}, {kLow}}},
                      WideningCase{2150, {{kSHigh}, {kSHigh}, {kSHigh}, {kSHigh}, {kHigh}}}),
    [](const auto& test) { return "Rating" + std::to_string(test.param.rating); });

TEST(Matchmaking, DifferentBucketsMeetOnlyOnceTheWideningBringsThemTogether) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int index) { PrepareRated(rt, index == 0 ? 1320 : 1420); };
  TwoClientHarness h(o);
  SearchLog logA(h.rt(0)), logB(h.rt(1));
  h.rt(0).LoadSceneNow(names::kGameScene);
  h.Advance(1.0);
  h.rt(1).LoadSceneNow(names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return Started(h.rt(0)) && Started(h.rt(1)); }, 20.0));
  // They met on the first search of the lower player that reached the common bucket.
  EXPECT_EQ(h.photon(0).reconnectcount, 2);
  ASSERT_EQ(logA.searches.size(), 3u);
  EXPECT_EQ(logA.searches[0].bucket, kLow);
  EXPECT_EQ(logA.searches[1].bucket, kLow);
  EXPECT_EQ(logA.searches[2].bucket, kMid);
  for (const auto& s : logB.searches) EXPECT_EQ(s.bucket, kMid);
  EXPECT_GE(logB.searches.size(), 2u) << "the higher player waited through a re-check of its own";
  EXPECT_EQ(RoomOf(h.rt(0)).RoomName(), RoomOf(h.rt(1)).RoomName());
}

TEST(Matchmaking, AThirdFriendWithTheSameKeywordGetsARoomOfItsOwn) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int) { PrepareFriend(rt, "panda"); };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  const std::string bucket = "ZipTumble10season7roompanda";
  EXPECT_EQ(RoomOf(h.rt(0)).version(), bucket);
  EXPECT_EQ(RoomOf(h.rt(1)).version(), bucket);
  const std::string matchRoom = RoomOf(h.rt(0)).RoomName();

  // Another moment of the second than the first two: room names come from the generator the
  // scene seeds with the millisecond, so alike clocks would draw the match's room name again.
  std::unique_ptr<engine::Runtime> third =
      CreateLoopbackClient(h.sharedHub(), {.name = "C", .seed = 33, .startMillisecond = 789});
  PrepareFriend(*third, "panda");
  h.AfterEveryTick([&] { third->Tick(kFrame); });
  SearchLog log(*third);
  third->LoadSceneNow(names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return !log.rooms.empty(); }, 2.0));
  EXPECT_EQ(RoomOf(h.rt(0)).PlayerCount(), 2) << "the match's room is closed and hidden";
  // Alone, it gives the room up at its re-checks and searches again, never finding the match.
  ASSERT_TRUE(h.RunUntil([&] { return log.rooms.size() >= 3; }, 25.0));
  for (const auto& s : log.searches) EXPECT_EQ(s.bucket, bucket);
  for (const auto& entry : log.rooms) {
    EXPECT_NE(entry.name, matchRoom);
    EXPECT_EQ(entry.players, 1);
  }
  EXPECT_GE(PhotonOf(*third)->reconnectcount, 2);
  EXPECT_FALSE(Started(*third));
}

TEST(Matchmaking, AnEventFriendRoomNeverMeetsANormalOneWithTheSameKeyword) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int index) { PrepareFriend(rt, "panda", index == 1); };
  TwoClientHarness h(o);
  SearchLog logA(h.rt(0)), logB(h.rt(1));
  h.rt(0).LoadSceneNow(names::kGameScene);
  h.Advance(0.5);
  h.rt(1).LoadSceneNow(names::kGameScene);
  // Long enough for several re-checks on both sides.
  h.Advance(25.0);
  EXPECT_FALSE(Started(h.rt(0)));
  EXPECT_FALSE(Started(h.rt(1)));
  EXPECT_GE(h.photon(0).reconnectcount, 2);
  EXPECT_GE(h.photon(1).reconnectcount, 2);
  for (const auto& s : logA.searches) EXPECT_EQ(s.bucket, "ZipTumble10season7roompanda");
  for (const auto& s : logB.searches) EXPECT_EQ(s.bucket, "ZipTumble10season7roompandaevent");
  for (const auto* log : {&logA, &logB})
    for (const auto& entry : log->rooms) EXPECT_EQ(entry.players, 1);
}

// Both search in the same frame of the same millisecond, each request on the wire before
// either answer is back: the service pairs them on the first search, in every mode (event
// matches have no re-check to fall back on). They are already connected to the bucket when
// the scene starts, so the search begins at once on both, with no reconnect spread between.
struct SameFrameCase {
  const char* name;
  std::function<void(engine::Runtime&)> prepare;
  std::string_view bucket;
};

void PrintTo(const SameFrameCase& c, std::ostream* os) { *os << c.name; }

class SearchTogether : public ::testing::TestWithParam<SameFrameCase> {};

TEST_P(SearchTogether, TwoPlayersWhoStartInTheSameFrameMeetOnTheirFirstSearch) {
  const SameFrameCase& c = GetParam();
  HarnessOptions o;
  o.prepare = [&](engine::Runtime& rt, int) { c.prepare(rt); };
  o.delay = 0.05;
  TwoClientHarness h(o);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(RoomOf(h.rt(i)).Connect(c.bucket));
  ASSERT_TRUE(h.RunUntil([&] { return RoomOf(h.rt(0)).InLobby() && RoomOf(h.rt(1)).InLobby(); }, 1.0));
  SearchLog logA(h.rt(0)), logB(h.rt(1));
  h.rt(0).LoadSceneNow(names::kGameScene);
  h.rt(1).LoadSceneNow(names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return Started(h.rt(0)) && Started(h.rt(1)); }, 4.0));
  for (const SearchLog* log : {&logA, &logB}) {
    EXPECT_TRUE(log->searches.empty()) << "met on the connection they had";
    ASSERT_EQ(log->rooms.size(), 1u) << "met within one search";
  }
  EXPECT_EQ(RoomOf(h.rt(0)).version(), c.bucket);
  EXPECT_EQ(RoomOf(h.rt(0)).RoomName(), RoomOf(h.rt(1)).RoomName());
  EXPECT_NE(RoomOf(h.rt(0)).IsMasterClient(), RoomOf(h.rt(1)).IsMasterClient());
  // The one who made the room waited alone for a moment; the other found it full of one.
  EXPECT_EQ(std::min(logA.rooms[0].players, logB.rooms[0].players), 1);
  EXPECT_EQ(std::max(logA.rooms[0].players, logB.rooms[0].players), 2);
  EXPECT_EQ(h.hub().logic().roomCount(), 1u);
  const int master = RoomOf(h.rt(0)).IsMasterClient() ? 0 : 1;
  EXPECT_TRUE(h.gen(master).isSente) << "the room's creator moves first";
  EXPECT_FALSE(h.gen(1 - master).isSente);
  // Only the creator names the match.
  for (const platform::RemotePlayer& p : RoomOf(h.rt(0)).Players())
    EXPECT_EQ(GetProperty(p.properties, "gameplayid", "").size(), p.isMasterClient ? 15u : 0u);
}

void PrepareEvent(engine::Runtime& rt, std::string_view eventID, int rating) {
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  config.gameMode = core::GameModeType::Event;
  config.eventID = std::string(eventID);
  keys::Write(core::StoresOf(rt), keys::RecordKey(keys::Rating, keys::EventScope(config.eventID)), rating);
}

INSTANTIATE_TEST_SUITE_P(
    Matchmaking, SearchTogether,
    ::testing::Values(SameFrameCase{"Rated", [](engine::Runtime& rt) { PrepareRated(rt, 1500); }, kMid},
                      SameFrameCase{"Friend", [](engine::Runtime& rt) { PrepareFriend(rt, "panda"); },
                                    "ZipTumble10season7roompanda"},
                      SameFrameCase{"Event", [](engine::Runtime& rt) { PrepareEvent(rt, "icemode", 1500); },
                                    "Event_icemode1550under"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- start-up, refusals and lost connections ---------------------------------------------

TEST(MatchmakingRecovery, AFreshSceneLeavesTheRoomItWasStillInAndSearchesAgain) {
  TwoClientHarness h(RatedAt1500(15.0f));
  ASSERT_TRUE(EnterRoom(h, 0));
  const std::string first = RoomOf(h.rt(0)).RoomName();
  h.rt(0).LoadSceneNow(names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return RoomOf(h.rt(0)).InRoom() && RoomOf(h.rt(0)).RoomName() != first; }, 2.0));
  EXPECT_EQ(h.hub().logic().roomCount(), 1u) << "the room left behind is gone";
  EXPECT_TRUE(h.photon(0).finishStartSetup);
  EXPECT_EQ(h.photon(0).reconnectcount, 0);
}

// The hub ends the device's connection, as a server restart or a lost network would.
void DropConnection(TwoClientHarness& h, int i) {
  auto* loopback = dynamic_cast<server::LoopbackRoomService*>(&RoomOf(h.rt(i)));
  ASSERT_NE(loopback, nullptr);
  h.hub().logic().DropSession(loopback->session(), "dropped by the test");
}

TEST(MatchmakingRecovery, ALostConnectionAfterTheStartGoesBackToTheTitle) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int) {
    PrepareRated(rt, 1500, 15.0f);
    rt.RegisterScene(std::string(names::kTitleScene), [](engine::Runtime&) {});
  };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  DropConnection(h, 0);
  ASSERT_TRUE(h.RunUntil([&] { return h.rt(0).activeScene().name() == names::kTitleScene; }, 1.0));
  EXPECT_EQ(h.rt(1).activeScene().name(), names::kGameScene) << "only the client that lost its connection leaves";
}

TEST(MatchmakingRecovery, ALostConnectionWhileWaitingIsRetriedHalfASecondLater) {
  TwoClientHarness h(RatedAt1500(15.0f));
  ASSERT_TRUE(EnterRoom(h, 0));
  DropConnection(h, 0);
  const double droppedAt = h.now();
  ASSERT_TRUE(h.RunUntil([&] { return !RoomOf(h.rt(0)).IsConnected(); }, 0.2));
  ASSERT_TRUE(h.RunUntil([&] { return RoomOf(h.rt(0)).InRoom(); }, 2.0));
  // 0.5 s before the retry, 0.1 s and a spread before the connection, then a few frames of
  // handshake.
  EXPECT_GE(h.now() - droppedAt, 0.6);
  EXPECT_LT(h.now() - droppedAt, 0.9 + PhotonManager::kConnectSpread);
  EXPECT_EQ(h.rt(0).activeScene().name(), names::kGameScene);
  EXPECT_EQ(h.photon(0).reconnectcount, 0) << "a lost connection is no abandoned search";
}

// Two devices that gave up on one schedule drift apart: each reconnection waits a share of
// the spread drawn by the device itself; the scene's first connection does not wait for it.
TEST(MatchmakingRecovery, EachReconnectWaitsAFreshShareOfTheSpread) {
  TwoClientHarness h(RatedAt1500(15.0f));
  h.rt(0).LoadSceneNow(names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return RoomOf(h.rt(0)).IsConnected(); }, 1.0));
  EXPECT_NEAR(h.now(), PhotonManager::kConnectDelay, 2 * kFrame) << "the first connection on time";
  std::set<float> waits;
  for (int i = 0; i < 20; ++i) {
    const float wait = h.photon(0).ConnectWait();
    EXPECT_GE(wait, PhotonManager::kConnectDelay);
    EXPECT_LE(wait, PhotonManager::kConnectDelay + PhotonManager::kConnectSpread);
    waits.insert(wait);
  }
  EXPECT_GT(waits.size(), 10u) << "a new draw each time";
  engine::Random before = h.rt(0).random();
  h.photon(0).ConnectWait();
  EXPECT_EQ(h.rt(0).random().NextU32(), before.NextU32()) << "the match's shared generator is left alone";
}

// A room of that name on the hub, full with a player that never speaks, so a search that
// would create a room of that name is refused. Made straight in the logic, ahead of requests
// still queued.
void OccupyRoomName(server::LoopbackRoomHub& hub, const std::string& version, const std::string& name) {
  namespace wire = zt::wire;
  constexpr server::SessionId kSquatter = 1'000'000;
  server::RoomLogic& logic = hub.logic();
  logic.OpenSession(kSquatter);
  logic.Receive(kSquatter, wire::Encode(wire::Hello{wire::kProtocolVersion, version}));
  const platform::RoomOptions options{.maxPlayers = 1, .isOpen = true, .isVisible = false, .customProperties = {}};
  logic.Receive(kSquatter, wire::Encode(wire::CreateRoom{name, options, {}}));
}

// Takes the name of the first room the device asks for, before the hub sees the request.
class RoomNameSquatter final : public platform::RoomServiceListener {
 public:
  RoomNameSquatter(engine::Runtime& rt, server::LoopbackRoomHub& hub) : rt_(rt), hub_(hub), capture_(rt.log()) {
    RoomOf(rt_).AddListener(this);
  }
  ~RoomNameSquatter() override { RoomOf(rt_).RemoveListener(this); }
  RoomNameSquatter(const RoomNameSquatter&) = delete;
  RoomNameSquatter& operator=(const RoomNameSquatter&) = delete;

  // Registered after the PhotonManager, so its request is made when this runs.
  void OnConnectedToMaster() override {
    if (!taken.empty()) return;
    constexpr std::string_view kAsked = "creating room ";
    for (auto line = capture_.lines().rbegin(); line != capture_.lines().rend(); ++line)
      if (const size_t at = line->find(kAsked); at != std::string::npos) {
        taken = line->substr(at + kAsked.size());
        break;
      }
    if (!taken.empty()) OccupyRoomName(hub_, RoomOf(rt_).version(), taken);
  }
  void OnCreateRoomFailed(platform::RoomErrorCode code, const std::string&) override { refusals.push_back(code); }

  std::string taken;
  std::vector<platform::RoomErrorCode> refusals;

 private:
  engine::Runtime& rt_;
  server::LoopbackRoomHub& hub_;
  engine::LogCapture capture_;
};

// The name the search would create is held by a full room: the search is refused and tries
// again under a fresh name on the same connection, without waiting for a re-check (event
// matches have none).
class RefusedRoom : public ::testing::TestWithParam<core::GameModeType> {};

TEST_P(RefusedRoom, TheSearchTriesAgainUnderAFreshNameHalfASecondLater) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int) {
    switch (GetParam()) {
      case core::GameModeType::Friend: PrepareFriend(rt, "panda"); break;
      case core::GameModeType::Event: PrepareEvent(rt, "icemode", 1500); break;
      default: PrepareRated(rt, 1500, 15.0f); break;
    }
  };
  TwoClientHarness h(o);
  SearchLog log(h.rt(0));
  h.rt(0).LoadSceneNow(names::kGameScene);
  RoomNameSquatter squatter(h.rt(0), h.hub());
  ASSERT_TRUE(h.RunUntil([&] { return !squatter.refusals.empty(); }, 2.0));
  ASSERT_FALSE(squatter.taken.empty());
  EXPECT_EQ(squatter.refusals.front(), platform::RoomErrorCode::RoomFull);
  const double refusedAt = h.now();
  RoomService& room = RoomOf(h.rt(0));
  ASSERT_TRUE(h.RunUntil([&] { return room.InRoom(); }, 2.0));
  EXPECT_GE(h.now() - refusedAt, PhotonManager::kRetryDelay - kFrame);
  EXPECT_LT(h.now() - refusedAt, PhotonManager::kRetryDelay + 0.2);
  EXPECT_EQ(log.searches.size(), 1u) << "the same connection searched again";
  EXPECT_NE(room.RoomName(), squatter.taken);
  EXPECT_EQ(room.PlayerCount(), 1);
  EXPECT_EQ(squatter.refusals.size(), 1u);
  EXPECT_EQ(h.photon(0).reconnectcount, 0) << "no room was given up";

  // And the search it made is one the next player meets.
  h.rt(1).LoadSceneNow(names::kGameScene);
  ASSERT_TRUE(h.RunUntil([&] { return Started(h.rt(0)) && Started(h.rt(1)); }, 4.0));
  EXPECT_EQ(RoomOf(h.rt(1)).RoomName(), room.RoomName());
}

INSTANTIATE_TEST_SUITE_P(Matchmaking, RefusedRoom,
                         ::testing::Values(core::GameModeType::Rate, core::GameModeType::Friend,
                                           core::GameModeType::Event),
                         [](const auto& test) {
                           switch (test.param) {
                             case core::GameModeType::Friend: return "Friend";
                             case core::GameModeType::Event: return "Event";
                             default: return "Rated";
                           }
                         });

}  // namespace
}  // namespace zt::match::testing
