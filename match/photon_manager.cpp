#include "match/photon_manager.h"

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "match/animal_generator.h"
#include "match/animals/animal_draw.h"
#include "match/remote_calls.h"

namespace zt::match {

namespace {

using engine::ComponentExtension::DelayMethod;
namespace keys = core::keys;

// The constants the start message has always carried after the name; nobody reads them.
constexpr int32_t kStartWin = 90;
constexpr int32_t kStartLose = 50;
constexpr int32_t kStartRensyo = 4;

constexpr std::string_view kRatedBucket = "ZipTumble10_Season7";
constexpr std::string_view kEventBucketPrefix = "Event_";
constexpr std::string_view kEventMiddleBracket = "1550under";

keys::RecordScope ScopeOfMode(engine::Runtime& rt) {
  const auto& config = core::QZMrxConfig::Instance(rt);
  switch (config.gameMode) {
    case core::GameModeType::Friend:
      return keys::FriendScope(keys::Read(core::StoresOf(rt), keys::roomname));
    case core::GameModeType::Event:
      return keys::EventScope(config.eventID);
    case core::GameModeType::Rate:
      break;
  }
  return keys::Season7Scope();
}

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

void PhotonManager::StartSetUp() {
  osstring = core::QZCommonAction::Instance(runtime()).GetOSString();
  platform::RoomService* r = room();
  if (!r) return;
  if (r->InRoom()) r->LeaveRoom();
  if (!r->InLobby()) ConnectPhoton();
  else r->JoinRandomRoom();
  finishStartSetup = true;
}

void PhotonManager::ConnectPhoton() {
  if (platform::RoomService* r = room(); r && r->IsConnected()) r->Disconnect();
  DelayMethod(*this, kConnectDelay, [this] { ConnectDelay(); });
}

void PhotonManager::ConnectDelay() {
  platform::RoomService* r = room();
  if (!r) return;
  const std::string bucket = BucketString();
  runtime().log().Debug("PhotonManager: connecting to " + bucket);
  r->Connect(bucket);
}

void PhotonManager::CallConnectPhoton() {
  platform::RoomService* r = room();
  if (r && !r->IsConnected()) ConnectPhoton();
}

std::string PhotonManager::BucketString() const {
  engine::Runtime& rt = runtime();
  const auto& config = core::QZMrxConfig::Instance(rt);
  const platform::Stores& s = core::StoresOf(rt);
  switch (config.gameMode) {
    case core::GameModeType::Friend: {
      std::string bucket = keys::Read(s, keys::FriendRoomConnectPrefix) + "season7room" + keys::Read(s, keys::roomword);
      if (config.isEventFriendBattle) bucket += "event";
      return bucket;
    }
    case core::GameModeType::Event:
      return std::string(kEventBucketPrefix) + config.eventID + std::string(kEventMiddleBracket);
    case core::GameModeType::Rate:
      break;
  }
  return std::string(kRatedBucket);
}

platform::Properties PhotonManager::PlayerProperties(bool withGameplayId) const {
  engine::Runtime& rt = runtime();
  const platform::Stores& s = core::StoresOf(rt);
  const keys::RecordScope scope = ScopeOfMode(rt);
  platform::Properties p;
  p["userName"] = namebanme ? std::string("No name.") : keys::Read(s, keys::PlayerName);
  p["totalWin"] = keys::Read(s, keys::RecordKey(keys::WinCount, scope));
  p["totalLose"] = keys::Read(s, keys::RecordKey(keys::LoseCount, scope));
  p["rensyo"] = keys::Read(s, keys::RecordKey(keys::Rensyo, scope));
  p["rating"] = keys::Read(s, keys::RecordKey(keys::Rating, scope));
  p[kAnimalPublishVersionKey] = int32_t{kAnimalPublishVersion};
  p[kAnimalBoxNumberKey] = int32_t{kAnimalBoxNumber};
  p["os"] = osstring;
  p["kirewin"] = keys::Read(s, keys::kiregati_count);
  p["versionStr"] = core::DeviceOf(rt).appVersion;
  p["emoteAnimalNumber"] = keys::Read(s, keys::EmoteMyAnimal);
  p["iconAnimalNumber"] = keys::Read(s, keys::IconAnimalNumber);
  p["emoteGoodNumber"] = keys::Read(s, keys::EmoteGoodNumber);
  p["emoteHeartNumber"] = keys::Read(s, keys::EmoteHeartNumber);
  p["emoteAseriNumber"] = keys::Read(s, keys::EmoteAseriNumber);
  p["emoteFireNumber"] = keys::Read(s, keys::EmoteFireNumber);
  p["XWVersion"] = int32_t{core::QZMrxConfig::XWVersion};
  // "userId", "playfabid", "mrxid_user_ban" and "badges" belong to identity, the backend and
  // the badges; they join this record when those are part of the match.
  if (withGameplayId) p["gameplayid"] = core::QZCommonAction::Instance(rt).GenerateRandomStr(kGameplayIdLength);
  return p;
}

platform::Properties PhotonManager::RoomCustomProperties() const {
  const auto& config = core::QZMrxConfig::Instance(runtime());
  return {
      {"Stage", std::string()},
      {"Difficulty", std::string()},
      {"StrictMode2", config.isStrictModeOn},
      {"StrictModeDelayTime", config.strictModeDelayTime},
      {"StrictModeCheckDuration", config.strictModeCheckDuration},
  };
}

void PhotonManager::PublishPlayerProperties(bool withGameplayId) {
  if (platform::RoomService* r = room()) r->SetLocalPlayerProperties(PlayerProperties(withGameplayId));
}

void PhotonManager::CreateRoom() {
  platform::RoomService* r = room();
  if (!r) return;
  PublishPlayerProperties(true);
  platform::RoomOptions options;
  options.maxPlayers = maxNumPlayers;
  options.isOpen = true;
  options.isVisible = true;
  options.customProperties = RoomCustomProperties();
  r->JoinOrCreateRoom(core::QZCommonAction::Instance(runtime()).GenerateRandomStr_v2(kRoomNameLength), options);
}

bool PhotonManager::MatchStarted() const {
  engine::GameObject* go = runtime().Find(AnimalGenerator::kObjectName);
  const AnimalGenerator* g = go ? go->GetComponent<AnimalGenerator>() : nullptr;
  return g && g->isGameStarted;
}

void PhotonManager::ReCheckRoom() {
  runtime().log().Debug("PhotonManager: ReCheckRoom (the search restart comes with matchmaking)");
}

void PhotonManager::ReConnectPhoton() {
  runtime().log().Debug("PhotonManager: ReConnectPhoton (the search restart comes with matchmaking)");
}

void PhotonManager::OnConnectedToMaster() {
  if (platform::RoomService* r = room()) r->JoinRandomRoom();
}

void PhotonManager::OnJoinRandomFailed(platform::RoomErrorCode, const std::string& message) {
  runtime().log().Debug("PhotonManager: no room to join (" + message + "), creating one");
  CreateRoom();
}

void PhotonManager::OnCreatedRoom() { runtime().log().Debug("PhotonManager: room created"); }

void PhotonManager::OnCreateRoomFailed(platform::RoomErrorCode, const std::string& message) {
  runtime().log().Debug("PhotonManager: room creation failed: " + message);
  DelayMethod(*this, kRetryDelay, [this] { CallConnectPhoton(); });
}

void PhotonManager::OnJoinRoomFailed(platform::RoomErrorCode, const std::string& message) {
  runtime().log().Debug("PhotonManager: room join failed: " + message);
  DelayMethod(*this, kRetryDelay, [this] { CallConnectPhoton(); });
}

void PhotonManager::OnJoinedRoom() {
  platform::RoomService* r = room();
  if (!r || r->PlayerCount() < 2) return;  // the creator waits alone
  PublishPlayerProperties(false);
}

void PhotonManager::OnPlayerEnteredRoom(const platform::RemotePlayer&) {
  platform::RoomService* r = room();
  if (!r) return;
  if (r->IsMasterClient()) myTurn = true;
  if (r->PlayerCount() != maxNumPlayers) return;
  r->SetOpen(false);
  r->SetVisible(false);
  PublishPlayerProperties(false);
  if (!r->IsMasterClient() || startSent_) return;
  engine::GameObject* go = runtime().Find(AnimalGenerator::kObjectName);
  AnimalGenerator* g = go ? go->GetComponent<AnimalGenerator>() : nullptr;
  if (!g) {
    runtime().log().Error("PhotonManager: no AnimalGenerator to start the match");
    return;
  }
  startSent_ = true;
  const std::string name = keys::Read(core::StoresOf(runtime()), keys::PlayerName);
  g->SendStartGameAction(name, kStartWin, kStartLose, kStartRensyo);
}

void PhotonManager::OnConnectionFailed(platform::DisconnectCause cause) {
  runtime().log().Debug("PhotonManager: connection failed (" + std::string(platform::DisconnectCauseName(cause)) + ")");
  if (MatchStarted()) {
    runtime().LoadScene("TitleScene");
    return;
  }
  DelayMethod(*this, kRetryDelay, [this] { CallConnectPhoton(); });
}

void PhotonManager::OnDisconnected(platform::DisconnectCause cause) {
  runtime().log().Debug("PhotonManager: disconnected (" + std::string(platform::DisconnectCauseName(cause)) + ")");
}

void PhotonManager::OnJoinedLobby() { runtime().log().Debug("PhotonManager: in the lobby"); }

}  // namespace zt::match
