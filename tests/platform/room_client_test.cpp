// The client state machine fed by hand: what it does with a refusal, with messages that
// come at the wrong moment or broken, and with properties set while a join is under way.
#include "platform/room_client.h"

#include <gtest/gtest.h>

namespace zt::platform {
namespace {

// A link the test plays the server on.
class ScriptedClient final : public RoomClient {
 public:
  explicit ScriptedClient(engine::Log& log) : RoomClient(log) {}
  // The test decides when the link comes up, drops or delivers something, by calling the hooks of
  // `RoomClient` directly. No socket or thread is involved, so the client has reacted by the time
  // each call returns.
  void Up() { LinkUp(); }
  void Down(DisconnectCause c) { LinkDown(c); }
  // Messages are encoded first, so the client decodes real bytes. `FromServerRaw` is for bytes
  // that are not a proper message.
  void FromServer(const wire::Message& m) { LinkReceived(wire::Encode(m)); }
  void FromServerRaw(const std::vector<uint8_t>& bytes) { LinkReceived(bytes); }
  // Decodes everything sent so far and keeps the messages of type `T` in sending order. Nothing is
  // removed from `sent`, so a later call returns the earlier messages again. Bytes that do not
  // decode are skipped.
  template <class T>
  std::vector<T> Sent() const {
    std::vector<T> out;
    for (const auto& bytes : sent) {
      wire::Message m;
      std::string error;
      if (wire::Decode(bytes, m, error) && std::holds_alternative<T>(m)) out.push_back(std::get<T>(m));
    }
    return out;
  }
  std::vector<std::vector<uint8_t>> sent;
  int closes = 0;

 private:
  // Opening succeeds at once, but the link does not count as up until the test calls `Up`.
  bool OpenLink() override { return true; }
  void CloseLink() override { ++closes; }
  void SendToServer(std::vector<uint8_t> bytes) override { sent.push_back(std::move(bytes)); }
  void PumpLink() override {}
};

// Records the callbacks as strings in the order they arrive, with the cause or the actor number
// after a colon, so a test can compare a whole sequence at once.
struct Events : RoomServiceListener {
  std::vector<std::string> names;
  void OnConnectedToMaster() override { names.push_back("connected"); }
  void OnConnectionFailed(DisconnectCause c) override { names.push_back("failed:" + std::string(DisconnectCauseName(c))); }
  void OnDisconnected(DisconnectCause c) override { names.push_back("disconnected:" + std::string(DisconnectCauseName(c))); }
  void OnJoinedRoom() override { names.push_back("joined"); }
  void OnPlayerPropertiesUpdate(const RemotePlayer& p, const Properties&) override {
    names.push_back("props:" + std::to_string(p.actorNumber));
  }
};

class RoomClientTest : public ::testing::Test {
 protected:
  RoomClientTest() {
    log.SetSink({});
    client.AddListener(&events);
  }
  // Takes the client through the whole handshake: connect, link up, welcome. This adds one
  // "connected" to `events`. A failed `ASSERT` leaves only this helper, not the test that called
  // it.
  void ToLobby() {
    ASSERT_TRUE(client.Connect("v"));
    client.Up();
    client.FromServer(wire::Welcome{});
    ASSERT_TRUE(client.InLobby());
  }
  // Builds the server's answer to a join with players 1 up to `actor`. `JoinedAs(2)` lists players
  // 1 and 2, with player 1 as master and this client as player 2.
  wire::Joined JoinedAs(int32_t actor) {
    wire::Joined j;
    j.room = {"r", 2, true, true, {}};
    j.masterActor = 1;
    j.yourActor = actor;
    for (int32_t a = 1; a <= actor; ++a) j.players.push_back({a, {}});
    return j;
  }

  // Members are built in this order, and `lines` and `client` are both initialised with `log`, so
  // it has to come first.
  engine::Log log;
  engine::LogCapture lines{log};
  ScriptedClient client{log};
  Events events;
};

TEST_F(RoomClientTest, ARefusalEndsTheConnectionAsAFailure) {
  ASSERT_TRUE(client.Connect("v"));
  client.Up();
  // Bringing the link up is what sends the `Hello`, with the version string given to `Connect`.
  ASSERT_EQ(client.Sent<wire::Hello>().size(), 1u);
  EXPECT_EQ(client.Sent<wire::Hello>()[0].version, "v");
  client.FromServer(wire::Refused{"protocol 1 is not spoken here"});
  EXPECT_EQ(client.state(), ClientState::Disconnected);
  EXPECT_EQ(client.closes, 1);
  // A refusal is reported twice, first as a failed connection and then as a disconnect, both with
  // the same cause.
  EXPECT_EQ(events.names, (std::vector<std::string>{"failed:refused", "disconnected:refused"}));
  EXPECT_TRUE(lines.Contains("refused the connection: protocol 1"));
}

TEST_F(RoomClientTest, MessagesAtTheWrongMomentOrBrokenChangeNothing) {
  client.FromServer(wire::Welcome{});  // not connecting
  EXPECT_FALSE(client.IsConnected());
  ToLobby();
  client.FromServer(JoinedAs(2));  // no join was asked for
  client.FromServer(wire::Rpc{RpcTarget::All, 1, "StartGameAction", {}});
  client.FromServer(wire::Hello{wire::kProtocolVersion, "x"});  // a server never says this
  client.FromServerRaw({0xc1, 0x00});
  EXPECT_TRUE(client.InLobby());
  // Only the handshake in `ToLobby` left an event. None of the stray messages reached the
  // listener.
  EXPECT_EQ(events.names, std::vector<std::string>{"connected"});
  EXPECT_TRUE(lines.Contains("dropped a Hello message, which a server never sends"));
  EXPECT_TRUE(lines.Contains("dropped a bad message from the server"));
}

TEST_F(RoomClientTest, PropertiesSetWhileJoiningFollowTheJoin) {
  ToLobby();
  client.SetLocalPlayerProperties({{"userName", std::string("A")}});
  ASSERT_TRUE(client.JoinRandomRoom());
  // The join request already carries the `userName` set before it.
  EXPECT_EQ(client.Sent<wire::JoinRandom>().at(0).playerProperties.size(), 1u);
  EXPECT_FALSE(client.JoinRandomRoom()) << "one request at a time";
  client.SetLocalPlayerProperties({{"gameplayid", std::string("abc")}});
  EXPECT_TRUE(client.Sent<wire::PlayerProps>().empty()) << "not in a room yet";
  client.FromServer(JoinedAs(2));
  ASSERT_TRUE(client.InRoom());
  // Only the change made during the join is sent once the room is entered. `userName` went out
  // with the request and is not repeated.
  const auto late = client.Sent<wire::PlayerProps>();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].changed, (Properties{{"gameplayid", std::string("abc")}}));
  EXPECT_EQ(GetProperty(client.FindPlayer(2)->properties, "gameplayid", ""), "abc");
}

