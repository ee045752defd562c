/*
 * Seats sessions in rooms and relays messages between the players of a room. Receive charges the
 * session's budgets, decodes the message and dispatches it to a Handle overload, which changes the
 * room and tells its players, or drops or refuses the request. A session must say hello first and
 * is in at most one room at a time. rooms_ owns the rooms by version and name, while joinable_
 * indexes those that random joining may take and must follow each change of openness, visibility,
 * seats or abandoned joins. Sizes are checked before anything is changed, so a refused request
 * leaves the room as it was.
 */
#include "rooms/room_logic.h"

#include <algorithm>
#include <utility>

#include "rooms/log_text.h"

namespace zt::server {

namespace wire = zt::wire;
using wire::Properties;
using wire::RoomErrorCode;

namespace {

// A session's allowance of messages or bytes: refills continuously, spends what is used.
class TokenBucket {
 public:
  TokenBucket(double rate, double burst, double now) : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}
  // A refusal takes nothing. With rate 5, burst 10 and 3 tokens left, a cost of 4 is refused; 0.4
  // s later there are 5 tokens, so it is granted and 1 remains. A cost above the burst is never
  // granted, since the tokens do not rise past it.
  bool Take(double now, double cost = 1.0) {
    Refill(now);
    if (tokens_ < cost) return false;
    tokens_ -= cost;
    return true;
  }
  // Spends what is owed for something already decided, into debt if need be: later takes wait
  // until it is paid back.
  void Spend(double now, double cost) {
    Refill(now);
    tokens_ -= cost;
  }

 private:
  void Refill(double now) {
    // A clock that stands still or steps back adds nothing, and last_ keeps the latest time seen,
    // so no stretch of time is credited twice.
    if (now > last_) tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
    last_ = std::max(last_, now);
  }

  double rate_;
  double burst_;
  double tokens_;
  double last_;
};

// Encoded bytes of a property map as it travels (the map inside a message, a few bytes over).
size_t EncodedBytes(const Properties& props) { return wire::Encode(wire::PlayerProps{0, props}).size(); }

// A refusal's answer may be this much longer than the request it answers: room for the
// answer's framing and a short reason, never a way to turn a small request into a large reply.
constexpr size_t kRefusalAllowance = 96;

// The longest prefix of `text` of at most `bytes` bytes that does not cut a UTF-8 sequence.
std::string Clipped(std::string text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // The text is longer than `bytes` here, so text[end] exists. Four ASCII letters and a 3-byte
  // character, cut to 6 bytes: bytes 6 and 5 are continuation bytes, so the end moves back to 4
  // and the whole character goes.
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  text.resize(end);
  return text;
}

// At least the bytes one property takes in a message, key and value, framing included.
size_t PropertyBytesAtMost(const std::string& key, const wire::PropertyValue& value) {
  const std::string* text = std::get_if<std::string>(&value);
  // A 4-byte key with a 10-byte string counts 4 + 5 + 2 + 10 + 5 = 26; with a value that is not a
  // string it counts 4 + 5 + 2 + 5 = 16.
  return key.size() + 5 + 2 + (text ? text->size() + 5 : 5);
}

// The current values of the keys a refused change named, as many as fit in `budget` bytes
// besides `framing`: what puts the sender back in step, within what it may be answered.
Properties CurrentOf(const Properties& current, const Properties& changed, size_t framing, size_t budget) {
  Properties out;
  size_t used = framing + 5;  // the map's own header
  for (const auto& kv : changed) {
    auto it = current.find(kv.first);
    if (it == current.end()) continue;
    const size_t one = PropertyBytesAtMost(it->first, it->second);
    // Skips instead of stopping, so a smaller property further on may still go in.
    if (used + one > budget) continue;
    used += one;
    out.insert(*it);
  }
  return out;
}

// Names, numbers and framing of a snapshot stay well under this.
constexpr size_t kSnapshotFraming = 1024;

// Why the snapshot would not reach its receiver: over the byte limit, or refused by the
// receiver's own decoder; empty when it goes through. Checked on the bytes themselves, so no
// estimate or rounding can seat a player whose snapshot never arrives.
std::string SnapshotProblem(const wire::Joined& joined, size_t maxBytes) {
  const std::vector<uint8_t> bytes = wire::Encode(joined);
  // The wire's own limit holds even where a higher one is configured, because Fits would withhold
  // such a message.
  const size_t limit = std::min(maxBytes, wire::kMaxMessageBytes);
  if (bytes.size() > limit)
    return "the room's snapshot of " + std::to_string(bytes.size()) + " bytes would be over " + std::to_string(limit);
  wire::Message decoded;
  std::string error;
  if (!wire::Decode(bytes, decoded, error)) return "the room's snapshot would not be readable: " + error;
  return {};
}

}  // namespace

