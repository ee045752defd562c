// What the game relies on from the room service, checked on every transport: the loopback
// without and with delivery delay, and ENet against an in-process server.
#include <gtest/gtest.h>

#include "server/room_test_world.h"
#include "wire/room_protocol.h"

namespace zt::test {
namespace {

using platform::Properties;
using platform::RoomErrorCode;
using platform::RoomOptions;
using platform::RpcArgs;
using platform::RpcTarget;
using platform::RpcValue;

// The version clients connect with unless a test passes another. AnEmptyRoomIsRemoved repeats this
// text inside the log line it expects, so the two must change together.
constexpr const char* kVersion = "ZipTumble10_Season7";

// The helpers check with EXPECT because they return values, and GoogleTest's ASSERT macros work
// only in functions returning void. A failure inside a helper is therefore recorded but the test
// runs on.
class RoomServiceContract : public ::testing::TestWithParam<Transport> {
 protected:
  // A fresh world for each test keeps exact counts meaningful, such as one room or one session on
  // the server. Tests that need other server limits replace this world before they add a client.
  void SetUp() override { world = RoomTestWorld::Make(GetParam()); }

  // A connected client of `version`.
  TestClient& Client(const std::string& version = kVersion) {
    // Tests hold this reference while they add further clients, so it has to stay valid as the
    // world grows. It must not be used once `world` is replaced.
    TestClient& c = world->AddClient();
    EXPECT_TRUE(world->Connect(c, version));
    return c;
  }
  // Holds references, so `auto [a, b] = Pair()` names the world's own clients and not copies of
  // them.
  struct Duo {
    TestClient& a;
    TestClient& b;
  };
  // Two clients in one room: `a` created it, `b` joined at random.
  Duo Pair(RoomOptions options = {}) {
    // The order matters: `a` creates and so becomes actor 1 and master, `b` joins and becomes
    // actor 2. Many tests below write these numbers out.
    TestClient& a = Client();
    TestClient& b = Client();
    EXPECT_TRUE(world->Create(a, "", options));
    EXPECT_TRUE(world->JoinRandom(b));
    // That `b` is in the room does not mean `a` has been told yet, above all with delayed
    // delivery. Without this wait a test could start with `a` still counting one player.
    EXPECT_TRUE(world->RunUntil([&] { return a->PlayerCount() == 2; }));
    return {a, b};
  }
  size_t RoomsOf(const std::string& version) {
    size_t n = 0;
    // Asks the server's own room list, not a client's view. The comparison adds 1 for a match and
    // 0 otherwise.
    for (const auto& r : world->logic().Rooms()) n += r.version == version;
    return n;
  }

  std::unique_ptr<RoomTestWorld> world;
};

TEST_P(RoomServiceContract, ConnectReachesTheLobbyAndReportsIt) {
  // Adds the client without the Client helper, which would already have waited for the connection
  // and hidden the states in between.
  TestClient& a = world->AddClient();
  EXPECT_FALSE(a->IsConnected());
  ASSERT_TRUE(a->Connect(kVersion));
  EXPECT_TRUE(a->IsConnected());
  // Connecting has two steps: the client counts as connected as soon as the request is accepted,
  // but is ready only once it is in the lobby.
  EXPECT_FALSE(a->IsConnectedAndReady());
  EXPECT_FALSE(a->Connect(kVersion)) << "a second connect while connected is refused";
  ASSERT_TRUE(world->RunUntil([&] { return a->InLobby(); }));
  EXPECT_TRUE(a->IsConnectedAndReady());
  // The list is exact, so it also proves that the refused second connect caused no event of its
  // own.
  EXPECT_EQ(a.heard.events, (std::vector<std::string>{"connected", "lobby"}));
  EXPECT_EQ(a->version(), kVersion);
}

TEST_P(RoomServiceContract, JoinRandomFailsWhenNothingIsOpenThenTheCreatedRoomIsFound) {
  TestClient& a = Client();
  // No room exists yet in this world, so the search has nothing to find.
  EXPECT_FALSE(world->JoinRandom(a));
  ASSERT_EQ(a.heard.failures, std::vector<RoomErrorCode>{RoomErrorCode::NoRoomAvailable});
  EXPECT_TRUE(a->InLobby()) << "a failed search leaves the client ready to create";

  // Set in the lobby, before there is a room. The properties have to travel with the later create,
  // because `b` reads "Alice" from its player list without any update being sent in the room.
  a->SetLocalPlayerProperties({{"userName", std::string("Alice")}, {"rating", 1500}});
  ASSERT_TRUE(world->Create(a, "", {}));
  EXPECT_TRUE(a.heard.Has("created"));
  EXPECT_FALSE(a->RoomName().empty()) << "the server names a room created without a name";
  EXPECT_EQ(a->LocalActorNumber(), 1);
  EXPECT_TRUE(a->IsMasterClient());
  EXPECT_EQ(a->PlayerCount(), 1);
  // The options were left empty, so this pins the default of two seats that the tests for full
  // rooms rely on.
  EXPECT_EQ(a->MaxPlayers(), 2);

  TestClient& b = Client();
  b->SetLocalPlayerProperties({{"userName", std::string("Bob")}});
  ASSERT_TRUE(world->JoinRandom(b));
  EXPECT_FALSE(b.heard.Has("created"));
  EXPECT_EQ(b->RoomName(), a->RoomName());
  EXPECT_EQ(b->LocalActorNumber(), 2);
  EXPECT_FALSE(b->IsMasterClient());
  EXPECT_EQ(b->MasterClientActorNumber(), 1);
  ASSERT_EQ(b->PlayerCount(), 2);
  ASSERT_NE(b->FindPlayer(1), nullptr);
  EXPECT_EQ(platform::GetProperty(b->FindPlayer(1)->properties, "userName", ""), "Alice");
  EXPECT_TRUE(b->FindPlayer(1)->isMasterClient);
  EXPECT_TRUE(b->FindPlayer(2)->isLocal);

  ASSERT_TRUE(world->RunUntil([&] { return a.heard.Has("entered:2"); }));
  // The entry callback already carries the joiner's properties; the listener need not wait for a
  // separate property update to learn the name.
  EXPECT_EQ(platform::GetProperty(a.heard.entered[0].properties, "userName", ""), "Bob");
  EXPECT_EQ(a->PlayerCount(), 2);
}

TEST_P(RoomServiceContract, AThirdPlayerGetsNoSeatInAFullRoomAndMakesItsOwn) {
  auto [a, b] = Pair();
  TestClient& c = Client();
  // A random search passes over a full room and reports that nothing is available. Only asking for
  // the room by name, as below, tells the client that it is full.
  EXPECT_FALSE(world->JoinRandom(c));
  EXPECT_EQ(c.heard.failures.back(), RoomErrorCode::NoRoomAvailable);
  c->JoinRoom(a->RoomName());
  // The failed search above was the first failure, the join by name is the second.
  ASSERT_TRUE(world->RunUntil([&] { return c.heard.failures.size() == 2; }));
  EXPECT_EQ(c.heard.failures.back(), RoomErrorCode::RoomFull);
  ASSERT_TRUE(world->Create(c));
  EXPECT_NE(c->RoomName(), a->RoomName());
  EXPECT_EQ(RoomsOf(kVersion), 2u);
  // An absence is checked next, so anything still on its way must first have the chance to arrive.
  world->Settle();
  EXPECT_EQ(a->PlayerCount(), 2);
  EXPECT_FALSE(a.heard.Has("entered:3"));
}

TEST_P(RoomServiceContract, DifferentVersionsNeverMeet) {
  // This version is a prefix of the one `b` uses below, so a server that compared only the
  // beginnings would wrongly let the two meet.
  TestClient& a = Client("ZipTumble10season7roomcat");
  ASSERT_TRUE(world->Create(a, "shared-name"));
  TestClient& b = Client("ZipTumble10season7roomcatevent");
  EXPECT_FALSE(world->JoinRandom(b));
  b->JoinRoom("shared-name");
  // Failure one came from the random search, failure two comes from the join by name. The second
  // must be RoomNotFound, as if the room did not exist at all.
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.failures.size() == 2; }));
  EXPECT_EQ(b.heard.failures.back(), RoomErrorCode::RoomNotFound);
  EXPECT_TRUE(world->Create(b, "shared-name")) << "names are unique within a version only";
  EXPECT_EQ(b->PlayerCount(), 1);
  EXPECT_EQ(a->PlayerCount(), 1);
}

