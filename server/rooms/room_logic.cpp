/*
 * Applies the rules of a room service to messages from client sessions and sends the resulting
 * state changes through a transport. Receive is the one entry for client bytes: it checks rate,
 * size, format and greeting, then hands the decoded message to the Handle overload for its type.
 * Joining paths end in Enter and leaving paths in Leave, which keep the session, the room's player
 * list and the index of joinable rooms in agreement. Sessions and rooms are owned by maps here,
 * while sessions and the index hold plain pointers to rooms, so a room may go only after its last
 * player has left. There is no locking, so calls must not overlap.
 */
#include "server/rooms/room_logic.h"

#include <algorithm>
#include <utility>

namespace zt::server {

namespace wire = zt::wire;
using wire::Properties;
using wire::RoomErrorCode;

namespace {

// A session's allowance of messages: refills continuously, spends one per message.
class TokenBucket {
 public:
  // The bucket starts full, so a new session may send its whole burst at once. With a rate of 300
  // and a burst of 600, 600 messages pass immediately, and 0.01 seconds later 3 more tokens are
  // there.
  TokenBucket(double rate, double burst, double now) : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}
  bool Take(double now) {
    // Refill is worked out from the time passed, with no timer, and capped at the burst so that a
    // long idle spell cannot save up more.
    if (now > last_) tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
    // Keeps the latest time seen. If a reading came out earlier than the last one, the same span
    // would otherwise be refilled twice.
    last_ = std::max(last_, now);
    // Fractions stay in the bucket: with 0.7 tokens the message is refused, but the 0.7 counts
    // towards the next one.
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }

 private:
  double rate_;
  double burst_;
  double tokens_;
  double last_;
};

}  // namespace

// Lives on the heap behind a unique_ptr in rooms_, so its address holds while the map grows;
// Session::room and joinable_ rely on that.
struct RoomLogic::Room {
  struct Player {
    SessionId session = 0;
    int32_t actor = 0;
    Properties properties;
  };
  // Creation number, unique per room. It orders the joinable rooms and the listing from Rooms.
  uint64_t sequence = 0;
  std::string version;
  wire::RoomState state;
  std::vector<Player> players;  // join order
  // 0 means no master yet, which is true only until the first player enters.
  int32_t masterActor = 0;
  // Only counts up, so a number is not given again after its player leaves, and late messages
  // cannot be taken for those of a newer player. Starting at 1 keeps 0 free for "none".
  int32_t nextActor = 1;
  std::map<wire::MirroredId, wire::MirroredObject> objects;

  bool Full() const { return static_cast<int32_t>(players.size()) >= state.maxPlayers; }
  // The pointer goes into the players vector, so use it before anyone joins or leaves.
  Player* Find(int32_t actor) {
    for (auto& p : players)
      if (p.actor == actor) return &p;
    return nullptr;
  }
  // Counts by walking over all objects of the room on each call, so there is no separate counter
  // to keep in step when objects are created or destroyed.
  size_t ObjectsOf(int32_t actor) const {
    return static_cast<size_t>(std::count_if(objects.begin(), objects.end(),
                                             [actor](const auto& kv) { return kv.second.ownerActor == actor; }));
  }
};

// What the service remembers about one link, from OpenSession to CloseSession.
struct RoomLogic::Session {
  Session(SessionId sessionId, const RoomLimits& limits, double now)
      : id(sessionId), bucket(limits.messagesPerSecond, limits.burstMessages, now) {}
  SessionId id;
  // Set by an accepted hello. Until then Receive lets through nothing but a hello.
  bool greeted = false;
  std::string version;
  // Not owned. Set together with actor in Enter and cleared together in Leave, so it is null
  // exactly when actor is 0.
  Room* room = nullptr;
  int32_t actor = 0;
  TokenBucket bucket;
  // Log throttle: lines this second, and lines held back since the last one written.
  double warnWindowStart = -1.0;
  int warnsInWindow = 0;
  // Carried over from one window to the next until a line is written that reports it.
  uint64_t warnsSuppressed = 0;
};