// A room's state, its players and the objects they own. Each propertyBytes caches the encoded size
// of the map beside it and must be recomputed when that map changes, or the snapshot limits are
// judged on stale figures.
struct RoomLogic::Room {
  struct Player {
    SessionId session = 0;
    int32_t actor = 0;
    Properties properties;
    size_t propertyBytes = 0;
  };
  // Creation number, unique to the room: it keeps the keys of two rooms with equal abandonedJoins
  // apart, and Rooms() sorts by it.
  uint64_t sequence = 0;
  // Part of the key in joinable_, so the room must be out of that index before this changes;
  // otherwise the entry under the old key would stay behind.
  uint32_t abandonedJoins = 0;
  size_t propertyBytes = 0;
  std::string version;
  wire::RoomState state;
  std::vector<Player> players;  // join order
  // 0 until the first player enters, who becomes the master.
  int32_t masterActor = 0;
  // Goes up with each entry and is not handed back on leaving, so an actor number stands for one
  // stay in the room.
  int32_t nextActor = 1;
  std::map<wire::MirroredId, wire::MirroredObject> objects;

  bool Full() const { return static_cast<int32_t>(players.size()) >= state.maxPlayers; }
  JoinOrder Order() const { return {abandonedJoins, sequence}; }
  size_t PlayerPropertyBytes() const {
    size_t total = 0;
    for (const auto& p : players) total += p.propertyBytes;
    return total;
  }
  Player* Find(int32_t actor) {
    for (auto& p : players)
      if (p.actor == actor) return &p;
    return nullptr;
  }
  size_t ObjectsOf(int32_t actor) const {
    return static_cast<size_t>(std::count_if(objects.begin(), objects.end(),
                                             [actor](const auto& kv) { return kv.second.ownerActor == actor; }));
  }
};

// What the logic keeps for one connection. Both token buckets start full, so a new session may
// spend its whole burst at once.
struct RoomLogic::Session {
  Session(SessionId sessionId, const RoomLimits& limits, double now)
      : id(sessionId),
        bucket(limits.messagesPerSecond, limits.burstMessages, now),
        bytes(limits.bytesPerSecond, limits.burstBytes, now),
        warnings(limits.warningsPerSecond),
        infoLines(limits.infoLinesPerSession) {}
  SessionId id;
  bool greeted = false;
  std::string version;
  // Null, with actor 0, outside a room: Enter sets the pair and Leave clears it. The pointer
  // survives changes to rooms_, which holds each room through a unique_ptr.
  Room* room = nullptr;
  int32_t actor = 0;
  // When the session last came to be without a room: set at hello and again at each leave, and
  // reported by LobbySessions.
  double lobbySince = 0.0;
  size_t requestBytes = 0;  // of the message being handled: what a refusal may answer with
  TokenBucket bucket;
  TokenBucket bytes;
  LogThrottle warnings;
  LogThrottle infoLines;
};

RoomLogic::RoomLogic(RoomTransport& transport, engine::Log& log, Clock clock, RoomLimits limits)
    : transport_(transport),
      log_(log),
      clock_(std::move(clock)),
      limits_(limits),
      infoLines_(limits.infoLinesPerSecond, "lines suppressed server-wide"),
      warningLines_(limits.warningLinesPerSecond, "warnings suppressed server-wide") {}

// Defined here, where Room and Session are complete types, as destroying the unique_ptrs to them
// requires.
RoomLogic::~RoomLogic() = default;

// With the version in the key, two versions may each have a room of the same name, and a session
// finds only rooms of its own version.
std::string RoomLogic::Key(std::string_view version, std::string_view name) {
  // A newline is never part of a valid name, so the pair cannot collide.
  std::string key(version);
  key += '\n';
  key += name;
  return key;
}

// --- output ---------------------------------------------------------------------------------

void RoomLogic::Send(SessionId to, const wire::Message& m) {
  const std::vector<uint8_t> bytes = wire::Encode(m);
  if (!Fits(m, bytes)) return;
  transport_.Send(to, bytes);
}

void RoomLogic::Broadcast(const Room& room, const wire::Message& m, SessionId except) {
  // Encoded once for all receivers. OpenSession turns away id 0, so an `except` of 0 leaves nobody
  // out.
  const std::vector<uint8_t> bytes = wire::Encode(m);
  if (!Fits(m, bytes)) return;
  for (const auto& p : room.players)
    if (p.session != except) transport_.Send(p.session, bytes);
}

bool RoomLogic::Fits(const wire::Message& m, std::span<const uint8_t> bytes) {
  // A receiver drops a message over the limit whole, so sending it would only waste the link.
  if (bytes.size() <= wire::kMaxMessageBytes) return true;
  // An oversized broadcast counts once, however many players it was meant for, and it counts even
  // when the log line is held back.
  ++stats_.unsent;
  std::string line = "rooms: " + std::string(wire::MessageName(m)) + " of " + std::to_string(bytes.size()) +
                     " bytes not sent: above the message limit";
  if (infoLines_.Admit(clock_(), line)) log_.Error(line);
  return false;
}

void RoomLogic::Fail(Session& s, wire::Operation op, RoomErrorCode code, std::string message) {
  // The reason is cut to what the request may be answered with; the code says what happened.
  const size_t framing = wire::Encode(wire::OpFailed{op, code, {}}).size() + 5;
  // `room` is a byte count here. For a request of 40 bytes it is 40 + 96 = 136; if the framing
  // comes to 15, the reason is cut to 121 bytes. When the framing alone uses up the allowance, the
  // reason is sent empty.
  const size_t room = s.requestBytes + kRefusalAllowance;
  Answer(s, wire::OpFailed{op, code, Clipped(std::move(message), room > framing ? room - framing : 0)});
}