TEST_P(RoomServiceContract, JoinOrCreateMakesTheRoomOnceAndCreateRefusesATakenName) {
  TestClient& a = Client();
  TestClient& b = Client();
  TestClient& c = Client();
  RoomOptions options;
  // Three seats leave one free after `b` joins, so the refusal of `c` below is about the name and
  // not about a full room.
  options.maxPlayers = 3;
  ASSERT_TRUE(a->JoinOrCreateRoom("keyword-room", options));
  ASSERT_TRUE(world->RunUntil([&] { return a->InRoom(); }));
  // The creator hears "created" first and "joined" last. Code that waits for "joined" thus works
  // for creators and joiners alike.
  EXPECT_EQ(a.heard.events.back(), "joined");
  EXPECT_TRUE(a.heard.Has("created"));
  // Empty options would mean two seats if this call made the room. The check for 3 below shows
  // they are ignored when the room exists.
  ASSERT_TRUE(b->JoinOrCreateRoom("keyword-room", {}));
  ASSERT_TRUE(world->RunUntil([&] { return b->InRoom(); }));
  EXPECT_FALSE(b.heard.Has("created"));
  EXPECT_EQ(b->MaxPlayers(), 3) << "the creator's options stand";
  EXPECT_FALSE(world->Create(c, "keyword-room"));
  // Unlike join-or-create, a plain create never falls back to joining, even though the room still
  // has a free seat.
  EXPECT_EQ(c.heard.failures, std::vector<RoomErrorCode>{RoomErrorCode::NameTaken});
  EXPECT_TRUE(c.heard.Has("createFailed"));
  // Refused by the return value, before any request is made.
  EXPECT_FALSE(c->JoinOrCreateRoom("", {})) << "join-or-create needs a name";
}

// Both requests are on their way before the server has answered either: the server alone
// decides, so they meet in the room the first one made.
TEST_P(RoomServiceContract, TwoSearchesSentTogetherMeetInOneRoom) {
  TestClient& a = Client();
  TestClient& b = Client();
  a->SetLocalPlayerProperties({{"userName", std::string("Alice")}});
  b->SetLocalPlayerProperties({{"userName", std::string("Bob")}});
  // Properties that the local player takes on only if its request ends in making the room. A
  // request that ends in a join must leave them out.
  const Properties creatorOnly{{"gameplayid", std::string("abcdefghijklmno")}};
  // The world is not run between this request and the next, so neither client can have seen an
  // answer when the second one is sent.
  ASSERT_TRUE(a->JoinRandomOrCreateRoom("room-of-a", {}, creatorOnly));
  ASSERT_TRUE(b->JoinRandomOrCreateRoom("room-of-b", {}, creatorOnly));
  EXPECT_FALSE(a->JoinRandomOrCreateRoom("again", {})) << "one request at a time";
  ASSERT_TRUE(world->RunUntil([&] { return a->PlayerCount() == 2 && b->PlayerCount() == 2; }));
  EXPECT_EQ(a->RoomName(), b->RoomName());
  // Counted on the server, since two rooms with one player each is exactly the outcome a
  // client-side search followed by a create could give.
  EXPECT_EQ(RoomsOf(kVersion), 1u);

  ASSERT_NE(a.heard.Has("created"), b.heard.Has("created")) << "exactly one made the room";
  // Which request the server handles first is left open, so the roles are read from the events and
  // the checks below hold either way.
  TestClient& creator = a.heard.Has("created") ? a : b;
  TestClient& joiner = &creator == &a ? b : a;
  // The room carries the name given by the request that made it; the other request's name is
  // dropped.
  EXPECT_EQ(creator->RoomName(), &creator == &a ? "room-of-a" : "room-of-b");
  EXPECT_TRUE(creator->IsMasterClient());
  // The creator hears a create, the joiner a plain join, as their separate calls would.
  const std::vector<std::string> createdThenJoined{"connected", "lobby", "created", "joined", "entered:2"};
  EXPECT_EQ(creator.heard.events, createdThenJoined);
  // The joiner gets no "entered" event for itself or for the player already there; it finds both
  // in its player list.
  EXPECT_EQ(joiner.heard.events, (std::vector<std::string>{"connected", "lobby", "joined"}));
  EXPECT_TRUE(creator.heard.failures.empty() && joiner.heard.failures.empty());

  // Only the creator took the creator's properties, on both sides.
  EXPECT_EQ(platform::GetProperty(creator->LocalPlayerProperties(), "gameplayid", ""), "abcdefghijklmno");
  EXPECT_FALSE(joiner->LocalPlayerProperties().contains("gameplayid"));
  const platform::RemotePlayer* master = joiner->FindPlayer(joiner->MasterClientActorNumber());
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(platform::GetProperty(master->properties, "gameplayid", ""), "abcdefghijklmno");
  ASSERT_EQ(creator.heard.entered.size(), 1u);
  // The joiner passed the same creator-only properties, so their absence in what the creator
  // received shows they were not sent along.
  EXPECT_FALSE(creator.heard.entered[0].properties.contains("gameplayid"));
  EXPECT_TRUE(creator.heard.entered[0].properties.contains("userName"));
}