// The transport and the log are held by reference and must outlive this object.
RoomLogic::RoomLogic(RoomTransport& transport, engine::Log& log, Clock clock, RoomLimits limits)
    : transport_(transport), log_(log), clock_(std::move(clock)), limits_(limits) {}

// Defined here because destroying the unique_ptr members needs the full Session and Room types,
// which the header only declares.
RoomLogic::~RoomLogic() = default;

std::string RoomLogic::Key(std::string_view version, std::string_view name) {
  // A newline is never part of a valid name, so the pair cannot collide.
  std::string key(version);
  // Putting the version in the key gives each version its own set of names: "1.0" and "1.1" can
  // both have a room "lobby".
  key += '\n';
  key += name;
  return key;
}

// --- output ---------------------------------------------------------------------------------

void RoomLogic::Send(SessionId to, const wire::Message& m) {
  const std::vector<uint8_t> bytes = wire::Encode(m);
  transport_.Send(to, bytes);
}

void RoomLogic::Broadcast(const Room& room, const wire::Message& m, SessionId except) {
  // Encoded once, and the same bytes go to each receiver.
  const std::vector<uint8_t> bytes = wire::Encode(m);
  // An except of 0 matches nobody, because OpenSession refuses the id 0.
  for (const auto& p : room.players)
    if (p.session != except) transport_.Send(p.session, bytes);
}

// Answers a request that was understood but cannot be met. Unlike Drop, it tells the client and
// leaves the drop counter and the log alone.
void RoomLogic::Fail(Session& s, wire::Operation op, RoomErrorCode code, std::string message) {
  Send(s.id, wire::OpFailed{op, code, std::move(message)});
}

void RoomLogic::Drop(Session& s, const std::string& what) {
  ++stats_.dropped;
  Warn(s, what);
}

void RoomLogic::Warn(Session& s, const std::string& what) {
  const double now = clock_();
  // A window begins with the first warning after the previous one has lasted a second; the
  // negative start means there has been none yet.
  if (s.warnWindowStart < 0.0 || now - s.warnWindowStart >= 1.0) {
    s.warnWindowStart = now;
    s.warnsInWindow = 0;
  }
  // With a limit of 5, eight warnings in one window give five lines and a count of 3. The first
  // line of a later window then ends with "(3 similar lines suppressed)".
  if (s.warnsInWindow >= limits_.warningsPerSecond) {
    ++s.warnsSuppressed;
    return;
  }
  ++s.warnsInWindow;
  std::string line = "rooms: session " + std::to_string(s.id) + ": " + what;
  if (s.warnsSuppressed > 0) {
    line += " (" + std::to_string(s.warnsSuppressed) + " similar lines suppressed)";
    s.warnsSuppressed = 0;
  }
  log_.Warning(line);
}

void RoomLogic::RoomEvent(const Room& room, const std::string& what) {
  log_.Info("rooms: room '" + room.state.name + "' [" + room.version + "]: " + what);
}

// --- sessions -------------------------------------------------------------------------------

void RoomLogic::OpenSession(SessionId session) {
  // 0 stands for "no session" in Broadcast and FindSession. A repeated id leaves the existing
  // session as it is.
  if (session == 0 || sessions_.contains(session)) {
    log_.Error("rooms: transport opened session " + std::to_string(session) + " twice or with id 0");
    return;
  }
  sessions_.emplace(session, std::make_unique<Session>(session, limits_, clock_()));
  log_.Info("rooms: session " + std::to_string(session) + " opened");
}

void RoomLogic::CloseSession(SessionId session) {
  auto it = sessions_.find(session);
  if (it == sessions_.end()) return;
  // Must come before the erase: Leave works on the Session, and the room would otherwise keep a
  // player whose session is gone.
  Leave(*it->second, "disconnected");
  sessions_.erase(it);
  log_.Info("rooms: session " + std::to_string(session) + " closed");
}

void RoomLogic::DropSession(SessionId session, std::string_view why) {
  auto it = sessions_.find(session);
  if (it == sessions_.end()) return;
  log_.Info("rooms: session " + std::to_string(session) + " dropped by the server: " + std::string(why));
  // The session is forgotten before the link is closed, so if the transport reports the close
  // through CloseSession, that call finds nothing and returns.
  CloseSession(session);
  transport_.Close(session);
}