void RoomLogic::Answer(Session& s, const wire::Message& m) {
  const std::vector<uint8_t> bytes = wire::Encode(m);
  if (bytes.size() > s.requestBytes + kRefusalAllowance) {
    log_.Debug("rooms: session " + std::to_string(s.id) + ": answer " + wire::MessageName(m) + " of " +
               std::to_string(bytes.size()) + " bytes to a request of " + std::to_string(s.requestBytes) +
               " not sent");
    return;
  }
  // Charged even if the bucket runs into debt: the session's next messages then wait until the
  // answer is paid for, so a stream of refused requests slows itself down.
  s.bytes.Spend(clock_(), static_cast<double>(bytes.size()));
  transport_.Send(s.id, bytes);
}

void RoomLogic::Drop(Session& s, const std::string& what) {
  // Only counts and warns. The session stays connected and the client hears nothing from here, so
  // a handler that owes a reply sends it through Fail or Answer and returns by itself.
  ++stats_.dropped;
  Warn(s, what);
}

void RoomLogic::Warn(Session& s, const std::string& what) {
  std::string line = "rooms: session " + std::to_string(s.id) + ": " + what;
  if (AdmitBoth(&s.warnings, warningLines_, clock_(), line))
    log_.Warning(line);
  else
    ++stats_.linesLeftOut;
}

void RoomLogic::Info(Session* s, std::string line) {
  // Tested before the budgets, so a line the log would not take anyway uses up no allowance and is
  // not counted as left out.
  if (!log_.Enabled(engine::LogLevel::Info)) return;
  // Without a session, as when an empty room is removed, only the server-wide budget applies.
  if (AdmitBoth(s ? &s->infoLines : nullptr, infoLines_, clock_(), line))
    log_.Info(line);
  else
    ++stats_.linesLeftOut;
}

void RoomLogic::RoomEvent(const Room& room, const std::string& what, Session* by) {
  // Name and version are text from clients and are escaped here; `what` is written as it comes, so
  // callers escape any client text they put in it.
  Info(by, "rooms: room '" + LogText(room.state.name) + "' [" + LogText(room.version) + "]: " + what);
}

// --- sessions -------------------------------------------------------------------------------

void RoomLogic::OpenSession(SessionId session) {
  // Id 0 means "no session" in Broadcast and FindSession, so no real session may carry it.
  if (session == 0 || sessions_.contains(session)) {
    log_.Error("rooms: transport opened session " + std::to_string(session) + " twice or with id 0");
    return;
  }
  auto& s = *sessions_.emplace(session, std::make_unique<Session>(session, limits_, clock_())).first->second;
  Info(&s, "rooms: session " + std::to_string(session) + " opened");
}

void RoomLogic::CloseSession(SessionId session) {
  auto it = sessions_.find(session);
  if (it == sessions_.end()) return;
  // Leaving comes first, while the session still exists: it tells the other players and logs
  // through the session's own budget.
  Leave(*it->second, "disconnected");
  Info(it->second.get(), "rooms: session " + std::to_string(session) + " closed");
  sessions_.erase(it);
}

void RoomLogic::DropSession(SessionId session, std::string_view why) {
  auto it = sessions_.find(session);
  if (it == sessions_.end()) return;
  // Logged before CloseSession erases the session. Any Session reference the caller holds is dead
  // after this method, so a handler that calls it has to return at once.
  Info(it->second.get(), "rooms: session " + std::to_string(session) + " dropped by the server: " + std::string(why));
  CloseSession(session);
  transport_.Close(session);
}

void RoomLogic::Receive(SessionId session, std::span<const uint8_t> bytes) {
  auto it = sessions_.find(session);
  if (it == sessions_.end()) return;  // a link the logic has already closed
  Session& s = *it->second;
  const double now = clock_();
  // Both budgets are charged before the content is looked at, so malformed and oversized messages
  // cost the same as good ones. A message refused for its bytes has already used up its message
  // token.
  if (!s.bucket.Take(now)) return Drop(s, "over the rate limit, message dropped");
  if (!s.bytes.Take(now, static_cast<double>(bytes.size())))
    return Drop(s, "over the byte rate limit, message of " + std::to_string(bytes.size()) + " bytes dropped");
  if (bytes.size() > limits_.maxMessageBytes)
    return Drop(s, "oversized message of " + std::to_string(bytes.size()) + " bytes dropped");
  wire::Message message;
  std::string error;
  if (!wire::Decode(bytes, message, error)) return Drop(s, "malformed message dropped: " + error);
  // Before hello the session has no version, and the version decides which rooms it can find or
  // create.
  if (!s.greeted && !std::holds_alternative<wire::Hello>(message))
    return Drop(s, std::string(wire::MessageName(message)) + " before hello dropped");
  ++stats_.messages;
  // Set before the dispatch, because Fail and Answer measure their replies against it.
  s.requestBytes = bytes.size();
  // Has to stay the last step: a hello with another protocol erases the session, and `s` refers to
  // nothing afterwards.
  std::visit([this, &s](const auto& m) { Handle(s, m); }, message);
}

// Takes the message types that have no overload of their own below; where one exists, overload
// resolution prefers it to this template.
template <class M>
void RoomLogic::Handle(Session& s, const M& m) {
  Drop(s, std::string(wire::MessageName(m)) + " is not a client message, dropped");
}