TEST_P(RoomServiceContract, ASearchForANameAFullRoomHoldsIsRefusedAndTheNextNameWorks) {
  auto [a, b] = Pair();
  TestClient& c = Client();
  // The only room is full, so the search finds nothing and turns into a create. That create asks
  // for a name already in use by a full room, which is reported as RoomFull and not as NameTaken.
  ASSERT_TRUE(c->JoinRandomOrCreateRoom(a->RoomName(), {}, {{"gameplayid", std::string("x")}}));
  ASSERT_TRUE(world->RunUntil([&] { return !c.heard.failures.empty(); }));
  EXPECT_EQ(c.heard.failures, std::vector<RoomErrorCode>{RoomErrorCode::RoomFull});
  EXPECT_EQ(c.heard.events.back(), "createFailed");
  EXPECT_TRUE(c->InLobby());
  EXPECT_FALSE(c->LocalPlayerProperties().contains("gameplayid")) << "a refused creation adds nothing";

  // The same client tries again at once: a refused request must not leave it marked as busy.
  ASSERT_TRUE(c->JoinRandomOrCreateRoom("another", {}));
  ASSERT_TRUE(world->RunUntil([&] { return c->InRoom(); }));
  EXPECT_TRUE(c.heard.Has("created"));
  EXPECT_EQ(c->RoomName(), "another");
  EXPECT_EQ(c->PlayerCount(), 1);
  EXPECT_FALSE(c->JoinRandomOrCreateRoom("third", {})) << "refused on the spot outside the lobby";
  world->Settle();
  // The refused search must not have put `c` into the full room on the server either.
  EXPECT_EQ(a->PlayerCount(), 2);
}

TEST_P(RoomServiceContract, TheCreatorIsMasterAndTheNextByJoinOrderTakesOver) {
  RoomOptions options;
  options.maxPlayers = 3;
  auto [a, b] = Pair(options);
  TestClient& c = Client();
  ASSERT_TRUE(world->JoinRandom(c));
  EXPECT_EQ(c->LocalActorNumber(), 3);
  // `b` has to know all three players before `a` goes, or the count of 2 below could be met before
  // `c` was ever announced.
  ASSERT_TRUE(world->RunUntil([&] { return b->PlayerCount() == 3; }));

  ASSERT_TRUE(a->LeaveRoom());
  // The leaver is out of the room as soon as the call returns; the way back to the lobby takes
  // longer and is awaited further down.
  EXPECT_FALSE(a->InRoom());
  // Actor 2 takes over because it joined before actor 3. Both remaining clients are awaited, since
  // the news may reach them at different times.
  ASSERT_TRUE(world->RunUntil([&] { return b->IsMasterClient() && c->MasterClientActorNumber() == 2; }));
  for (TestClient* t : {&b, &c}) {
    // Exactly one master change is reported to each remaining player, so a listener may act on it
    // without guarding against repeats.
    ASSERT_EQ(t->heard.masters.size(), 1u);
    EXPECT_EQ(t->heard.masters[0].actorNumber, 2);
    EXPECT_EQ(t->heard.left.at(0).actorNumber, 1);
    EXPECT_EQ(t->service->PlayerCount(), 2);
  }
  EXPECT_FALSE(c->IsMasterClient());
  EXPECT_TRUE(c->FindPlayer(2)->isMasterClient);
  ASSERT_TRUE(world->RunUntil([&] { return a->InLobby(); }));
  // Leaving leads through "connected" again before the lobby. A listener therefore sees
  // "connected" more than once in a session and must not treat it as first-time setup.
  const std::vector<std::string> tail(a.heard.events.end() - 3, a.heard.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"leftRoom", "connected", "lobby"}));
  // Outside a room the actor number is 0; in a room numbering starts at 1.
  EXPECT_EQ(a->LocalActorNumber(), 0);
  EXPECT_TRUE(a->RoomName().empty());
}

// One combination of the two room flags with the expected result of joining by name. Hidden only
// takes a room out of random searches, while closed also blocks a join by name.
struct FlagCase {
  const char* name;
  bool open;
  bool visible;
  bool joinableByName;
};