void RoomLogic::Receive(SessionId session, std::span<const uint8_t> bytes) {
  auto it = sessions_.find(session);
  if (it == sessions_.end()) return;  // a link the logic has already closed
  Session& s = *it->second;
  // Comes first so that oversized and malformed messages cost a token too, and a flood is turned
  // away before any decoding.
  if (!s.bucket.Take(clock_())) return Drop(s, "over the rate limit, message dropped");
  if (bytes.size() > limits_.maxMessageBytes)
    return Drop(s, "oversized message of " + std::to_string(bytes.size()) + " bytes dropped");
  wire::Message message;
  std::string error;
  if (!wire::Decode(bytes, message, error)) return Drop(s, "malformed message dropped: " + error);
  if (!s.greeted && !std::holds_alternative<wire::Hello>(message))
    return Drop(s, std::string(wire::MessageName(message)) + " before hello dropped");
  // Counts messages that passed the checks above. A handler may still refuse one, which then
  // counts as dropped as well.
  ++stats_.messages;
  // Nothing may use s after this call, since a hello with the wrong protocol destroys the session
  // inside its handler.
  std::visit([this, &s](const auto& m) { Handle(s, m); }, message);
}

// Overload resolution prefers the plain Handle functions, so this template takes only message
// types without one. A new client message needs its own overload, or it ends up here.
template <class M>
void RoomLogic::Handle(Session& s, const M& m) {
  Drop(s, std::string(wire::MessageName(m)) + " is not a client message, dropped");
}

void RoomLogic::Handle(Session& s, const wire::Hello& m) {
  if (s.greeted) return Drop(s, "second hello dropped");
  if (m.protocol != wire::kProtocolVersion) {
    Send(s.id, wire::Refused{"protocol " + std::to_string(m.protocol) + " is not spoken here (" +
                             std::to_string(wire::kProtocolVersion) + " is)"});
    // Refused is sent first because Close lets earlier output go out before ending the link. This
    // call destroys s.
    return DropSession(s.id, "protocol " + std::to_string(m.protocol));
  }
  s.greeted = true;
  // Fixed for the life of the session, as a second hello is dropped. It decides which rooms the
  // session can find or create.
  s.version = m.version;
  Send(s.id, wire::Welcome{});
  log_.Info("rooms: session " + std::to_string(s.id) + " connected with version [" + s.version + "]");
}

// --- matchmaking ------------------------------------------------------------------------------

bool RoomLogic::CanJoin(Session& s, wire::Operation op) {
  // Called first by each handler that can end in Enter. Enter overwrites s.room without looking,
  // so a session already in a room would stay behind as a player in the old one.
  if (!s.room) return true;
  Fail(s, op, RoomErrorCode::InvalidRequest, "already in a room");
  return false;
}

// Call this after any change to the players, open or visible. A four-seat room leaves the list
// when its fourth player enters and returns when one leaves, at its old place, because its
// sequence is unchanged.
void RoomLogic::UpdateJoinable(Room& room) {
  auto& list = joinable_[room.version];
  if (room.state.open && room.state.visible && !room.Full() && !room.players.empty())
    list[room.sequence] = &room;
  else
    list.erase(room.sequence);
  // The lookup above creates an empty list for a version that has none, so it is removed again
  // here. The reference is not valid afterwards.
  if (list.empty()) joinable_.erase(room.version);
}

// The caller must have made sure that the name is free in this version, since emplace would not
// store a second room under the same key. The room starts without players and is not yet joinable,
// so Enter must follow at once.
RoomLogic::Room& RoomLogic::NewRoom(const Session& s, std::string name, const wire::RoomOptions& options) {
  auto room = std::make_unique<Room>();
  room->sequence = ++roomSequence_;
  room->version = s.version;
  room->state = {std::move(name), options.maxPlayers, options.isOpen, options.isVisible, options.customProperties};
  // Taken before the pointer is moved into the map; the Room itself stays where it is.
  Room& ref = *room;
  rooms_.emplace(Key(ref.version, ref.state.name), std::move(room));
  RoomEvent(ref, "created by session " + std::to_string(s.id) + ", " + std::to_string(ref.state.maxPlayers) +
                     " seats" + (ref.state.open ? "" : ", closed") + (ref.state.visible ? "" : ", hidden"));
  return ref;
}