void RoomLogic::Handle(Session& s, const wire::Hello& m) {
  if (s.greeted) return Drop(s, "second hello dropped");
  if (m.protocol != wire::kProtocolVersion) {
    Send(s.id, wire::Refused{"protocol " + std::to_string(m.protocol) + " is not spoken here (" +
                             std::to_string(wire::kProtocolVersion) + " is)"});
    // The refusal is sent before this call, since afterwards the session is gone and its link is
    // closing.
    return DropSession(s.id, "protocol " + std::to_string(m.protocol));
  }
  s.greeted = true;
  s.version = m.version;
  s.lobbySince = clock_();
  Send(s.id, wire::Welcome{});
  Info(&s, "rooms: session " + std::to_string(s.id) + " connected with version [" + LogText(s.version) + "]");
}

// --- matchmaking ------------------------------------------------------------------------------

bool RoomLogic::CanJoin(Session& s, wire::Operation op) {
  // On false the failure has already been sent, so callers simply return.
  if (!s.room) return true;
  Fail(s, op, RoomErrorCode::InvalidRequest, "already in a room");
  return false;
}

void RoomLogic::UpdateJoinable(Room& room) {
  // Brings the index in line with the room's present state; call it after a change to open,
  // visible or the number of players. The lookup creates a list for the version if there is none,
  // and the last step removes it again if it stays empty. The erase knows only the current key, so
  // a change of abandonedJoins needs the old entry removed beforehand.
  auto& list = joinable_[room.version];
  if (room.state.open && room.state.visible && !room.Full() && !room.players.empty())
    list[room.Order()] = &room;
  else
    list.erase(room.Order());
  if (list.empty()) joinable_.erase(room.version);
}

RoomLogic::Room* RoomLogic::PickJoinable(const Session& s, const Properties& props) {
  // Only rooms of the session's own version are looked at, and the first that fits in the index's
  // order is taken, so that order decides which rooms fill up first.
  auto it = joinable_.find(s.version);
  if (it == joinable_.end()) return nullptr;
  // A room the joiner's snapshot would not fit in is passed over, not a dead end.
  for (const auto& [order, room] : it->second)
    if (SnapshotFits(*room, props)) return room;
  return nullptr;
}

bool RoomLogic::SnapshotFits(const Room& room, const Properties& props) const {
  // The estimate spares most rooms an encoding; the one that passes is checked on its bytes.
  if (SnapshotBytes(room, 0, EncodedBytes(props)) > limits_.maxSnapshotBytes) return false;
  return SnapshotProblem(JoinSnapshot(room, props, false), limits_.maxSnapshotBytes).empty();
}

// Builds the Joined message a newcomer would receive, without changing the room: nextActor is the
// number Enter will hand out, and in a room with no master yet the newcomer is the master. Keep it
// in step with Enter, or the size check measures a different message from the one sent.
wire::Joined RoomLogic::JoinSnapshot(const Room& room, const Properties& props, bool created) {
  wire::Joined joined;
  joined.created = created;
  joined.room = room.state;
  joined.masterActor = room.masterActor == 0 ? room.nextActor : room.masterActor;
  joined.yourActor = room.nextActor;
  for (const auto& p : room.players) joined.players.push_back({p.actor, p.properties});
  joined.players.push_back({room.nextActor, props});
  return joined;
}

size_t RoomLogic::SnapshotBytes(const Room& room, size_t replaced, size_t added) const {
  // `replaced` must be a size already contained in the sums, as the subtraction is unsigned. With
  // 300 bytes of room properties, 200 of player properties and a 50-byte map growing to 80, the
  // estimate is 1024 + 300 + 200 - 50 + 80 = 1554.
  return kSnapshotFraming + room.propertyBytes + room.PlayerPropertyBytes() - replaced + added;
}

bool RoomLogic::SeatsAllowed(Session& s, wire::Operation op, const wire::RoomOptions& options) {
  if (options.maxPlayers <= limits_.maxSeatsPerRoom) return true;
  Fail(s, op, RoomErrorCode::InvalidRequest,
       "rooms here have at most " + std::to_string(limits_.maxSeatsPerRoom) + " seats");
  Drop(s, "room of " + std::to_string(options.maxPlayers) + " seats refused");
  return false;
}

// An empty result means the map is within the limits; otherwise it is the reason, used for the log
// and in some answers. Single properties are measured before the total, so one oversized property
// is named instead of being lost in a sum.
std::string RoomLogic::TooLarge(const Properties& props, size_t limit) const {
  for (const auto& kv : props) {
    const size_t one = EncodedBytes(Properties{kv});
    if (one > limits_.maxPropertyBytes)
      return "property " + LogText(kv.first) + " of " + std::to_string(one) + " bytes (at most " +
             std::to_string(limits_.maxPropertyBytes) + ")";
  }
  const size_t total = EncodedBytes(props);
  if (total > limit) return "properties of " + std::to_string(total) + " bytes (at most " + std::to_string(limit) + ")";
  return {};
}

