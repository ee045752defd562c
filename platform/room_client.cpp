/*
 * Runs the client's side of the room protocol as a state machine: connecting, lobby, joining, in a
 * room, leaving. Public calls check the state, send a message and change local state; a call that
 * does not fit the state is refused with a log line. Server messages enter through LinkReceived(),
 * which decodes them and picks the Handle() overload for their type, and that updates the room
 * before it tells the listeners. A listener may call back into the client, so handlers that raise
 * several events check the state again between them.
 */
#include "platform/room_client.h"

#include <algorithm>
#include <string>
#include <utility>

namespace zt::platform {

namespace {

using wire::MergeProperties;

// The merged set travels whole in a join request, so it must fit one message's limit.
bool FitsMerged(const Properties& current, const Properties& changed) {
  return wire::MergedCount(current, changed) <= wire::kMaxPropertiesPerMessage;
}

}  // namespace

// Null and repeated registrations are ignored, so a listener gets an event once.
void RoomClient::AddListener(RoomServiceListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void RoomClient::RemoveListener(RoomServiceListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Walks a copy, because a listener may add or remove listeners while it is called. The second
// lookup skips one removed during this event, whose pointer may no longer be valid; one added
// during it waits for the next event.
void RoomClient::Emit(const std::function<void(RoomServiceListener&)>& f) {
  const std::vector<RoomServiceListener*> snapshot = listeners_;
  for (RoomServiceListener* l : snapshot)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
}

void RoomClient::Poll() {
  // Events of local operations first: they happened before anything the link brings now.
  std::deque<std::function<void()>> due;
  // Swapped out first, so that events queued while these run wait for the next Poll().
  due.swap(later_);
  for (auto& event : due) event();
  // Tested after the events have run, as one of them may have connected or disconnected the
  // client.
  if (state_ != ClientState::Disconnected) PumpLink();
}

// Returns false so that callers can refuse and return in one statement.
bool RoomClient::Refuse(std::string_view operation, std::string_view why) {
  log_.Debug("room service: " + std::string(operation) + " refused: " + std::string(why) + " (state " +
             std::string(ClientStateName(state_)) + ")");
  return false;
}

// `bytes` is filled even when the result is false, so callers must check the result before they
// use it.
bool RoomClient::Encode(const wire::Message& message, std::vector<uint8_t>& bytes) {
  bytes = wire::Encode(message);
  // The same check the server makes, so a bad call fails here instead of vanishing there.
  wire::Message check;
  std::string error;
  if (!wire::Decode(bytes, check, error)) return Refuse(wire::MessageName(message), error);
  return true;
}

// True means the message was valid and was handed to the link, not that the server has received or
// accepted it.
bool RoomClient::Send(const wire::Message& message) {
  std::vector<uint8_t> bytes;
  if (!Encode(message, bytes)) return false;
  SendToServer(std::move(bytes));
  return true;
}

// --- connection ------------------------------------------------------------------------

bool RoomClient::Connect(std::string_view version) {
  if (state_ != ClientState::Disconnected) return Refuse("Connect", "already connected");
  if (!wire::IsValidName(version, wire::kMaxVersionBytes)) return Refuse("Connect", "bad version string");
  version_ = std::string(version);
  // Set before the link is opened, because LinkUp() does nothing in any other state and would send
  // no Hello if the link came up during the call.
  state_ = ClientState::Connecting;
  if (!OpenLink()) {
    state_ = ClientState::Disconnected;
    return Refuse("Connect", "the link could not be opened");
  }
  log_.Debug("room service: connecting with version " + version_);
  return true;
}

// The state changes at once, but OnDisconnected is queued, so listeners are not called from inside
// the caller's own call. Unlike LinkDown(), this raises no OnConnectionFailed.
void RoomClient::Disconnect() {
  if (state_ == ClientState::Disconnected) return;
  CloseLink();
  ResetRoom();
  state_ = ClientState::Disconnected;
  log_.Debug("room service: disconnected by the client");
  Later([this] { Emit([](RoomServiceListener& l) { l.OnDisconnected(DisconnectCause::ClientDisconnect); }); });
}

// The state stays Connecting after the Hello; the server's Welcome moves it to the lobby.
void RoomClient::LinkUp() {
  if (state_ != ClientState::Connecting) return;
  Send(wire::Hello{wire::kProtocolVersion, version_});
}

// A second report of the same loss does nothing. Room and state are reset before the events, so
// listeners already see a disconnected client.
void RoomClient::LinkDown(DisconnectCause cause) {
  if (state_ == ClientState::Disconnected) return;
  ResetRoom();
  state_ = ClientState::Disconnected;
  log_.Debug("room service: connection ended: " + std::string(DisconnectCauseName(cause)));
  Emit([cause](RoomServiceListener& l) { l.OnConnectionFailed(cause); });
  Emit([cause](RoomServiceListener& l) { l.OnDisconnected(cause); });
}

void RoomClient::LinkReceived(std::span<const uint8_t> bytes) {
  wire::Message message;
  std::string error;
  // A message that cannot be decoded costs only itself; the connection stays up.
  if (!wire::Decode(bytes, message, error)) {
    log_.Warning("room service: dropped a bad message from the server: " + error);
    return;
  }
  std::visit([this](const auto& m) { Handle(m); }, message);
}

// localProperties_ is left alone, so the player's properties carry over to the next join.
// mirrorSequence_ also runs on.
void RoomClient::ResetRoom() {
  room_ = Room{};
  ownObjects_.clear();
  changedWhileJoining_.clear();
  creatorProperties_.clear();
}

// --- matchmaking -------------------------------------------------------------------------

bool RoomClient::BeginJoin(std::string_view operation, const wire::Message& request) {
  // The state moves to Joining only once the request is sent, so a refused one leaves the client
  // in the lobby. From then on further joins are refused until Joined or OpFailed arrives, or the
  // connection ends.
  if (state_ != ClientState::InLobby) return Refuse(operation, "not in the lobby");
  if (!Send(request)) return false;
  state_ = ClientState::Joining;
  return true;
}

bool RoomClient::JoinRandomRoom() { return BeginJoin("JoinRandomRoom", wire::JoinRandom{localProperties_}); }

bool RoomClient::CreateRoom(std::string_view name, const RoomOptions& options) {
  return BeginJoin("CreateRoom", wire::CreateRoom{std::string(name), options, localProperties_});
}

bool RoomClient::JoinOrCreateRoom(std::string_view name, const RoomOptions& options) {
  if (name.empty()) return Refuse("JoinOrCreateRoom", "a room name is needed");
  return BeginJoin("JoinOrCreateRoom", wire::JoinOrCreate{std::string(name), options, localProperties_});
}

bool RoomClient::JoinRandomOrCreateRoom(std::string_view name, const RoomOptions& options,
                                        const Properties& creatorProperties) {
  // If the server creates the room, the creator's properties are merged into the local ones, so
  // the two sets must fit together and not just one by one.
  if (!FitsMerged(localProperties_, creatorProperties))
    return Refuse("JoinRandomOrCreateRoom", "too many player properties");
  wire::JoinRandomOrCreate request{std::string(name), options, localProperties_, creatorProperties};
  if (!BeginJoin("JoinRandomOrCreateRoom", request)) return false;
  // Kept until the reply tells whether a room was created: Joined then merges or drops them, and
  // OpFailed drops them.
  creatorProperties_ = creatorProperties;
  return true;
}

bool RoomClient::JoinRoom(std::string_view name) {
  return BeginJoin("JoinRoom", wire::JoinRoom{std::string(name), localProperties_});
}

// Own objects are forgotten at once, but room_ keeps its contents until Left arrives or the
// connection ends, so Players() still lists the old room meanwhile.
bool RoomClient::LeaveRoom() {
  if (state_ != ClientState::InRoom) return Refuse("LeaveRoom", "not in a room");
  Send(wire::LeaveRoom{});
  state_ = ClientState::Leaving;
  ownObjects_.clear();
  return true;
}

// --- room and players --------------------------------------------------------------------

bool RoomClient::SendRoomUpdate(wire::RoomUpdate update) {
  if (!InRoom()) return Refuse("room change", "not in a room");
  if (!IsMasterClient()) return Refuse("room change", "only the master client may change the room");
  if (!FitsMerged(room_.state.properties, update.changed)) return Refuse("room change", "too many room properties");
  if (!Send(update)) return false;
  if (update.hasOpen) room_.state.open = update.open;
  if (update.hasVisible) room_.state.visible = update.visible;
  MergeProperties(room_.state.properties, update.changed);
  return true;
}

bool RoomClient::SetOpen(bool open) {
  wire::RoomUpdate u;
  // The flag marks the field as given: without it, open = false could not be told from "leave as
  // it is".
  u.hasOpen = true;
  u.open = open;
  return SendRoomUpdate(std::move(u));
}

bool RoomClient::SetVisible(bool visible) {
  wire::RoomUpdate u;
  u.hasVisible = true;
  u.visible = visible;
  return SendRoomUpdate(std::move(u));
}

bool RoomClient::SetRoomProperties(const Properties& changed) {
  wire::RoomUpdate u;
  u.changed = changed;
  return SendRoomUpdate(std::move(u));
}

// In a room the change is sent and also merged into the player's entry there; elsewhere it is
// stored for the next join request. All checks come before the first merge, so a refused change
// leaves every copy as it was.
bool RoomClient::SetLocalPlayerProperties(const Properties& changed) {
  if (!FitsMerged(localProperties_, changed)) return Refuse("SetLocalPlayerProperties", "too many properties");
  if (InRoom()) {
    if (!Send(wire::PlayerProps{room_.localActor, changed})) return false;
    MergeProperties(room_.players[room_.localActor].properties, changed);
  } else {
    // Checked now as the next join request will carry them.
    std::vector<uint8_t> unused;
    if (!Encode(wire::JoinRandom{changed}, unused)) return false;
  }
  MergeProperties(localProperties_, changed);
  // The join request has already left with the older set. A property set now is stored here too,
  // and Handle(Joined) sends it once the room is entered.
  if (state_ == ClientState::Joining) MergeProperties(changedWhileJoining_, changed);
  return true;
}

std::vector<RemotePlayer> RoomClient::Players() const {
  std::vector<RemotePlayer> out;
  out.reserve(room_.players.size());
  for (const auto& kv : room_.players) out.push_back(kv.second);
  return out;
}

// The pointer leads into room_ and must not be kept across calls that can change the room, such as
// Poll(); handlers copy the player before they raise events.
const RemotePlayer* RoomClient::FindPlayer(int32_t actorNumber) const {
  auto it = room_.players.find(actorNumber);
  return it == room_.players.end() ? nullptr : &it->second;
}

// Nothing runs locally here, whatever the target: OnRpc is raised only for an Rpc message that
// comes from the server.
bool RoomClient::SendRpc(RpcTarget target, std::string_view methodName, const RpcArgs& args) {
  if (!InRoom()) return Refuse("SendRpc", "not in a room");
  return Send(wire::Rpc{target, room_.localActor, std::string(methodName), args});
}

// Returns 0 on failure. The caller's own object raises no OnMirroredCreated here; the returned id
// is its handle for later moves and for its removal.
MirroredId RoomClient::InstantiateMirrored(std::string_view templateName, engine::Vec2 position, float z,
                                           float rotation) {
  if (!InRoom()) {
    Refuse("InstantiateMirrored", "not in a room");
    return 0;
  }
  // Skips 0 when the counter wraps around. A number is used up even if the send below is refused.
  if (++mirrorSequence_ == 0) ++mirrorSequence_;
  const MirroredId id = wire::MakeMirroredId(room_.localActor, mirrorSequence_);
  if (!Send(wire::MirrorCreate{{id, room_.localActor, std::string(templateName), position, z, rotation}})) return 0;
  ownObjects_.insert(id);
  return id;
}

bool RoomClient::UpdateMirrored(MirroredId id, engine::Vec2 position, float rotation) {
  if (!InRoom() || !ownObjects_.contains(id)) return Refuse("UpdateMirrored", "not an object of this client");
  return Send(wire::MirrorMove{id, position, rotation});
}

bool RoomClient::DestroyMirrored(MirroredId id) {
  if (!InRoom() || !ownObjects_.contains(id)) return Refuse("DestroyMirrored", "not an object of this client");
  // Forgotten before the send, so a second call for the same id is refused.
  ownObjects_.erase(id);
  return Send(wire::MirrorDestroy{id});
}

// --- server messages -----------------------------------------------------------------------

template <class M>
void RoomClient::Handle(const M& m) {
  // Overload resolution prefers the plain Handle() functions, so only message types without one
  // land here. A new server message needs its own overload, or it is dropped with this warning.
  log_.Warning(std::string("room service: dropped a ") + wire::MessageName(m) + " message, which a server never sends");
}

void RoomClient::Handle(const wire::Welcome&) {
  if (state_ != ClientState::Connecting) return;
  state_ = ClientState::InLobby;
  log_.Debug("room service: connected to the master as version " + version_);
  Emit([](RoomServiceListener& l) { l.OnConnectedToMaster(); });
  // The first event's listener may already have started a join or disconnected; OnJoinedLobby
  // would then be out of date.
  if (state_ == ClientState::InLobby) Emit([](RoomServiceListener& l) { l.OnJoinedLobby(); });
}

void RoomClient::Handle(const wire::Refused& m) {
  log_.Warning("room service: the server refused the connection: " + m.message);
  CloseLink();
  LinkDown(DisconnectCause::Refused);
}

void RoomClient::Handle(const wire::OpFailed& m) {
  if (state_ != ClientState::Joining) return;
  // Back in the lobby before the event, so a listener may answer a failed random join with
  // CreateRoom() directly.
  state_ = ClientState::InLobby;
  // Nothing is lost here: these changes are in localProperties_ too, which the next join request
  // carries whole.
  changedWhileJoining_.clear();
  creatorProperties_.clear();
  log_.Debug("room service: request failed: " + std::string(RoomErrorName(m.code)) + ": " + m.message);
  const RoomErrorCode code = m.code;
  const std::string& msg = m.message;
  switch (m.op) {
    case wire::Operation::JoinRandom: Emit([&](RoomServiceListener& l) { l.OnJoinRandomFailed(code, msg); }); break;
    // Combined requests have no event of their own: JoinRandomOrCreate reports as a failed create,
    // JoinOrCreate below as a failed join.
    case wire::Operation::Create:
    case wire::Operation::JoinRandomOrCreate:
      Emit([&](RoomServiceListener& l) { l.OnCreateRoomFailed(code, msg); });
      break;
    case wire::Operation::JoinOrCreate:
    case wire::Operation::Join: Emit([&](RoomServiceListener& l) { l.OnJoinRoomFailed(code, msg); }); break;
  }
}

// Rewrites the flag on every player, so the old master loses it in the same pass. If the actor is
// not listed, nobody has it.
void RoomClient::ApplyMaster(int32_t actor) {
  room_.masterActor = actor;
  for (auto& [a, p] : room_.players) p.isMasterClient = (a == actor);
}

void RoomClient::Handle(const wire::Joined& m) {
  if (state_ != ClientState::Joining) return;
  // The server took the creator's extra properties with the room.
  if (m.created) MergeProperties(localProperties_, creatorProperties_);
  creatorProperties_.clear();
  room_ = Room{};
  room_.state = m.room;
  room_.localActor = m.yourActor;
  for (const auto& s : m.players) room_.players[s.actor] = RemotePlayer{s.actor, false, s.actor == m.yourActor, s.properties};
  ApplyMaster(m.masterActor);
  // Must come before the late changes are sent, since SetLocalPlayerProperties() sends only when
  // in a room and would otherwise just store them.
  state_ = ClientState::InRoom;
  log_.Debug("room service: joined room " + m.room.name + " as actor " + std::to_string(m.yourActor));
  // Changes made while the join was under way missed the request: send them now.
  Properties late;
  late.swap(changedWhileJoining_);
  // This also restores the newer value over a creator property merged above: with team 1 in the
  // creator's set and team 2 chosen during the join, the merge gives 1 and this call 2 again.
  if (!late.empty()) SetLocalPlayerProperties(late);
  if (m.created) Emit([](RoomServiceListener& l) { l.OnCreatedRoom(); });
  if (state_ == ClientState::InRoom) Emit([](RoomServiceListener& l) { l.OnJoinedRoom(); });
}

// Raises the same two events as a fresh connection after OnLeftRoom, so a listener that starts
// matchmaking from them needs no separate path. Each is skipped if an earlier one moved the client
// out of the lobby.
void RoomClient::Handle(const wire::Left&) {
  if (state_ != ClientState::Leaving) return;
  ResetRoom();
  state_ = ClientState::InLobby;
  Emit([](RoomServiceListener& l) { l.OnLeftRoom(); });
  if (state_ == ClientState::InLobby) Emit([](RoomServiceListener& l) { l.OnConnectedToMaster(); });
  if (state_ == ClientState::InLobby) Emit([](RoomServiceListener& l) { l.OnJoinedLobby(); });
}

void RoomClient::Handle(const wire::PlayerEntered& m) {
  if (!InRoom()) return;
  RemotePlayer& p = room_.players[m.player.actor];
  p = RemotePlayer{m.player.actor, m.player.actor == room_.masterActor, false, m.player.properties};
  // Listeners get a copy, because one that disconnects during the event resets room_ and with it
  // the entry.
  const RemotePlayer copy = p;
  Emit([&copy](RoomServiceListener& l) { l.OnPlayerEnteredRoom(copy); });
}

void RoomClient::Handle(const wire::PlayerLeft& m) {
  if (!InRoom()) return;
  auto it = room_.players.find(m.actor);
  if (it == room_.players.end()) return;
  const RemotePlayer gone = it->second;
  // Removed before the event, so Players() no longer lists the player when listeners run. The
  // master is not chosen anew here; that takes a MasterSwitched message.
  room_.players.erase(it);
  Emit([&gone](RoomServiceListener& l) { l.OnPlayerLeftRoom(gone); });
}

void RoomClient::Handle(const wire::MasterSwitched& m) {
  if (!InRoom()) return;
  // Recorded even for an actor not listed yet. No event follows then, but PlayerEntered compares
  // against masterActor and flags the player on arrival.
  ApplyMaster(m.actor);
  const RemotePlayer* p = FindPlayer(m.actor);
  if (!p) return;
  const RemotePlayer copy = *p;
  Emit([&copy](RoomServiceListener& l) { l.OnMasterClientSwitched(copy); });
}

void RoomClient::Handle(const wire::PlayerProps& m) {
  if (!InRoom()) return;
  auto it = room_.players.find(m.actor);
  if (it == room_.players.end()) return;
  // The local player's own changes are in place already; a late echo must not undo a newer one.
  if (m.actor != room_.localActor) MergeProperties(it->second.properties, m.changed);
  // The event is raised for the local player as well, with the properties as they stand now and
  // the set the message carried.
  const RemotePlayer copy = it->second;
  Emit([&](RoomServiceListener& l) { l.OnPlayerPropertiesUpdate(copy, m.changed); });
}

void RoomClient::Handle(const wire::RoomUpdate& m) {
  if (!InRoom()) return;
  if (m.hasOpen) room_.state.open = m.open;
  if (m.hasVisible) room_.state.visible = m.visible;
  MergeProperties(room_.state.properties, m.changed);
  // Changes of open or visible alone are applied without an event.
  if (!m.changed.empty()) Emit([&m](RoomServiceListener& l) { l.OnRoomPropertiesUpdate(m.changed); });
}

void RoomClient::Handle(const wire::Rpc& m) {
  if (!InRoom()) return;
  Emit([&m](RoomServiceListener& l) { l.OnRpc(m.sender, m.method, m.args); });
}

// Objects reported by the server are only passed on, not recorded, so listeners must keep track of
// them from the created, moved and destroyed events.
void RoomClient::Handle(const wire::MirrorCreate& m) {
  if (!InRoom()) return;
  Emit([&m](RoomServiceListener& l) { l.OnMirroredCreated(m.object); });
}

void RoomClient::Handle(const wire::MirrorMove& m) {
  if (!InRoom()) return;
  Emit([&m](RoomServiceListener& l) { l.OnMirroredMoved(m.id, m.position, m.rotation); });
}

// Leaves ownObjects_ as it is: ids leave that set through DestroyMirrored(), LeaveRoom() or a room
// reset.
void RoomClient::Handle(const wire::MirrorDestroy& m) {
  if (!InRoom()) return;
  Emit([&m](RoomServiceListener& l) { l.OnMirroredDestroyed(m.id); });
}

}  // namespace zt::platform