TEST_P(RoomServiceContract, ClosedOrHiddenRoomsAreNotFoundByJoinRandom) {
  const FlagCase cases[] = {
      {"closed", false, true, false},
      {"hidden", true, false, true},
      {"closed and hidden", false, false, false},
  };
  for (const FlagCase& f : cases) {
    SCOPED_TRACE(f.name);
    // Rooms of earlier cases still exist on the server. A version per case keeps them out of this
    // case's search.
    const std::string version = std::string("flags-") + f.name;
    TestClient& a = Client(version);
    TestClient& b = Client(version);
    ASSERT_TRUE(world->Create(a));
    ASSERT_TRUE(a->SetOpen(f.open));
    ASSERT_TRUE(a->SetVisible(f.visible));
    EXPECT_EQ(a->IsOpen(), f.open);
    EXPECT_EQ(a->IsVisible(), f.visible);
    // A message from `a` to itself comes back only after the server has handled the flag changes
    // sent before it. Without it, `b` could search while the room is still open and visible.
    ASSERT_TRUE(world->Barrier(a, a));
    EXPECT_FALSE(world->JoinRandom(b));
    EXPECT_EQ(b.heard.failures.back(), RoomErrorCode::NoRoomAvailable);
    b->JoinRoom(a->RoomName());
    // Ends on either outcome, so a wrong result fails the check below at once and not through a
    // timeout. The second failure is the join by name, after the failed search.
    ASSERT_TRUE(world->RunUntil([&] { return b->InRoom() || b.heard.failures.size() == 2; }));
    EXPECT_EQ(b->InRoom(), f.joinableByName);
    if (!f.joinableByName) {
      EXPECT_EQ(b.heard.failures.back(), RoomErrorCode::RoomClosed);
    }
  }
}

TEST_P(RoomServiceContract, OnlyTheMasterChangesTheRoom) {
  auto [a, b] = Pair();
  // These three are refused in the client itself. The server's own refusal is tested separately in
  // ANonMasterCannotCloseTheRoom, with raw bytes.
  EXPECT_FALSE(b->SetOpen(false));
  EXPECT_FALSE(b->SetVisible(false));
  EXPECT_FALSE(b->SetRoomProperties({{"Stage", std::string("x")}}));
  ASSERT_TRUE(a->SetOpen(false));
  ASSERT_TRUE(a->SetVisible(false));
  ASSERT_TRUE(world->RunUntil([&] { return !b->IsOpen() && !b->IsVisible(); }));
  // The clients' views were checked above; this confirms that the server holds the same flags,
  // which is what decides later joins.
  const auto rooms = world->logic().Rooms();
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_FALSE(rooms[0].open);
  EXPECT_FALSE(rooms[0].visible);
}

TEST_P(RoomServiceContract, PlayerPropertiesReachEveryoneInTheRoom) {
  auto [a, b] = Pair();
  ASSERT_TRUE(b->SetLocalPlayerProperties({{"rating", 1720}, {"os", std::string("iOS")}}));
  EXPECT_EQ(platform::GetProperty(b->FindPlayer(2)->properties, "rating", 0), 1720) << "the own copy changes at once";
  // The player who made the change hears the update as well, so a listener can handle its own and
  // others' changes in one place.
  ASSERT_TRUE(world->RunUntil([&] { return a.heard.Has("playerProps:2") && b.heard.Has("playerProps:2"); }));
  const auto& [player, changed] = a.heard.playerUpdates.at(0);
  EXPECT_EQ(player.actorNumber, 2);
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_EQ(platform::GetProperty(a->FindPlayer(2)->properties, "rating", 0), 1720);
  EXPECT_EQ(platform::GetProperty(a->FindPlayer(2)->properties, "os", ""), "iOS");

  // A later change merges: earlier keys stay.
  ASSERT_TRUE(b->SetLocalPlayerProperties({{"rating", 1730}}));
  ASSERT_TRUE(world->RunUntil([&] { return a.heard.Count("playerProps:2") == 2; }));
  EXPECT_EQ(platform::GetProperty(a->FindPlayer(2)->properties, "rating", 0), 1730);
  EXPECT_EQ(platform::GetProperty(a->FindPlayer(2)->properties, "os", ""), "iOS");
  // Still two keys, rating and os: the second change replaced one value and added nothing.
  EXPECT_EQ(b->LocalPlayerProperties().size(), 2u);
}

TEST_P(RoomServiceContract, RoomPropertiesAreThereForTheJoinerAndUpdatesReachEveryone) {
  RoomOptions options;
  // The empty string is a real value here. The full comparison with `options.customProperties`
  // fails if an empty "Stage" gets lost on the way.
  options.customProperties = {{"Stage", std::string("")},
                              {"StrictMode2", true},
                              {"StrictModeDelayTime", 0.8f},
                              {"StrictModeCheckDuration", 0.6f}};
  auto [a, b] = Pair(options);
  EXPECT_EQ(b->RoomProperties(), options.customProperties);
  EXPECT_FLOAT_EQ(platform::GetProperty(b->RoomProperties(), "StrictModeDelayTime", 0.0f), 0.8f);
  ASSERT_TRUE(a->SetRoomProperties({{"Difficulty", std::string("hard")}}));
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.Has("roomProps"); }));
  // The update names only the changed keys, while RoomProperties holds the merged result: four
  // from the creation plus "Difficulty" makes five.
  EXPECT_EQ(b.heard.roomUpdates[0], (Properties{{"Difficulty", std::string("hard")}}));
  EXPECT_EQ(platform::GetProperty(b->RoomProperties(), "Difficulty", ""), "hard");
  EXPECT_EQ(b->RoomProperties().size(), 5u);
}

TEST_P(RoomServiceContract, RemoteCallsArriveInOrderWithTheirSender) {
  auto [a, b] = Pair();
  for (int32_t i = 0; i < 40; ++i) {
    // Of the 40 calls, those with i = 0, 3, ..., 39 go to all, which makes 14, and the other 26 go
    // to the others. `b` gets all 40, `a` only the 14.
    const RpcTarget target = i % 3 == 0 ? RpcTarget::All : RpcTarget::Others;
    ASSERT_TRUE(a->SendRpc(target, i % 3 == 0 ? "ToAll" : "ToOthers", {i}));
  }
  ASSERT_TRUE(b->SendRpc(RpcTarget::Others, "FromB", {}));
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.rpcs.size() == 40 && a.heard.Count("rpc:FromB") == 1; }));
  for (int32_t i = 0; i < 40; ++i) {
    EXPECT_EQ(b.heard.rpcs[static_cast<size_t>(i)].sender, 1);
    EXPECT_EQ(b.heard.rpcs[static_cast<size_t>(i)].args, RpcArgs{i});
  }
  // The sender hears its own calls to all, in order, and never its calls to the others.
  ASSERT_TRUE(world->Barrier(a, a));
  std::vector<int32_t> own;
  // `a` has also recorded "FromB" and "Barrier", so its own calls are picked out by name before
  // the order is compared.
  for (const auto& r : a.heard.rpcs)
    if (r.method == "ToAll") own.push_back(std::get<int32_t>(r.args[0]));
  EXPECT_EQ(own, (std::vector<int32_t>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39}));
  EXPECT_EQ(a.heard.Count("rpc:ToOthers"), 0u);
  EXPECT_EQ(a.heard.rpcs.front().sender, 1);
  const auto fromB = std::find_if(a.heard.rpcs.begin(), a.heard.rpcs.end(),
                                  [](const auto& r) { return r.method == "FromB"; });
  EXPECT_EQ(fromB->sender, 2);
}