std::string RoomLogic::ChangeTooLarge(const Room& room, const Properties& current, size_t currentBytes,
                                      const Properties& changed, size_t limit) const {
  // Works on a merged copy, because what counts is the map after the change, and the room must
  // stay untouched if the change is refused.
  Properties merged = current;
  wire::MergeProperties(merged, changed);
  if (std::string why = TooLarge(merged, limit); !why.empty()) return why;
  // A free seat keeps room for one more joiner, so the change never makes a room nobody can enter.
  const size_t reserve = room.Full() ? 0 : limits_.maxPlayerPropertyBytes;
  // The old size leaves the estimate as the merged one enters. This serves room and player
  // properties alike, since SnapshotBytes includes both.
  if (SnapshotBytes(room, currentBytes, EncodedBytes(merged) + reserve) > limits_.maxSnapshotBytes)
    return "the room's snapshot would be over " + std::to_string(limits_.maxSnapshotBytes) + " bytes";
  return {};
}

RoomLogic::Room& RoomLogic::NewRoom(Session& s, std::string name, const wire::RoomOptions& options) {
  // The caller has made sure the key is free: emplace would keep an existing room, and `ref` could
  // be left pointing at a destroyed one. The new room has no players and is in no joinable list
  // until the caller passes it to Enter.
  auto room = std::make_unique<Room>();
  room->sequence = ++roomSequence_;
  room->version = s.version;
  room->state = {std::move(name), options.maxPlayers, options.isOpen, options.isVisible, options.customProperties};
  room->propertyBytes = EncodedBytes(room->state.properties);
  // The room keeps its address when its unique_ptr moves into the map, so this reference serves
  // for the key, the log line and the result.
  Room& ref = *room;
  rooms_.emplace(Key(ref.version, ref.state.name), std::move(room));
  RoomEvent(ref,
            "created by session " + std::to_string(s.id) + ", " + std::to_string(ref.state.maxPlayers) + " seats" +
                (ref.state.open ? "" : ", closed") + (ref.state.visible ? "" : ", hidden"),
            &s);
  return ref;
}

// Checks the seats, then each property map alone, then the estimated snapshot, and last the real
// encoding, so the costly step runs only for requests that passed the others. On false the failure
// has been sent and logged. Whether the name is free is left to the callers.
bool RoomLogic::CanCreate(Session& s, wire::Operation op, const wire::RoomOptions& options,
                          const Properties& props) {
  if (!SeatsAllowed(s, op, options)) return false;
  std::string why = TooLarge(options.customProperties, limits_.maxRoomPropertyBytes);
  if (why.empty()) why = TooLarge(props, limits_.maxPlayerPropertyBytes);
  // As for a change: the room must keep space for a joiner's properties.
  const size_t reserve = options.maxPlayers > 1 ? limits_.maxPlayerPropertyBytes : 0;
  if (why.empty() && kSnapshotFraming + EncodedBytes(options.customProperties) + EncodedBytes(props) + reserve >
                         limits_.maxSnapshotBytes)
    why = "the room's snapshot would be over " + std::to_string(limits_.maxSnapshotBytes) + " bytes";
  if (why.empty()) {
    // Exists for this check alone and never enters rooms_. JoinSnapshot needs only its state and
    // its initial actor numbers, which make the creator actor 1 and master.
    Room probe;
    probe.state = {"", options.maxPlayers, options.isOpen, options.isVisible, options.customProperties};
    probe.state.name.assign(wire::kMaxNameBytes, 'n');  // the longest name the room may get
    why = SnapshotProblem(JoinSnapshot(probe, props, true), limits_.maxSnapshotBytes);
  }
  if (why.empty()) return true;
  Fail(s, op, RoomErrorCode::InvalidRequest, "room or player properties too large: " + why);
  Drop(s, "room refused, " + why);
  return false;
}

// Seats a session after the caller has made every admission check; nothing here can refuse. The
// player is added before the snapshot is built, so the snapshot includes the newcomer. The
// newcomer gets Joined first and the existing objects after it, and only then do the others hear
// of the new player.
void RoomLogic::Enter(Session& s, Room& room, const Properties& props, bool created) {
  const int32_t actor = room.nextActor++;
  room.players.push_back({s.id, actor, props, EncodedBytes(props)});
  if (room.masterActor == 0) room.masterActor = actor;
  s.room = &room;
  s.actor = actor;

  wire::Joined joined;
  joined.created = created;
  joined.room = room.state;
  joined.masterActor = room.masterActor;
  joined.yourActor = actor;
  for (const auto& p : room.players) joined.players.push_back({p.actor, p.properties});
  Send(s.id, joined);
  // The newcomer sees the objects that exist, where they are now.
  for (const auto& kv : room.objects) Send(s.id, wire::MirrorCreate{kv.second});
  Broadcast(room, wire::PlayerEntered{{actor, props}}, s.id);
  // The seat just taken may have filled the room, which then leaves the index; a room just created
  // is indexed here for the first time.
  UpdateJoinable(room);
  RoomEvent(room,
            "actor " + std::to_string(actor) + " joined (session " + std::to_string(s.id) + "), " +
                std::to_string(room.players.size()) + "/" + std::to_string(room.state.maxPlayers) + " players",
            &s);
}

