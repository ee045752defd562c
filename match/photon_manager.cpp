/*
 * Drives matchmaking from the first connection to the start message. StartSetUp connects, or
 * searches at once if already in the lobby; reaching the master server leads to SearchRoom, which
 * joins or creates a room, and OnPlayerEnteredRoom closes the full room and lets the master client
 * start the match. Refusals lead to a delayed retry. ReCheckRoom and ReConnectPhoton give up a
 * lonely wait and raise reconnectcount, which feeds the next bucket. Delayed steps check the room
 * state again, since it may have changed during the wait.
 */
#include "match/photon_manager.h"

#include <utility>

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "economy/profile/badge_manager.h"
#include "engine/component_extension.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "match/animal_generator.h"
#include "match/game_scene_names.h"
#include "match/matchmaking/bucket_string.h"
#include "match/matchmaking/player_properties.h"
#include "match/remote_calls.h"

namespace zt::match {

namespace {

using engine::ComponentExtension::DelayMethod;
namespace keys = core::keys;

// The constants the start message has always carried after the name; nobody reads them.
constexpr int32_t kStartWin = 90;
constexpr int32_t kStartLose = 50;
constexpr int32_t kStartRensyo = 4;

}  // namespace

platform::RoomService* PhotonManager::room() const { return runtime().services().Get<platform::RoomService>(); }

void PhotonManager::Awake() {
  if (platform::RoomService* r = room()) {
    r->AddListener(this);
    listening_ = true;
  } else {
    runtime().log().Error("PhotonManager: no room service registered; matchmaking is off");
  }
}

void PhotonManager::OnDestroy() {
  if (listening_)
    if (platform::RoomService* r = room()) r->RemoveListener(this);
  listening_ = false;
}

void PhotonManager::Start() { StartSetUp(); }

// Tries the cached reference, then the scene object by name, then the persistent instance. The
// last is not cached, so a scene object that appears later is picked up by the next call.
core::GameId& PhotonManager::GameIdComponent() {
  if (auto go = gameId.lock())
    if (auto* id = go->GetComponent<core::GameId>()) return *id;
  engine::Runtime& rt = runtime();
  engine::GameObject* go = rt.Find(core::GameId::kObjectName);
  core::GameId* id = go ? go->GetComponent<core::GameId>() : nullptr;
  if (!id) {
    // Every copy reads the same stores, so the persistent one answers alike.
    rt.log().Debug("PhotonManager: no scene object \"GameId\"; using the persistent one");
    return core::GameId::Instance(rt);
  }
  gameId = go->weak();
  return *id;
}

void PhotonManager::StartSetUp() {
  // Both values must be set before any connection or search, because PlayerProperties publishes
  // them.
  osstring = core::QZCommonAction::Instance(runtime()).GetOSString();
  namebanme = GameIdComponent().isNameBanned();
  platform::RoomService* r = room();
  if (!r) return;
  if (r->InRoom()) r->LeaveRoom();
  if (!r->InLobby()) ConnectPhoton();
  else SearchRoom();
  // ReConnectPhoton does nothing until this is set, so it cannot cut into the setup.
  finishStartSetup = true;
}

// Only drops the old connection and starts the wait; ConnectDelay makes the new one.
void PhotonManager::ConnectPhoton() {
  if (platform::RoomService* r = room(); r && r->IsConnected()) r->Disconnect();
  DelayMethod(*this, ConnectWait(), [this] { ConnectDelay(); });
}

// The first connection waits exactly kConnectDelay. Each later one adds a random part of up to
// kConnectSpread, so two clients that retry at the same moment drift apart.
float PhotonManager::ConnectWait() {
  if (!firstConnectTimed_) {
    firstConnectTimed_ = true;
    return kConnectDelay;
  }
  // The device's own draw, never the match's shared generator: both phones of a match seed
  // that one alike, which would put them back in step.
  engine::Random spread = engine::ClockSeededRandom();
  return kConnectDelay + spread.Range(0.0f, kConnectSpread);
}

void PhotonManager::ConnectDelay() {
  platform::RoomService* r = room();
  if (!r) return;
  engine::Runtime& rt = runtime();
  if (r->InRoom()) {
    rt.log().Debug("PhotonManager: already in a room; the search goes on there");
    return;
  }
  // A connection idling in the lobby after a refused room would never search again, and a
  // fresh one carries the bucket of now: every path ends in one new connection.
  if (r->IsConnected()) r->Disconnect();
  // In a rated match at 1700, a reconnectcount of 0 gives the "midhigh" bucket and 2 gives the
  // base bucket. Building the string here, after the wait, takes in any change to the count during
  // it.
  const std::string bucket = BucketString(MatchmakingInputsOf(rt, reconnectcount), rt.random());
  rt.log().Debug("PhotonManager: connecting to " + bucket + " after " + std::to_string(reconnectcount) +
                 " abandoned searches");
  if (!r->Connect(bucket)) rt.log().Debug("PhotonManager: the room service refused to connect to " + bucket);
}

// Acts only when there is no connection, so a retry that fires after another one has connected
// leaves that connection alone.
void PhotonManager::CallConnectPhoton() {
  platform::RoomService* r = room();
  if (r && !r->IsConnected()) ConnectPhoton();
}

void PhotonManager::RetryConnectionLater() {
  DelayMethod(*this, kRetryDelay, [this] { CallConnectPhoton(); });
}

std::string PhotonManager::FavoriteBadgeArrayString() const {
  return economy::BadgeManager::Instance(runtime()).GetFavoriteBadgeArrayString();
}

// In a friend match each call draws a new random userId, so the published one changes with every
// publish. The lambda's reference to the common actions is used only during the build.
platform::Properties PhotonManager::PlayerProperties(bool withGameplayId) {
  engine::Runtime& rt = runtime();
  const PlayerPropertyInputs inputs = PlayerPropertyInputsOf(rt, GameIdComponent(), namebanme, osstring,
                                                             BackendPlayerId(), FavoriteBadgeArrayString(), withGameplayId);
  const core::QZCommonAction& common = core::QZCommonAction::Instance(rt);
  return BuildPlayerProperties(inputs, [&common](int length) { return common.GenerateRandomStr(length); });
}

void PhotonManager::PublishPlayerProperties(bool withGameplayId) {
  if (platform::RoomService* r = room()) r->SetLocalPlayerProperties(PlayerProperties(withGameplayId));
}

void PhotonManager::CreateRoom() {
  platform::RoomService* r = room();
  if (!r) return;
  engine::Runtime& rt = runtime();
  // Publishing first puts the match's identifier among the properties before the room exists.
  PublishPlayerProperties(true);
  platform::RoomOptions options = BuildRoomOptions(core::QZMrxConfig::Instance(rt));
  // Replaces the default seat count with the member that SearchFinished and OnPlayerEnteredRoom
  // compare against, so the three agree on when a room is full.
  options.maxPlayers = maxNumPlayers;
  const std::string name = NewRoomName(core::QZCommonAction::Instance(rt));
  rt.log().Debug("PhotonManager: creating room " + name);
  if (r->JoinOrCreateRoom(name, options)) return;
  // Refused on the spot: the same as a refusal by the server.
  RetryConnectionLater();
}

void PhotonManager::SearchRoom() {
  platform::RoomService* r = room();
  if (!r) return;
  engine::Runtime& rt = runtime();
  // The profile goes with the request; the match's identifier only if this client creates.
  platform::Properties props = PlayerProperties(true);
  platform::Properties creatorProps;
  // extract moves the entry out of props, so the profile published next lacks it and only
  // creatorProps carries it.
  if (auto id = props.extract("gameplayid")) creatorProps.insert(std::move(id));
  r->SetLocalPlayerProperties(props);
  platform::RoomOptions options = BuildRoomOptions(core::QZMrxConfig::Instance(rt));
  options.maxPlayers = maxNumPlayers;
  const std::string name = NewRoomName(core::QZCommonAction::Instance(rt));
  rt.log().Debug("PhotonManager: joining a random room or creating room " + name);
  // The flag marks a combined join-or-create request as pending. OnCreateRoomFailed uses it to
  // tell such a search from a plain CreateRoom, and joining or disconnecting clears it.
  searching_ = r->JoinRandomOrCreateRoom(name, options, creatorProps);
  if (!searching_) RetryConnectionLater();  // refused on the spot
}

// A missing or inactive generator counts as a match that has not started.
bool PhotonManager::MatchStarted() const {
  engine::GameObject* go = runtime().Find(AnimalGenerator::kObjectName);
  const AnimalGenerator* g = go ? go->GetComponent<AnimalGenerator>() : nullptr;
  return g && g->isGameStarted;
}

// The full-room test covers the time between the second player's arrival and the start of the
// match, when a re-check would otherwise break up the pair.
bool PhotonManager::SearchFinished() const {
  const platform::RoomService* r = room();
  return MatchStarted() || (r && r->InRoom() && r->PlayerCount() >= maxNumPlayers);
}

void PhotonManager::ReCheckRoom() {
  platform::RoomService* r = room();
  if (!r || SearchFinished()) return;
  if (r->InRoom()) {
    // Leaving brings the client back to the master server, where the search starts again.
    ++reconnectcount;
    runtime().log().Debug("PhotonManager: nobody came; leaving the room to search again");
    r->LeaveRoom();
    return;
  }
  // Outside a room no wait was abandoned, so the count stays as it is and only a new connection is
  // scheduled.
  DelayMethod(*this, ConnectWait(), [this] { ConnectDelay(); });
}

// Unlike ReCheckRoom, this drops the whole connection, so the next one is made with a newly
// computed bucket.
void PhotonManager::ReConnectPhoton() {
  if (!finishStartSetup) return;
  platform::RoomService* r = room();
  if (!r || SearchFinished()) return;
  // Has to be read before Disconnect, which takes the client out of the room.
  if (r->InRoom()) ++reconnectcount;
  runtime().log().Debug("PhotonManager: nobody came; reconnecting after " + std::to_string(reconnectcount) +
                        " abandoned searches");
  r->Disconnect();
  DelayMethod(*this, ConnectWait(), [this] { ConnectDelay(); });
}

void PhotonManager::OnConnectedToMaster() { SearchRoom(); }

void PhotonManager::OnJoinRandomFailed(platform::RoomErrorCode, const std::string& message) {
  runtime().log().Debug("PhotonManager: no room to join (" + message + "), creating one");
  CreateRoom();
}

void PhotonManager::OnCreatedRoom() { runtime().log().Debug("PhotonManager: room created"); }

void PhotonManager::OnCreateRoomFailed(platform::RoomErrorCode code, const std::string& message) {
  runtime().log().Debug("PhotonManager: room creation failed: " + message);
  // Clearing the flag now lets the delayed step below notice whether a newer search has begun in
  // the meantime.
  const bool search = std::exchange(searching_, false);
  const bool nameHeld = code == platform::RoomErrorCode::RoomFull || code == platform::RoomErrorCode::RoomClosed ||
                        code == platform::RoomErrorCode::NameTaken;
  // Two conditions must hold for a search on the same connection: the request was a combined one,
  // and the error says the name was taken. Anything else goes through the ordinary retry.
  if (!search || !nameHeld) return RetryConnectionLater();
  // The new room's name was held by a room without a seat for us: search again under a
  // fresh name, on the same connection. Event matches have no re-check to do it.
  DelayMethod(*this, kRetryDelay, [this] {
    platform::RoomService* r = room();
    // If the client has left the lobby or is searching again, the fallback reconnects only when
    // the connection is gone.
    if (r && r->InLobby() && !searching_) SearchRoom();
    else CallConnectPhoton();
  });
}

void PhotonManager::OnJoinRoomFailed(platform::RoomErrorCode, const std::string& message) {
  runtime().log().Debug("PhotonManager: room join failed: " + message);
  RetryConnectionLater();
}

void PhotonManager::OnJoinedRoom() {
  searching_ = false;
  platform::RoomService* r = room();
  if (!r || r->PlayerCount() < 2) return;  // the creator waits alone
  // The joining client publishes without "gameplayid", since the identifier belongs to the
  // creator.
  PublishPlayerProperties(false);
}

// Runs on the client that was already in the room; the one arriving gets OnJoinedRoom instead.
void PhotonManager::OnPlayerEnteredRoom(const platform::RemotePlayer&) {
  platform::RoomService* r = room();
  if (!r) return;
  if (r->IsMasterClient()) myTurn = true;
  if (r->PlayerCount() != maxNumPlayers) return;
  // Closing and hiding the full room keeps a searching client from taking a seat that becomes free
  // later.
  r->SetOpen(false);
  r->SetVisible(false);
  // The creator's "gameplayid" stays among its properties: it names the match.
  PublishPlayerProperties(false);
  // Only the master client starts the match, and at most once for this component, even if a player
  // enters again.
  if (!r->IsMasterClient() || startSent_) return;
  engine::GameObject* go = runtime().Find(AnimalGenerator::kObjectName);
  AnimalGenerator* g = go ? go->GetComponent<AnimalGenerator>() : nullptr;
  if (!g) {
    runtime().log().Error("PhotonManager: no AnimalGenerator to start the match");
    return;
  }
  // Set only once the generator is found, so a failed lookup leaves a later entry free to try
  // again.
  startSent_ = true;
  const std::string name = keys::Read(core::StoresOf(runtime()), keys::PlayerName);
  g->SendStartGameAction(name, kStartWin, kStartLose, kStartRensyo);
}

void PhotonManager::OnConnectionFailed(platform::DisconnectCause cause) {
  runtime().log().Debug("PhotonManager: connection failed (" + std::string(platform::DisconnectCauseName(cause)) + ")");
  // A match under way cannot be resumed by a new search, so the player goes back to the title;
  // before the start, a retry is enough.
  if (MatchStarted()) {
    runtime().LoadScene(scene_names::kTitleScene);
    return;
  }
  RetryConnectionLater();
}

// No retry starts here: ConnectPhoton and ReConnectPhoton disconnect on purpose and schedule the
// next connection themselves. Clearing the flag ends any search that was pending on the lost
// connection.
void PhotonManager::OnDisconnected(platform::DisconnectCause cause) {
  searching_ = false;
  runtime().log().Debug("PhotonManager: disconnected (" + std::string(platform::DisconnectCauseName(cause)) + ")");
}

void PhotonManager::OnJoinedLobby() { runtime().log().Debug("PhotonManager: in the lobby"); }

}  // namespace zt::match