// The creator's extra properties travel beside the request and become the local player's
// only when the server answers that this client made the room.
TEST_F(RoomClientTest, ASearchKeepsTheCreatorsPropertiesOnlyWhenItCreated) {
  enum class Answer { Created, JoinedAnother, Refused };
  for (Answer answer : {Answer::Created, Answer::JoinedAnother, Answer::Refused}) {
    SCOPED_TRACE(static_cast<int>(answer));
    // A new client for each answer keeps the properties and state of one case out of the next.
    ScriptedClient c{log};
    ASSERT_TRUE(c.Connect("v"));
    c.Up();
    c.FromServer(wire::Welcome{});
    c.SetLocalPlayerProperties({{"userName", std::string("A")}});
    ASSERT_TRUE(c.JoinRandomOrCreateRoom("abc", {}, {{"gameplayid", std::string("xyz")}}));
    const auto sent = c.Sent<wire::JoinRandomOrCreate>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "abc");
    EXPECT_EQ(sent[0].playerProperties, (Properties{{"userName", std::string("A")}}));
    EXPECT_EQ(sent[0].creatorProperties, (Properties{{"gameplayid", std::string("xyz")}}));
    EXPECT_FALSE(c.LocalPlayerProperties().contains("gameplayid")) << "not before the answer";
    if (answer == Answer::Refused) {
      // A failed search leads back to the lobby, with the connection still up.
      c.FromServer(wire::OpFailed{wire::Operation::JoinRandomOrCreate, RoomErrorCode::RoomFull, "full"});
      ASSERT_TRUE(c.InLobby());
    } else {
      // A client that made the room is its first player, actor 1. One that joined another's room
      // is actor 2 here, and `created` is false.
      wire::Joined j = JoinedAs(answer == Answer::Created ? 1 : 2);
      j.created = answer == Answer::Created;
      c.FromServer(j);
      ASSERT_TRUE(c.InRoom());
    }
    EXPECT_EQ(c.LocalPlayerProperties().contains("gameplayid"), answer == Answer::Created);
  }
  ToLobby();
  Properties crowd;
  // Fills the local player with exactly as many properties as one message may hold. `gameplayid`
  // would be one too many, so the request is turned down before the client leaves the lobby.
  for (size_t i = 0; i < wire::kMaxPropertiesPerMessage; ++i) crowd["k" + std::to_string(i)] = int32_t{1};
  client.SetLocalPlayerProperties(crowd);
  EXPECT_FALSE(client.JoinRandomOrCreateRoom("abc", {}, {{"gameplayid", std::string("xyz")}}))
      << "the merged properties must fit one message";
  EXPECT_TRUE(client.InLobby());
}

TEST_F(RoomClientTest, ALostLinkIsReportedOnceAndResetsTheRoom) {
  ToLobby();
  client.JoinRandomRoom();
  client.FromServer(JoinedAs(2));
  client.Down(DisconnectCause::ConnectionLost);
  // The second loss arrives when the client is already disconnected and must not be reported
  // again.
  client.Down(DisconnectCause::ConnectionLost);
  EXPECT_EQ(client.PlayerCount(), 0);
  EXPECT_TRUE(client.RoomName().empty());
  EXPECT_EQ(std::count(events.names.begin(), events.names.end(), "disconnected:connection lost"), 1);
  client.Poll();
  EXPECT_FALSE(client.IsConnected());
}

TEST_F(RoomClientTest, AnOwnDisconnectIsReportedAtTheNextPoll) {
  ToLobby();
  client.Disconnect();
  EXPECT_EQ(events.names, std::vector<std::string>{"connected"}) << "operations never call listeners";
  client.Poll();
  EXPECT_EQ(events.names.back(), "disconnected:client disconnect");
  // The link is closed once in all: the `Poll` that delivers the event does not close it a second
  // time.
  EXPECT_EQ(client.closes, 1);
}

}  // namespace
}  // namespace zt::platform