void RoomLogic::JoinExisting(Session& s, Room& room, wire::Operation op, const Properties& props) {
  // Visibility is not tested: a hidden room is kept out of random joining but can still be entered
  // by name.
  if (!room.state.open) return Fail(s, op, RoomErrorCode::RoomClosed, "room " + room.state.name + " is closed");
  if (room.Full()) return Fail(s, op, RoomErrorCode::RoomFull, "room " + room.state.name + " is full");
  if (std::string why = TooLarge(props, limits_.maxPlayerPropertyBytes); !why.empty()) {
    Fail(s, op, RoomErrorCode::InvalidRequest, "player properties too large: " + why);
    return Drop(s, "join refused, " + why);
  }
  // Reported as a full room although a seat is free, since this player cannot be seated with these
  // properties.
  if (!SnapshotFits(room, props))
    return Fail(s, op, RoomErrorCode::RoomFull, "room " + room.state.name + " has no room for more properties");
  Enter(s, room, props, false);
}

std::string RoomLogic::FreeRoomName(const Session& s) const {
  std::string name;
  // The counter is only read here and moves on in NewRoom. After 7 rooms the first try is room-8;
  // if this version already has a room of that name, room-9 follows.
  uint64_t n = roomSequence_;
  do name = "room-" + std::to_string(++n);
  while (rooms_.contains(Key(s.version, name)));
  return name;
}

void RoomLogic::Handle(Session& s, const wire::JoinRandom& m) {
  if (!CanJoin(s, wire::Operation::JoinRandom)) return;
  // Tested before the search: oversized properties are the request's own error and should not come
  // back as "no open room".
  if (std::string why = TooLarge(m.playerProperties, limits_.maxPlayerPropertyBytes); !why.empty()) {
    Fail(s, wire::Operation::JoinRandom, RoomErrorCode::InvalidRequest, "player properties too large: " + why);
    return Drop(s, "join refused, " + why);
  }
  Room* room = PickJoinable(s, m.playerProperties);
  if (!room) return Fail(s, wire::Operation::JoinRandom, RoomErrorCode::NoRoomAvailable, "no open room");
  Enter(s, *room, m.playerProperties, false);
}

void RoomLogic::Handle(Session& s, const wire::CreateRoom& m) {
  if (!CanJoin(s, wire::Operation::Create)) return;
  if (!CanCreate(s, wire::Operation::Create, m.options, m.playerProperties)) return;
  std::string name = m.name;
  // Only a name the client chose can be taken; FreeRoomName has already looked for a clash.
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
  if (std::string why = TooLarge(m.playerProperties, limits_.maxPlayerPropertyBytes); !why.empty()) {
    Fail(s, op, RoomErrorCode::InvalidRequest, "player properties too large: " + why);
    return Drop(s, "join refused, " + why);
  }
  if (Room* room = PickJoinable(s, m.playerProperties)) return Enter(s, *room, m.playerProperties, false);
  const std::string name = m.name.empty() ? FreeRoomName(s) : m.name;
  // A room of that name that join-random cannot take (hidden, closed or full): join it when
  // it has a seat, else the client tries again under another name.
  if (auto it = rooms_.find(Key(s.version, name)); it != rooms_.end())
    return JoinExisting(s, *it->second, op, m.playerProperties);
  // The creator's properties count only when a room is really made; both ways of joining above use
  // the player's properties alone. The merged count is tested before merging, and CanCreate then
  // judges the merged map.
  Properties props = m.playerProperties;
  if (wire::MergedCount(props, m.creatorProperties) > limits_.maxPropertiesPerPlayer)
    return Fail(s, op, RoomErrorCode::InvalidRequest, "too many player properties");
  wire::MergeProperties(props, m.creatorProperties);
  if (!CanCreate(s, op, m.options, props)) return;
  Enter(s, NewRoom(s, name, m.options), props, true);
}

void RoomLogic::Handle(Session& s, const wire::JoinOrCreate& m) {
  if (!CanJoin(s, wire::Operation::JoinOrCreate)) return;
  if (m.name.empty())
    return Fail(s, wire::Operation::JoinOrCreate, RoomErrorCode::InvalidRequest, "a room name is needed");
  auto it = rooms_.find(Key(s.version, m.name));
  // The options matter only for a new room; an existing one is joined as it stands, whatever
  // options the request carries.
  if (it != rooms_.end()) return JoinExisting(s, *it->second, wire::Operation::JoinOrCreate, m.playerProperties);
  if (!CanCreate(s, wire::Operation::JoinOrCreate, m.options, m.playerProperties)) return;
  Enter(s, NewRoom(s, m.name, m.options), m.playerProperties, true);
}

void RoomLogic::Handle(Session& s, const wire::JoinRoom& m) {
  if (!CanJoin(s, wire::Operation::Join)) return;
  // Looked up under the session's version, so a room that exists only for another version is
  // reported as not found.
  auto it = rooms_.find(Key(s.version, m.name));
  if (it == rooms_.end()) return Fail(s, wire::Operation::Join, RoomErrorCode::RoomNotFound, "no room " + m.name);
  JoinExisting(s, *it->second, wire::Operation::Join, m.playerProperties);
}

void RoomLogic::Handle(Session& s, const wire::LeaveRoom&) {
  // Answered even outside a room so the client's state machine always comes back.
  Leave(s, "left");
  Send(s.id, wire::Left{});
}