TEST_P(RoomServiceContract, EveryArgumentTypeArrivesAsSent) {
  auto [a, b] = Pair();
  // Compared exactly, so each value must keep both its type and its bits. The list covers the
  // smallest int32, written as a subtraction because its digits alone do not fit an int,
  // multi-byte text, a very small float, and an empty float array that must not come back as
  // another kind of list.
  const RpcArgs args = {
      true,
      int32_t{-2147483647 - 1},
      1.25f,
      std::string("相手の番"),
      std::vector<int32_t>{0, 1, 2, 3, 4},
      std::vector<float>{0.5f, -1.5f, 3.0e-5f},
      std::vector<engine::Vec2>{{1.0f, 2.0f}, {-3.0f, 0.25f}},
      platform::Vec3{0.0f, 4.5f, 0.0f},
      platform::Quaternion{0.0f, 0.0f, 0.7071068f, 0.7071068f},
      std::vector<float>{},
  };
  ASSERT_TRUE(a->SendRpc(RpcTarget::Others, "ReceiveAnimalPosAndVeloOthers", args));
  ASSERT_TRUE(world->RunUntil([&] { return !b.heard.rpcs.empty(); }));
  EXPECT_EQ(b.heard.rpcs[0].method, "ReceiveAnimalPosAndVeloOthers");
  EXPECT_EQ(b.heard.rpcs[0].args, args);
}

TEST_P(RoomServiceContract, BadCallsAreRefusedBeforeTheyLeave) {
  auto [a, b] = Pair();
  EXPECT_FALSE(a->SendRpc(RpcTarget::All, "", {}));
  EXPECT_FALSE(a->SendRpc(RpcTarget::All, "Bad\nName", {}));
  EXPECT_FALSE(a->SendRpc(RpcTarget::All, "NaN", {std::numeric_limits<float>::quiet_NaN()}));
  // One element over the longest array allowed, so the limit itself is not tested as refused.
  EXPECT_FALSE(a->SendRpc(RpcTarget::All, "Big", {std::vector<float>(wire::kMaxArrayLength + 1, 1.0f)}));
  EXPECT_FALSE(a->SetLocalPlayerProperties({{"", 1}}));
  TestClient& lobby = Client();
  EXPECT_FALSE(lobby->SendRpc(RpcTarget::All, "Fine", {})) << "no room";
  // An id of 0 means that no object was made, so callers must check for it before they keep the
  // id.
  EXPECT_EQ(lobby->InstantiateMirrored("animal3", {0, 5}, 0, 0), 0);
  // Had one of the refused calls left `a` after all, it would reach `b` before this message. The
  // exact list below then proves that none did.
  ASSERT_TRUE(world->Barrier(a, b));
  EXPECT_EQ(b.heard.RpcMethods(), std::vector<std::string>{"Barrier"});
}

TEST_P(RoomServiceContract, MirroredObjectsFollowTheirOwner) {
  auto [a, b] = Pair();
  const platform::MirroredId id = a->InstantiateMirrored("animal12", {0.0f, 6.5f}, 0.0f, 0.0f);
  ASSERT_NE(id, 0);
  EXPECT_FALSE(b->UpdateMirrored(id, {1, 1}, 0)) << "only the owner drives an object";
  EXPECT_FALSE(b->DestroyMirrored(id));
  ASSERT_TRUE(a->UpdateMirrored(id, {1.0f, 6.5f}, 15.0f));
  ASSERT_TRUE(a->UpdateMirrored(id, {2.0f, 6.5f}, 30.0f));
  // Messages keep their order, so once both moves are in, the creation has arrived as well.
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.moved.size() == 2; }));
  ASSERT_EQ(b.heard.created.size(), 1u);
  const platform::MirroredObject& o = b.heard.created[0];
  EXPECT_EQ(o.id, id);
  EXPECT_EQ(o.ownerActor, 1);
  EXPECT_EQ(o.templateName, "animal12");
  // The creation reports the starting place, not the place after the moves: (0, 6.5) here, then
  // (2, 6.5) in the second move.
  EXPECT_EQ(o.position, (engine::Vec2{0.0f, 6.5f}));
  EXPECT_EQ(b.heard.moved[1].position, (engine::Vec2{2.0f, 6.5f}));
  EXPECT_FLOAT_EQ(b.heard.moved[1].rotation, 30.0f);
  EXPECT_FALSE(a.heard.Has("mirrorCreated")) << "the owner keeps its own object";

  ASSERT_TRUE(a->DestroyMirrored(id));
  // The owner forgets the object at once, without waiting for the server.
  EXPECT_FALSE(a->UpdateMirrored(id, {0, 0}, 0)) << "gone";
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.destroyed.size() == 1; }));
  EXPECT_EQ(b.heard.destroyed[0], id);
  EXPECT_EQ(world->logic().Rooms()[0].objectCount, 0u);
}