// Seats the session without checking for a free seat or an open room; callers do that first.
void RoomLogic::Enter(Session& s, Room& room, const Properties& props, bool created) {
  const int32_t actor = room.nextActor++;
  room.players.push_back({s.id, actor, props});
  // True only for the first player of a new room, because Leave passes the role on while anyone
  // remains.
  if (room.masterActor == 0) room.masterActor = actor;
  s.room = &room;
  s.actor = actor;

  wire::Joined joined;
  joined.created = created;
  joined.room = room.state;
  joined.masterActor = room.masterActor;
  joined.yourActor = actor;
  // The newcomer was added above, so the list it receives includes itself.
  for (const auto& p : room.players) joined.players.push_back({p.actor, p.properties});
  Send(s.id, joined);
  // The newcomer sees the objects that exist, where they are now.
  for (const auto& kv : room.objects) Send(s.id, wire::MirrorCreate{kv.second});
  Broadcast(room, wire::PlayerEntered{{actor, props}}, s.id);
  // Puts a new room on the joinable list, or takes a room off it when this player filled the last
  // seat.
  UpdateJoinable(room);
  RoomEvent(room, "actor " + std::to_string(actor) + " joined (session " + std::to_string(s.id) + "), " +
                      std::to_string(room.players.size()) + "/" + std::to_string(room.state.maxPlayers) + " players");
}

// Does not look at visible: a hidden room can be entered by whoever knows its name.
void RoomLogic::JoinExisting(Session& s, Room& room, wire::Operation op, const Properties& props) {
  if (!room.state.open) return Fail(s, op, RoomErrorCode::RoomClosed, "room " + room.state.name + " is closed");
  if (room.Full()) return Fail(s, op, RoomErrorCode::RoomFull, "room " + room.state.name + " is full");
  Enter(s, room, props, false);
}

RoomLogic::Room* RoomLogic::FindJoinable(const Session& s) {
  auto it = joinable_.find(s.version);
  if (it == joinable_.end() || it->second.empty()) return nullptr;
  // The map is ordered by sequence, so its first entry is the oldest joinable room, and older
  // rooms fill up before newer ones.
  return it->second.begin()->second;
}

std::string RoomLogic::FreeRoomName(const Session& s) const {
  std::string name;
  uint64_t n = roomSequence_;
  // Starts just above the last sequence: after four rooms it tries "room-5", and if a client
  // already took that name, "room-6". Nothing is reserved, so the room must be created before
  // another request is handled.
  do name = "room-" + std::to_string(++n);
  while (rooms_.contains(Key(s.version, name)));
  return name;
}

void RoomLogic::Handle(Session& s, const wire::JoinRandom& m) {
  if (!CanJoin(s, wire::Operation::JoinRandom)) return;
  Room* room = FindJoinable(s);
  if (!room) return Fail(s, wire::Operation::JoinRandom, RoomErrorCode::NoRoomAvailable, "no open room");
  Enter(s, *room, m.playerProperties, false);
}

void RoomLogic::Handle(Session& s, const wire::CreateRoom& m) {
  if (!CanJoin(s, wire::Operation::Create)) return;
  std::string name = m.name;
  if (name.empty()) {
    name = FreeRoomName(s);
  } else if (rooms_.contains(Key(s.version, name))) {
    return Fail(s, wire::Operation::Create, RoomErrorCode::NameTaken, "room " + name + " exists");
  }
  Enter(s, NewRoom(s, std::move(name), m.options), m.playerProperties, true);
}