// The one way out of a room, for a leave message as well as a lost connection; outside a room it
// does nothing. The session is detached first, and the room is then either removed or given a
// master and indexed again.
void RoomLogic::Leave(Session& s, std::string_view why) {
  Room* room = s.room;
  if (!room) return;
  const int32_t actor = s.actor;
  s.room = nullptr;
  s.actor = 0;
  s.lobbySince = clock_();
  // A joiner who walks out of a room that is still open found no match there.
  if (actor != room->masterActor && room->state.open) {
    // The index key contains abandonedJoins, so the entry goes while the old key is still known.
    // UpdateJoinable at the end enters the room under the new key if it may still be joined.
    auto list = joinable_.find(room->version);
    if (list != joinable_.end()) list->second.erase(room->Order());
    ++room->abandonedJoins;
  }
  // From here on the leaver is not in the list, so the broadcasts below reach only those who stay.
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
  RoomEvent(*room,
            "actor " + std::to_string(actor) + " " + std::string(why) + " (session " + std::to_string(s.id) + "), " +
                std::to_string(room->players.size()) + " left",
            &s);
  // RemoveRoom destroys the room, so nothing after it may use `room`.
  if (room->players.empty()) return RemoveRoom(*room);
  Broadcast(*room, wire::PlayerLeft{actor});
  if (room->masterActor == actor) {
    // The list is in join order, so the player who has been in the room longest takes over. The
    // others have heard of the departure by then and learn the new master second.
    room->masterActor = room->players.front().actor;
    Broadcast(*room, wire::MasterSwitched{room->masterActor});
    RoomEvent(*room, "master client is now actor " + std::to_string(room->masterActor), &s);
  }
  UpdateJoinable(*room);
}

void RoomLogic::RemoveRoom(Room& room) {
  RoomEvent(room, "empty, removed");
  auto list = joinable_.find(room.version);
  if (list != joinable_.end()) {
    // The index holds plain pointers, so the entry has to go before the room is destroyed below.
    list->second.erase(room.Order());
    if (list->second.empty()) joinable_.erase(list);
  }
  // Destroys `room`. Key returns a string of its own, so the lookup does not depend on the room
  // being erased.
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
  // Actor 0 stands for the sender itself; a player can change no properties but their own.
  if (m.actor != 0 && m.actor != s.actor)
    return Drop(s, "actor " + std::to_string(s.actor) + " may not set the properties of actor " + std::to_string(m.actor));
  Room::Player* p = room->Find(s.actor);
  if (!p) return;
  std::string why;
  if (wire::MergedCount(p->properties, m.changed) > limits_.maxPropertiesPerPlayer)
    why = "too many player properties";
  else
    why = ChangeTooLarge(*room, p->properties, p->propertyBytes, m.changed, limits_.maxPlayerPropertyBytes);
  if (!why.empty()) {
    // The change is refused as a whole, even if some of its properties would have fitted alone.
    Drop(s, why + ", change dropped");
    // The named properties as the room keeps them.
    const size_t framing = wire::Encode(wire::PlayerProps{s.actor, {}}).size();
    return Answer(s, wire::PlayerProps{s.actor, CurrentOf(p->properties, m.changed, framing,
                                                          s.requestBytes + kRefusalAllowance)});
  }
  // The cached size must follow the merge at once, as the next snapshot check adds it up.
  wire::MergeProperties(p->properties, m.changed);
  p->propertyBytes = EncodedBytes(p->properties);
  // Only the change is sent, not the whole map, and under the session's own actor instead of the
  // number in the message, which may be 0.
  Broadcast(*room, wire::PlayerProps{s.actor, m.changed});
}

void RoomLogic::Handle(Session& s, const wire::RoomUpdate& m) {
  Room* room = InRoom(s, "room change");
  if (!room) return;
  std::string why;
  // The first reason found decides. Open, visible and the properties are applied together only
  // after every test has passed, so a refused update changes none of them.
  if (s.actor != room->masterActor)
    why = "actor " + std::to_string(s.actor) + " is not the master client of room '" + LogText(room->state.name) +
          "', room change refused";
  else if (wire::MergedCount(room->state.properties, m.changed) > limits_.maxPropertiesPerRoom)
    why = "too many room properties, change dropped";
  else if (std::string big = ChangeTooLarge(*room, room->state.properties, room->propertyBytes, m.changed,
                                            limits_.maxRoomPropertyBytes);
           !big.empty())
    why = big + ", room change dropped";
  if (!why.empty()) {
    Drop(s, why);
    // Put the sender back in step with the room as it is, as far as its change went.
    wire::RoomUpdate current{m.hasOpen, room->state.open, m.hasVisible, room->state.visible, {}};
    // Measured with an empty map, so CurrentOf knows how much of the allowance is left for
    // properties.
    const size_t framing = wire::Encode(current).size();
    current.changed =
        CurrentOf(room->state.properties, m.changed, framing, s.requestBytes + kRefusalAllowance);
    return Answer(s, current);
  }
  if (m.hasOpen) room->state.open = m.open;
  if (m.hasVisible) room->state.visible = m.visible;
  wire::MergeProperties(room->state.properties, m.changed);
  room->propertyBytes = EncodedBytes(room->state.properties);
  // Closing or hiding the room takes it out of random joining; opening or showing it puts it back
  // if a seat is free.
  UpdateJoinable(*room);
  Broadcast(*room, m);
  std::string what;
  if (m.hasOpen) what += room->state.open ? "opened" : "closed";
  if (m.hasVisible) what += std::string(what.empty() ? "" : ", ") + (room->state.visible ? "shown" : "hidden");
  if (!m.changed.empty()) {
    what += std::string(what.empty() ? "" : ", ") + "properties set:";
    // Only the keys are logged, escaped because the client chose them; the values stay out of the
    // line.
    for (const auto& kv : m.changed) what += " " + LogText(kv.first);
  }
  if (!what.empty()) RoomEvent(*room, what + " by actor " + std::to_string(s.actor), &s);
}