TEST_P(RoomServiceContract, ALateJoinerSeesObjectsWhereTheyAreNow) {
  RoomOptions options;
  options.maxPlayers = 3;
  auto [a, b] = Pair(options);
  const platform::MirroredId id = a->InstantiateMirrored("animal7", {0.0f, 6.0f}, 0.0f, 0.0f);
  a->UpdateMirrored(id, {-1.5f, 6.0f}, 90.0f);
  // Makes sure the server has handled the move before `c` joins; otherwise `c` could be given the
  // starting place and hear the move separately.
  ASSERT_TRUE(world->Barrier(a, b));
  TestClient& c = Client();
  ASSERT_TRUE(world->JoinRandom(c));
  ASSERT_TRUE(world->RunUntil([&] { return c.heard.created.size() == 1; }));
  // `c` gets one creation with the current state and need not replay earlier moves: (-1.5, 6) and
  // 90 degrees, not the (0, 6) the object started with.
  EXPECT_EQ(c.heard.created[0].position, (engine::Vec2{-1.5f, 6.0f}));
  EXPECT_FLOAT_EQ(c.heard.created[0].rotation, 90.0f);
  EXPECT_EQ(c.heard.created[0].ownerActor, 1);
}

TEST_P(RoomServiceContract, AnOwnersObjectsGoWhenItLeaves) {
  auto [a, b] = Pair();
  const platform::MirroredId first = a->InstantiateMirrored("animal1", {0, 6}, 0, 0);
  const platform::MirroredId second = a->InstantiateMirrored("animal2", {1, 6}, 0, 0);
  const platform::MirroredId own = b->InstantiateMirrored("animal3", {2, 6}, 0, 0);
  // Creations are reported only to the other player, so `b` counts the two from `a`, and `a`
  // counts the one from `b`.
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.created.size() == 2 && a.heard.created.size() == 1; }));
  ASSERT_TRUE(a->LeaveRoom());
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.Has("left:1"); }));
  // The objects go in the order in which they were created.
  EXPECT_EQ(b.heard.destroyed, (std::vector<platform::MirroredId>{first, second}));
  // Destroyed before the owner is reported gone.
  const auto leftAt = std::find(b.heard.events.begin(), b.heard.events.end(), "left:1");
  // Counts only the events before "left:1". A listener can still look up the owner while it cleans
  // up the objects.
  EXPECT_EQ(std::count(b.heard.events.begin(), leftAt, "mirrorDestroyed"), 2);
  EXPECT_TRUE(b->UpdateMirrored(own, {2, 5}, 0)) << "the stayer's own object lives on";
  EXPECT_EQ(world->logic().Rooms().at(0).objectCount, 1u);
}

TEST_P(RoomServiceContract, LeaveAndDisconnectAreReported) {
  auto [a, b] = Pair();
  b->Disconnect();
  // The state changes with the call itself, while the "disconnected" event comes later, when the
  // world runs.
  EXPECT_FALSE(b->IsConnected());
  EXPECT_FALSE(b->InRoom());
  ASSERT_TRUE(world->RunUntil([&] { return a.heard.Has("left:2") && b.heard.Has("disconnected"); }));
  EXPECT_EQ(b.heard.disconnects, std::vector<platform::DisconnectCause>{platform::DisconnectCause::ClientDisconnect});
  EXPECT_FALSE(b.heard.Has("connectionFailed")) << "an own disconnect is no failure";
  EXPECT_EQ(a->PlayerCount(), 1);
  EXPECT_TRUE(a->IsMasterClient());
  // Only the session of `a` remains on the server; the one of `b` was removed, not kept for a
  // return.
  EXPECT_EQ(world->logic().sessionCount(), 1u);

  // The client can come back and find the waiting room again.
  ASSERT_TRUE(world->Connect(b, kVersion));
  ASSERT_TRUE(world->JoinRandom(b));
  // The seat is free again but number 2 is not. Whoever stored actor 2 can thus never take the
  // returning player for the earlier one.
  EXPECT_EQ(b->LocalActorNumber(), 3) << "actor numbers are not reused";
}

TEST_P(RoomServiceContract, AServerSideDropIsAConnectionFailure) {
  auto [a, b] = Pair();
  // The session is found by version, room and actor number, since the client object gives no
  // direct way to it. `a` is actor 1 in every Pair.
  world->logic().DropSession(world->logic().FindSession(kVersion, a->RoomName(), 1), "test");
  ASSERT_TRUE(world->RunUntil([&] { return a.heard.Has("disconnected"); }));
  EXPECT_EQ(a.heard.disconnects.back(), platform::DisconnectCause::ServerDisconnect);
  const std::vector<std::string> tail(a.heard.events.end() - 2, a.heard.events.end());
  // For a loss the client did not ask for, "connectionFailed" comes before "disconnected". An own
  // disconnect reports only the latter.
  EXPECT_EQ(tail, (std::vector<std::string>{"connectionFailed", "disconnected"}));
  EXPECT_FALSE(a->IsConnected());
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.Has("left:1"); }));
  EXPECT_TRUE(b->IsMasterClient());
}

TEST_P(RoomServiceContract, AConnectionToNoServerFails) {
  world->SetServerUp(false);
  TestClient& a = world->AddClient();
  // True only means that the attempt has begun. That nobody answers is learned later, through the
  // events.
  ASSERT_TRUE(a->Connect(kVersion));
  // Waits with a larger limit than usual, because the transport may take a while to give up on a
  // silent server.
  ASSERT_TRUE(world->RunUntil([&] { return a.heard.Has("disconnected"); }, 6000));
  EXPECT_EQ(a.heard.events, (std::vector<std::string>{"connectionFailed", "disconnected"}));
  EXPECT_EQ(a.heard.disconnects[0], platform::DisconnectCause::ConnectFailed);
  EXPECT_FALSE(a->IsConnected());
  world->SetServerUp(true);
  // The same client object must be usable after a failed attempt, without being made anew.
  EXPECT_TRUE(world->Connect(a, kVersion));
}

TEST_P(RoomServiceContract, AnEmptyRoomIsRemoved) {
  TestClient& a = Client();
  ASSERT_TRUE(world->Create(a, "lonely"));
  EXPECT_EQ(world->logic().roomCount(), 1u);
  ASSERT_TRUE(a->LeaveRoom());
  ASSERT_TRUE(world->RunUntil([&] { return a->InLobby(); }));
  // Checked without further waiting: by the time the last player is back in the lobby, the server
  // has already removed the room.
  EXPECT_EQ(world->logic().roomCount(), 0u);
  EXPECT_TRUE(world->serverLines.Contains("'lonely' [ZipTumble10_Season7]: empty, removed"));
  TestClient& b = Client();
  b->JoinRoom("lonely");
  ASSERT_TRUE(world->RunUntil([&] { return !b.heard.failures.empty(); }));
  EXPECT_EQ(b.heard.failures[0], RoomErrorCode::RoomNotFound);
  EXPECT_TRUE(world->Create(b, "lonely")) << "the name is free again";
}