// One request decided here at once: of two searches that arrive together, the first creates
// and the second finds that room joinable.
void RoomLogic::Handle(Session& s, const wire::JoinRandomOrCreate& m) {
  constexpr wire::Operation op = wire::Operation::JoinRandomOrCreate;
  if (!CanJoin(s, op)) return;
  // The creator properties are not applied when an existing room is found.
  if (Room* room = FindJoinable(s)) return Enter(s, *room, m.playerProperties, false);
  const std::string name = m.name.empty() ? FreeRoomName(s) : m.name;
  // A room of that name that join-random cannot take (hidden, closed or full): join it when
  // it has a seat, else the client tries again under another name.
  if (auto it = rooms_.find(Key(s.version, name)); it != rooms_.end())
    return JoinExisting(s, *it->second, op, m.playerProperties);
  Properties props = m.playerProperties;
  // Checked before NewRoom, because failing after it would leave a room without players, and rooms
  // are removed only when a player leaves.
  if (wire::MergedCount(props, m.creatorProperties) > limits_.maxPropertiesPerPlayer)
    return Fail(s, op, RoomErrorCode::InvalidRequest, "too many player properties");
  wire::MergeProperties(props, m.creatorProperties);
  Enter(s, NewRoom(s, name, m.options), props, true);
}

void RoomLogic::Handle(Session& s, const wire::JoinOrCreate& m) {
  if (!CanJoin(s, wire::Operation::JoinOrCreate)) return;
  if (m.name.empty())
    return Fail(s, wire::Operation::JoinOrCreate, RoomErrorCode::InvalidRequest, "a room name is needed");
  // The lookup uses the session's version, so a room of that name under another version does not
  // count and a new one is created.
  auto it = rooms_.find(Key(s.version, m.name));
  if (it != rooms_.end()) return JoinExisting(s, *it->second, wire::Operation::JoinOrCreate, m.playerProperties);
  Enter(s, NewRoom(s, m.name, m.options), m.playerProperties, true);
}

void RoomLogic::Handle(Session& s, const wire::JoinRoom& m) {
  if (!CanJoin(s, wire::Operation::Join)) return;
  auto it = rooms_.find(Key(s.version, m.name));
  if (it == rooms_.end()) return Fail(s, wire::Operation::Join, RoomErrorCode::RoomNotFound, "no room " + m.name);
  JoinExisting(s, *it->second, wire::Operation::Join, m.playerProperties);
}

void RoomLogic::Handle(Session& s, const wire::LeaveRoom&) {
  // Answered even outside a room so the client's state machine always comes back.
  Leave(s, "left");
  Send(s.id, wire::Left{});
}

// May destroy the room, so callers must not use a room pointer they took before. Does nothing for
// a session outside a room.
void RoomLogic::Leave(Session& s, std::string_view why) {
  Room* room = s.room;
  if (!room) return;
  const int32_t actor = s.actor;
  s.room = nullptr;
  s.actor = 0;
  // Done before any broadcast, so the leaver gets none of the messages below.
  std::erase_if(room->players, [actor](const Room::Player& p) { return p.actor == actor; });
  // Objects go with their owner, before the others hear that the owner left.
  for (auto it = room->objects.begin(); it != room->objects.end();) {
    if (it->second.ownerActor == actor) {
      Broadcast(*room, wire::MirrorDestroy{it->first});
      it = room->objects.erase(it);
    } else {
      ++it;
    }
  }
  RoomEvent(*room, "actor " + std::to_string(actor) + " " + std::string(why) + " (session " + std::to_string(s.id) +
                       "), " + std::to_string(room->players.size()) + " left");
  // With nobody left there is no one to tell and no master to choose. The room is gone after this
  // call.
  if (room->players.empty()) return RemoveRoom(*room);
  Broadcast(*room, wire::PlayerLeft{actor});
  if (room->masterActor == actor) {
    // Players are kept in join order, so the role goes to the one who has been there longest: when
    // actor 1 leaves actors 1, 2 and 3, actor 2 takes over.
    room->masterActor = room->players.front().actor;
    Broadcast(*room, wire::MasterSwitched{room->masterActor});
    RoomEvent(*room, "master client is now actor " + std::to_string(room->masterActor));
  }
  UpdateJoinable(*room);
}