void RoomLogic::Handle(Session& s, const wire::Rpc& m) {
  Room* room = InRoom(s, "remote call");
  if (!room) return;
  // A wrong sender is only logged. The call still goes out, stamped with the session's real actor,
  // so receivers can rely on that field.
  if (m.sender != 0 && m.sender != s.actor)
    Warn(s, "remote call " + LogText(m.method) + " claimed sender " + std::to_string(m.sender) + ", stamped " +
                std::to_string(s.actor));
  wire::Rpc stamped = m;
  stamped.sender = s.actor;
  // Others leaves out the caller; any other target reaches the whole room, the caller included.
  const SessionId except = m.target == wire::RpcTarget::Others ? s.id : 0;
  Broadcast(*room, stamped, except);
  // Counts receivers, not calls: in a room of 4 a call to Others adds 3, any other call 4.
  stats_.relayed += room->players.size() - (except ? 1 : 0);
}

void RoomLogic::Handle(Session& s, const wire::MirrorCreate& m) {
  Room* room = InRoom(s, "object creation");
  if (!room) return;
  const wire::MirroredId id = m.object.id;
  // The id itself tells its owner, so holding each player to their own ids keeps two players from
  // claiming the same one.
  if (wire::MirroredIdOwner(id) != s.actor)
    return Drop(s, "actor " + std::to_string(s.actor) + " may not create object " + std::to_string(id) +
                       " in another player's name");
  if (room->objects.contains(id)) return Drop(s, "object " + std::to_string(id) + " exists, creation dropped");
  if (room->ObjectsOf(s.actor) >= limits_.maxObjectsPerPlayer)
    return Drop(s, "too many objects, creation dropped");
  wire::MirroredObject object = m.object;
  // Whatever owner the message named is overwritten. Moves, destruction and the clean-up in Leave
  // all go by this field.
  object.ownerActor = s.actor;
  // Kept as well as relayed, so that Enter can show the object to players who join later.
  room->objects.emplace(id, object);
  Broadcast(*room, wire::MirrorCreate{object}, s.id);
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
  // Stored so that a later joiner gets the object where it is now, not where it was created.
  it->second.position = m.position;
  it->second.rotation = m.rotation;
  Broadcast(*room, m, s.id);
  stats_.relayed += room->players.size() - 1;
}

void RoomLogic::Handle(Session& s, const wire::MirrorDestroy& m) {
  Room* room = InRoom(s, "object destruction");
  if (!room) return;
  auto it = room->objects.find(m.id);
  // An id the room does not know needs no message to the others, for instance when the object has
  // already been destroyed.
  if (it == room->objects.end()) return;
  if (it->second.ownerActor != s.actor)
    return Drop(s, "actor " + std::to_string(s.actor) + " may not destroy object " + std::to_string(m.id) +
                       " of actor " + std::to_string(it->second.ownerActor));
  room->objects.erase(it);
  // The message carries its own copy of the id, so it can still go out after the object is erased.
  Broadcast(*room, m, s.id);
}

bool RoomLogic::IsGreeted(SessionId session) const {
  auto it = sessions_.find(session);
  // A session that does not exist, or no longer exists, counts as not greeted.
  return it != sessions_.end() && it->second->greeted;
}

std::vector<std::pair<double, SessionId>> RoomLogic::LobbySessions() const {
  std::vector<std::pair<double, SessionId>> out;
  // The time comes first in each pair, so sorting the result puts the session that has waited
  // longest in front. The list itself is in the order of sessions_.
  for (const auto& [id, s] : sessions_)
    if (s->greeted && !s->room) out.emplace_back(s->lobbySince, id);
  return out;
}

SessionId RoomLogic::FindSession(std::string_view version, std::string_view room, int32_t actor) const {
  auto it = rooms_.find(Key(version, room));
  // 0 means no such room or actor and cannot be mistaken for a player, since no session has that
  // id.
  if (it == rooms_.end()) return 0;
  for (const auto& p : it->second->players)
    if (p.actor == actor) return p.session;
  return 0;
}

std::vector<RoomInfo> RoomLogic::Rooms() const {
  std::vector<const Room*> ordered;
  for (const auto& kv : rooms_) ordered.push_back(kv.second.get());
  // Lists rooms in the order they were created, whatever order rooms_ yields them in.
  std::sort(ordered.begin(), ordered.end(), [](const Room* a, const Room* b) { return a->sequence < b->sequence; });
  std::vector<RoomInfo> out;
  for (const Room* r : ordered)
    out.push_back({r->version, r->state.name, static_cast<int32_t>(r->players.size()), r->state.maxPlayers, r->state.open, r->state.visible,
                   r->masterActor, r->objects.size()});
  return out;
}

}  // namespace zt::server