TEST_P(RoomServiceContract, ListenersMayLeaveDuringACallback) {
  auto [a, b] = Pair();
  // A listener that removes itself and its neighbour on the first call.
  struct Quitter : platform::RoomServiceListener {
    platform::RoomService* service = nullptr;
    platform::RoomServiceListener* other = nullptr;
    int calls = 0;
    // Removes the listener that is running and one whose turn has not yet come in the same round.
    // The service must neither skip others nor call a removed listener, so its loop cannot simply
    // walk a list that changes under it.
    void OnRpc(int32_t, const std::string&, const RpcArgs&) override {
      ++calls;
      service->RemoveListener(this);
      service->RemoveListener(other);
    }
  };
  // Both listeners are locals and die before the world does. Their removal inside the callback
  // also keeps the service from holding pointers to them afterwards.
  Recorder second;
  Quitter quitter;
  quitter.service = b.service.get();
  quitter.other = &second;
  // Must be added before `second`: only then does the removal hit a listener that is still waiting
  // for the first call.
  b.service->AddListener(&quitter);
  b.service->AddListener(&second);
  a->SendRpc(RpcTarget::Others, "One", {});
  a->SendRpc(RpcTarget::Others, "Two", {});
  // The client's own recorder stays registered and must get both calls, which shows that the
  // removals did not cut the round short for it.
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.rpcs.size() == 2; }));
  EXPECT_EQ(quitter.calls, 1);
  EXPECT_TRUE(second.rpcs.empty());
}

// --- what a client cannot do, whatever bytes it sends --------------------------------------

std::vector<uint8_t> Raw(const wire::Message& m) { return wire::Encode(m); }

TEST_P(RoomServiceContract, AForgedSenderIsReplacedByTheSessionsActor) {
  auto [a, b] = Pair();
  // Raw bytes go past the checks in the client's own methods, so the server alone is tested. The 1
  // claims that `a` sent the call.
  b.sendRaw(Raw(wire::Rpc{RpcTarget::Others, 1, "ReceiveOpponentFail", {}}));
  ASSERT_TRUE(world->RunUntil([&] { return !a.heard.rpcs.empty(); }));
  EXPECT_EQ(a.heard.rpcs[0].method, "ReceiveOpponentFail");
  EXPECT_EQ(a.heard.rpcs[0].sender, 2);
  EXPECT_TRUE(world->serverLines.Contains("claimed sender 1, stamped 2"));
}

TEST_P(RoomServiceContract, ForeignObjectsAndPropertiesCannotBeTouched) {
  auto [a, b] = Pair();
  const platform::MirroredId id = a->InstantiateMirrored("animal5", {0, 6}, 0, 0);
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.created.size() == 1; }));
  a->SetLocalPlayerProperties({{"userName", std::string("Alice")}});
  // The object and the name "Alice" have to be settled on both sides first, so that the checks
  // below can tell an unchanged value from one not yet delivered.
  ASSERT_TRUE(world->Barrier(a, b));

  namespace w = zt::wire;
  b.sendRaw(Raw(w::MirrorMove{id, {9, 9}, 45}));
  b.sendRaw(Raw(w::MirrorDestroy{id}));
  // An id that belongs to actor 1's range, with actor 1 given as the owner, but sent by actor 2.
  b.sendRaw(Raw(w::MirrorCreate{{w::MakeMirroredId(1, 99), 1, "animal5", {0, 0}, 0, 0}}));
  b.sendRaw(Raw(w::PlayerProps{1, {{"userName", std::string("Mallory")}}}));
  // Sent after the four forged messages, so when it arrives the server has dealt with them all and
  // the absences below mean something.
  ASSERT_TRUE(world->Barrier(b, a));

  EXPECT_TRUE(a.heard.moved.empty());
  EXPECT_TRUE(a.heard.destroyed.empty());
  EXPECT_TRUE(a.heard.created.empty());
  EXPECT_EQ(platform::GetProperty(a->FindPlayer(1)->properties, "userName", ""), "Alice");
  // `b` must not see the forged name either: the server does not echo a refused change to its
  // sender.
  EXPECT_EQ(platform::GetProperty(b->FindPlayer(1)->properties, "userName", ""), "Alice");
  EXPECT_TRUE(a->UpdateMirrored(id, {1, 6}, 0));
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.moved.size() == 1; }));
  EXPECT_EQ(b.heard.moved[0].position, (engine::Vec2{1, 6})) << "the owner still drives it";
  for (const char* line : {"may not move object", "may not destroy object", "in another player's name",
                           "may not set the properties of actor 1"})
    EXPECT_TRUE(world->serverLines.Contains(line)) << line;
}

TEST_P(RoomServiceContract, ANonMasterCannotCloseTheRoom) {
  auto [a, b] = Pair();
  // The `has` flag marks which parts of the update count. Here the message asks to close the room
  // and to change a property in one go.
  wire::RoomUpdate close;
  close.hasOpen = true;
  close.open = false;
  close.changed = {{"Stage", std::string("hijacked")}};
  b.sendRaw(Raw(close));
  ASSERT_TRUE(world->Barrier(b, a));
  EXPECT_TRUE(world->logic().Rooms().at(0).open);
  EXPECT_TRUE(a->IsOpen());
  // The update is refused as a whole: the property part does not slip through when the flag part
  // is turned down.
  EXPECT_TRUE(a->RoomProperties().empty());
  EXPECT_TRUE(world->serverLines.Contains("is not the master client"));
  TestClient& c = Client();
  // A failed search alone does not tell full from closed, so the server's flag is read again
  // below.
  EXPECT_FALSE(world->JoinRandom(c)) << "full, but still open";
  EXPECT_TRUE(world->logic().Rooms().at(0).open);
}

// A packet together with a piece of the server log line it must cause.
struct BadInput {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* logged;
};