void RoomLogic::RemoveRoom(Room& room) {
  RoomEvent(room, "empty, removed");
  auto list = joinable_.find(room.version);
  if (list != joinable_.end()) {
    // The index holds a plain pointer, so the entry must go before the room is destroyed below.
    list->second.erase(room.sequence);
    if (list->second.empty()) joinable_.erase(list);
  }
  // Destroys the room that the parameter refers to. The key is a separate string built beforehand,
  // so it does not depend on the room while erasing.
  rooms_.erase(Key(room.version, room.state.name));
}

// --- inside a room -----------------------------------------------------------------------------

RoomLogic::Room* RoomLogic::InRoom(Session& s, const char* what) {
  // Messages in flight while leaving land here too; they are dropped quietly.
  if (!s.room) log_.Debug("rooms: session " + std::to_string(s.id) + ": " + what + " outside a room dropped");
  return s.room;
}

void RoomLogic::Handle(Session& s, const wire::PlayerProps& m) {
  Room* room = InRoom(s, "player properties");
  if (!room) return;
  // An actor of 0 means the sender itself; the relayed message carries the real number.
  if (m.actor != 0 && m.actor != s.actor)
    return Drop(s, "actor " + std::to_string(s.actor) + " may not set the properties of actor " + std::to_string(m.actor));
  Room::Player* p = room->Find(s.actor);
  if (!p) return;
  if (wire::MergedCount(p->properties, m.changed) > limits_.maxPropertiesPerPlayer)
    return Drop(s, "too many player properties, change dropped");
  wire::MergeProperties(p->properties, m.changed);
  // Goes to the sender as well, which thereby sees its change confirmed in the same order as
  // everyone else.
  Broadcast(*room, wire::PlayerProps{s.actor, m.changed});
}

void RoomLogic::Handle(Session& s, const wire::RoomUpdate& m) {
  Room* room = InRoom(s, "room change");
  if (!room) return;
  if (s.actor != room->masterActor) {
    Drop(s, "actor " + std::to_string(s.actor) + " is not the master client of room '" + room->state.name +
                "', room change refused");
    // Put the sender back in step with the room as it is.
    wire::RoomUpdate current{true, room->state.open, true, room->state.visible, room->state.properties};
    return Send(s.id, current);
  }
  // Checked before anything is applied, so a refused update does not change open or visible
  // either.
  if (wire::MergedCount(room->state.properties, m.changed) > limits_.maxPropertiesPerRoom)
    return Drop(s, "too many room properties, change dropped");
  // Without its has-flag, a value in the message means nothing and the room keeps its own.
  if (m.hasOpen) room->state.open = m.open;
  if (m.hasVisible) room->state.visible = m.visible;
  wire::MergeProperties(room->state.properties, m.changed);
  // Opening, closing, showing or hiding changes whether join-random may pick the room.
  UpdateJoinable(*room);
  Broadcast(*room, m);
  // Builds the log text from the parts that were set. Closing the room and setting a property
  // "map" as actor 2 gives "closed, properties set: map by actor 2". Only property names are
  // logged, not their values.
  std::string what;
  if (m.hasOpen) what += room->state.open ? "opened" : "closed";
  if (m.hasVisible) what += std::string(what.empty() ? "" : ", ") + (room->state.visible ? "shown" : "hidden");
  if (!m.changed.empty()) {
    what += std::string(what.empty() ? "" : ", ") + "properties set:";
    for (const auto& kv : m.changed) what += " " + kv.first;
  }
  if (!what.empty()) RoomEvent(*room, what + " by actor " + std::to_string(s.actor));
}

void RoomLogic::Handle(Session& s, const wire::Rpc& m) {
  Room* room = InRoom(s, "remote call");
  if (!room) return;
  if (m.sender != 0 && m.sender != s.actor)
    Warn(s, "remote call " + m.method + " claimed sender " + std::to_string(m.sender) + ", stamped " +
                std::to_string(s.actor));
  wire::Rpc stamped = m;
  // Overwrites whatever the client claimed, so receivers can rely on the sender. A wrong claim is
  // only warned about, and the call still goes out.
  stamped.sender = s.actor;
  const SessionId except = m.target == wire::RpcTarget::Others ? s.id : 0;
  Broadcast(*room, stamped, except);
  // Counts receivers: in a room of three, a call to Others adds 2 and any other target adds 3.
  stats_.relayed += room->players.size() - (except ? 1 : 0);
}

