#include "title/friend/friend_room_entry.h"

#include "backend/playfab_manager.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/input_field.h"
#include "match/game_scene_names.h"
#include "title/friend/friend_keyword.h"
#include "title/friend/friend_menu_names.h"
#include "title/friend/keyword_history.h"

namespace zt::title {

namespace {

namespace keys = core::keys;

enum class EntryKind { FriendRoom, EventFriendRoom, PartnerLink };

void Alert(engine::Runtime& rt, std::string_view jp, std::string_view en, std::function<void()> action = {}) {
  if (core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(rt)) {
    alert->Show(jp, en, std::move(action));
    return;
  }
  rt.log().Debug("friend entry: no alert in the scene for \"" + std::string(en) + "\"");
}

// The title's entry checks as the friend entries take them; the first that fails stops the entry.
FriendEntryOutcome Checks(engine::Runtime& rt, EntryKind kind, bool waitingGameTV) {
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  const backend::PlayfabManager* playfab = backend::PlayfabManager::Existing(rt);
  if (waitingGameTV || (playfab && playfab->recreatingAccount)) return FriendEntryOutcome::Ignored;
  if (kind == EntryKind::EventFriendRoom && !(config.IsEnableEventPlay() && config.isEventModeServer))
    return FriendEntryOutcome::Ignored;
  core::QZCommonAction::Instance(rt).HapticAction(platform::HapticKind::SelectionChange);
  if (core::DeviceOf(rt).reachability == platform::Reachability::NotReachable) {
    Alert(rt, "通信状況を確認してください。", "Please check your network connection.");
    return FriendEntryOutcome::Refused;
  }
  core::GameId& id = core::GameId::Instance(rt);
  if (id.isBanned_renew() && !id.IsExempt(id.GetAndGenerateUserId())) {
    Alert(rt, kind == EntryKind::PartnerLink ? "利用を禁止されました。" : "利用ができません。", "Sorry, You are banned.");
    return FriendEntryOutcome::Refused;
  }
  if (keys::Read(core::StoresOf(rt), keys::RequireUpdate) == 1 || !config.isCurrentSeasonVersiionOK()) {
    Alert(rt, "お手数おかけしますが最新版へのアップデートをお願いいたします", "Please update to the latest version.",
          [&rt] { core::QZCommonAction::Instance(rt).OpenStorePage(); });
    return FriendEntryOutcome::Refused;
  }
  return FriendEntryOutcome::Entered;
}

// A keyword the room service would refuse searches for ever: the player hears why instead.
bool KeywordUsable(engine::Runtime& rt, std::string_view keyword, bool eventFriend) {
  const std::string prefix = keys::Read(core::StoresOf(rt), keys::FriendRoomConnectPrefix);
  const KeywordProblem problem = CheckKeyword(keyword, prefix, eventFriend);
  if (problem == KeywordProblem::None) return true;
  rt.log().Info("friend entry: a keyword of " + std::to_string(keyword.size()) + " bytes was refused");
  const KeywordMessage message = MessageFor(problem);
  Alert(rt, message.jp, message.en);
  return false;
}

// What every friend entry hands the game scene; the caller adds its own keys.
void EnterFriendMatch(engine::Runtime& rt, const std::string& keyword, bool eventFriend, bool gameTV) {
  platform::Stores& stores = core::StoresOf(rt);
  keys::Write(stores, keys::lastgamemode, "friend");
  keys::Write(stores, keys::roomword, keyword);
  keys::Write(stores, keys::roomname, keyword);
  stores.obscured->Save();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  config.gameMode = core::GameModeType::Friend;
  config.friendWord = keyword;
  config.isEventFriendBattle = eventFriend;
  config.isGameTV = gameTV;
}

void GoToGameScene(engine::Runtime& rt) { rt.LoadScene(match::scene_names::kGameScene); }

}  // namespace

void FriendRoomEntry::Awake() {
  RegisterOperation("JoinGameTVRoom", [this] { JoinGameTVRoom(); });
  RegisterOperation("JoinFriendRoomWithWord", [this] { JoinFriendRoomWithWord(); });
}

FriendRoomEntry* FriendRoomEntry::Find(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.Find(kObjectName);
  return go ? go->GetComponent<FriendRoomEntry>() : nullptr;
}

std::string RoomInputFieldText(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.FindIncludingInactive(friend_menu::kRoomInputField);
  const engine::InputField* field = go ? go->GetComponent<engine::InputField>() : nullptr;
  return field ? field->text() : std::string();
}

FriendEntryOutcome FriendRoomEntry::JoinFriendRoomWithWord() {
  engine::Runtime& rt = runtime();
  if (const auto checked = Checks(rt, EntryKind::FriendRoom, waitingGameTVSceneLoad);
      checked != FriendEntryOutcome::Entered)
    return checked;
  const std::string keyword = EnteredKeyword(RoomInputFieldText(rt));
  if (!KeywordUsable(rt, keyword, false)) return FriendEntryOutcome::Refused;
  EnterFriendMatch(rt, keyword, false, false);
  SaveHistoryWord(core::StoresOf(rt), keyword);
  GoToGameScene(rt);
  return FriendEntryOutcome::Entered;
}

FriendEntryOutcome FriendRoomEntry::JoinFriendRoomEventModeWithWord(std::string_view fieldText) {
  engine::Runtime& rt = runtime();
  if (const auto checked = Checks(rt, EntryKind::EventFriendRoom, waitingGameTVSceneLoad);
      checked != FriendEntryOutcome::Entered)
    return checked;
  const std::string keyword = EnteredKeyword(fieldText);
  if (!KeywordUsable(rt, keyword, true)) return FriendEntryOutcome::Refused;
  EnterFriendMatch(rt, keyword, true, false);
  keys::Write(core::StoresOf(rt), keys::WordEventFriend, keyword);
  GoToGameScene(rt);
  return FriendEntryOutcome::Entered;
}

void FriendRoomEntry::ScheduleGameTVRoom() {
  waitingGameTVSceneLoad = true;
  Invoke("JoinGameTVRoom", kGameTVEntryDelay);
}

FriendEntryOutcome FriendRoomEntry::JoinGameTVRoom() {
  engine::Runtime& rt = runtime();
  waitingGameTVSceneLoad = false;
  if (const auto checked = Checks(rt, EntryKind::PartnerLink, false); checked != FriendEntryOutcome::Entered)
    return checked;
  const std::string room = core::QZMrxConfig::Instance(rt).room_id_tv;
  if (!KeywordUsable(rt, room, false)) return FriendEntryOutcome::Refused;
  EnterFriendMatch(rt, room, false, true);
  GoToGameScene(rt);
  return FriendEntryOutcome::Entered;
}

}  // namespace zt::title