std::vector<BadInput> BadInputs() {
  namespace w = zt::wire;
  // A valid call that serves as the base for the truncated packet and the one with an extra byte,
  // so each differs from good input in one way only.
  std::vector<uint8_t> rpc = Raw(w::Rpc{RpcTarget::Others, 0, "EmoteSendButtonAction", {1, 2, 0}});
  std::vector<uint8_t> truncated(rpc.begin(), rpc.end() - 2);
  std::vector<uint8_t> trailing = rpc;
  trailing.push_back(0xc0);
  // A float32 NaN in place of the last argument's payload (0x00 positive fixint).
  std::vector<uint8_t> nan = Raw(w::Rpc{RpcTarget::Others, 0, "SetIceModeGround", {0.5f}});
  const uint8_t nanBits[] = {0xca, 0x7f, 0xc0, 0x00, 0x00};
  // The float is the call's only argument and stands at the end of the message. Overwriting the
  // last five bytes swaps its value and leaves the length and everything before it intact.
  std::copy(std::begin(nanBits), std::end(nanBits), nan.end() - 5);
  std::vector<uint8_t> oversized = Raw(w::Rpc{RpcTarget::Others, 0, "Big", {std::string(4000, 'x')}});
  // Whatever length the encoding gave, the packet ends up exactly 100 bytes over the limit.
  oversized.resize(wire::kMaxMessageBytes + 100, 0xc0);
  return {
      {"garbage", {0xde, 0xad, 0xbe, 0xef, 0x01}, "malformed message dropped"},
      {"empty", {}, "malformed message dropped: empty message"},
      {"truncated", truncated, "malformed message dropped"},
      {"trailing bytes", trailing, "trailing or missing bytes"},
      {"unknown type", {0x91, 0x7f}, "unknown message type 127"},
      {"wrong field type", {0x95, 0x11, 0xa1, 'x', 0x00, 0xa1, 'M', 0x90}, "field 'target' invalid"},
      {"nan argument", nan, "field 'args' invalid"},
      {"oversized", oversized, "oversized message"},
      {"server message", Raw(w::Welcome{}), "Welcome is not a client message"},
      {"second hello", Raw(w::Hello{w::kProtocolVersion, "other"}), "second hello dropped"},
  };
}

TEST_P(RoomServiceContract, BadPacketsAreDroppedWithALogLineAndTheMatchGoesOn) {
  server::RoomLimits limits;
  limits.warningsPerSecond = 100;  // every case's line, not the throttle, is under test here
  // Replaces the world from SetUp, so it has to come before Pair; clients of the old world are
  // gone after this line.
  world = RoomTestWorld::Make(GetParam(), limits);
  auto [a, b] = Pair();
  for (const BadInput& bad : BadInputs()) {
    SCOPED_TRACE(bad.name);
    b.sendRaw(bad.bytes);
    // A good call from the same client right after the bad packet. Its arrival proves that the
    // packet was dropped alone and the connection kept.
    b->SendRpc(RpcTarget::Others, "checkTurnLabel", {false});
    ASSERT_TRUE(world->RunUntil([&] { return a.heard.Count("rpc:checkTurnLabel") == 1; }));
    // Both lists are emptied so that the next case again waits for a count of exactly 1 and is not
    // satisfied by this case's call.
    a.heard.rpcs.clear();
    a.heard.events.clear();
    EXPECT_TRUE(world->serverLines.Contains(bad.logged)) << bad.logged;
  }
  EXPECT_TRUE(a->InRoom());
  EXPECT_TRUE(b->InRoom());
  EXPECT_EQ(world->logic().Rooms().at(0).playerCount, 2);
}

TEST_P(RoomServiceContract, AFloodIsCutAtTheRateLimitAndTheOtherPlayerStillGetsThrough) {
  server::RoomLimits limits;
  // Up to 50 messages may come at once; after that, 200 per second are let through. The checks
  // below build on these two numbers.
  limits.burstMessages = 50;
  limits.messagesPerSecond = 200;
  world = RoomTestWorld::Make(GetParam(), limits);
  auto [a, b] = Pair();
  ASSERT_TRUE(world->Barrier(a, b));
  ASSERT_TRUE(world->Barrier(b, a));
  world->Settle(100);  // the buckets fill up again
  // The barrier call from `b` is already recorded, so the flood is counted and read from this
  // index on.
  const size_t before = a.heard.rpcs.size();
  constexpr int kFlood = 1000;
  for (int32_t i = 0; i < kFlood; ++i) b->SendRpc(RpcTarget::Others, "Flood", {i});
  // Sent behind the whole flood. It still has to arrive, because the limit is kept per sender and
  // `a` has used almost none of its own.
  a->SendRpc(RpcTarget::Others, "DoCheckCameraPos", {});
  ASSERT_TRUE(world->RunUntil([&] { return b.heard.Has("rpc:DoCheckCameraPos"); }));
  world->Settle(100);
  const size_t flooded = a.heard.rpcs.size() - before;
  // The full burst must get through. The upper bound is loose, since the allowance keeps refilling
  // while the flood runs and the exact number depends on timing.
  EXPECT_GE(flooded, 50u);
  EXPECT_LT(flooded, static_cast<size_t>(kFlood));
  EXPECT_TRUE(world->serverLines.Contains("over the rate limit, message dropped"));
  // What got through is in order.
  int32_t last = -1;
  for (size_t i = before; i < a.heard.rpcs.size(); ++i) {
    const int32_t v = std::get<int32_t>(a.heard.rpcs[i].args.at(0));
    // Gaps are fine, as dropped calls leave them: 48, 49, 57 passes, while a repeat or a step back
    // fails.
    EXPECT_GT(v, last);
    last = v;
  }
  ASSERT_TRUE(world->Barrier(b, a)) << "the flooder is served again once it slows down";
}

// Runs every test above once per transport. The names end up in the test names, so TransportName
// must give distinct ones made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Transports, RoomServiceContract,
                         ::testing::Values(Transport::Loopback, Transport::LoopbackDelayed, Transport::Enet),
                         [](const auto& param) { return std::string(TransportName(param.param)); });

}  // namespace
}  // namespace zt::test