void RoomLogic::Handle(Session& s, const wire::MirrorCreate& m) {
  Room* room = InRoom(s, "object creation");
  if (!room) return;
  const wire::MirroredId id = m.object.id;
  // The owner is part of the id itself, so players cannot take ids from each other's range.
  if (wire::MirroredIdOwner(id) != s.actor)
    return Drop(s, "actor " + std::to_string(s.actor) + " may not create object " + std::to_string(id) +
                       " in another player's name");
  if (room->objects.contains(id)) return Drop(s, "object " + std::to_string(id) + " exists, creation dropped");
  if (room->ObjectsOf(s.actor) >= limits_.maxObjectsPerPlayer)
    return Drop(s, "too many objects, creation dropped");
  wire::MirroredObject object = m.object;
  // Set from the session, because the object limit, the move and destroy checks and the cleanup in
  // Leave all go by this field.
  object.ownerActor = s.actor;
  room->objects.emplace(id, object);
  Broadcast(*room, wire::MirrorCreate{object}, s.id);
  // The sender is in the room, so the size is at least 1 and the unsigned subtraction cannot wrap.
  stats_.relayed += room->players.size() - 1;
}

void RoomLogic::Handle(Session& s, const wire::MirrorMove& m) {
  Room* room = InRoom(s, "object move");
  if (!room) return;
  auto it = room->objects.find(m.id);
  if (it == room->objects.end()) return;  // destroyed while the move was on its way
  if (it->second.ownerActor != s.actor)
    return Drop(s, "actor " + std::to_string(s.actor) + " may not move object " + std::to_string(m.id) +
                       " of actor " + std::to_string(it->second.ownerActor));
  // Stored as well as relayed, so that Enter can show later players where the object is now.
  it->second.position = m.position;
  it->second.rotation = m.rotation;
  Broadcast(*room, m, s.id);
  stats_.relayed += room->players.size() - 1;
}

void RoomLogic::Handle(Session& s, const wire::MirrorDestroy& m) {
  Room* room = InRoom(s, "object destruction");
  if (!room) return;
  auto it = room->objects.find(m.id);
  // Already gone, for instance when the same destruction is sent twice; ignored without a warning.
  if (it == room->objects.end()) return;
  if (it->second.ownerActor != s.actor)
    return Drop(s, "actor " + std::to_string(s.actor) + " may not destroy object " + std::to_string(m.id) +
                       " of actor " + std::to_string(it->second.ownerActor));
  room->objects.erase(it);
  Broadcast(*room, m, s.id);
}

bool RoomLogic::IsGreeted(SessionId session) const {
  auto it = sessions_.find(session);
  return it != sessions_.end() && it->second->greeted;
}

SessionId RoomLogic::FindSession(std::string_view version, std::string_view room, int32_t actor) const {
  auto it = rooms_.find(Key(version, room));
  if (it == rooms_.end()) return 0;
  for (const auto& p : it->second->players)
    if (p.actor == actor) return p.session;
  return 0;
}

std::vector<RoomInfo> RoomLogic::Rooms() const {
  std::vector<const Room*> ordered;
  for (const auto& kv : rooms_) ordered.push_back(kv.second.get());
  // The hash map has no useful order, so sorting by sequence lists the rooms from oldest to
  // newest.
  std::sort(ordered.begin(), ordered.end(), [](const Room* a, const Room* b) { return a->sequence < b->sequence; });
  std::vector<RoomInfo> out;
  for (const Room* r : ordered)
    out.push_back({r->version, r->state.name, static_cast<int32_t>(r->players.size()), r->state.maxPlayers, r->state.open, r->state.visible,
                   r->masterActor, r->objects.size()});
  return out;
}

}  // namespace zt::server
