/*
 * Takes a player from a keyword to the game scene. The three joins differ in where the keyword
 * comes from and in the EntryKind they pass; Enter does the rest for all of them: it asks
 * TitleManager's checks, then tests the keyword, then writes the mode and keyword to the stores
 * and QZMrxConfig, and last starts the scene change. A refusal returns before the keyword is
 * stored, so the earlier one stays in place.
 */
#include "title/friend/friend_room_entry.h"

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/input_field.h"
#include "title/friend/friend_keyword.h"
#include "title/friend/friend_menu_names.h"
#include "title/friend/keyword_history.h"
#include "title/title_manager.h"

namespace zt::title {

namespace {

namespace keys = core::keys;

constexpr std::string_view kTitleManagerObject = "TitleManager";

void Alert(engine::Runtime& rt, std::string_view jp, std::string_view en) {
  if (core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(rt)) {
    alert->Show(jp, en);
    return;
  }
  rt.log().Warning("friend entry: a keyword was refused but the scene has no alert: " + std::string(en));
}

TitleManager* TitleOf(engine::Runtime& rt) {
  engine::GameObject* go = rt.Find(kTitleManagerObject);
  return go ? go->GetComponent<TitleManager>() : nullptr;
}

// A keyword the room service would refuse searches for ever: the player hears why instead.
bool KeywordUsable(engine::Runtime& rt, std::string_view keyword, bool eventFriend) {
  const std::string prefix = keys::Read(core::StoresOf(rt), keys::FriendRoomConnectPrefix);
  const KeywordProblem problem = CheckKeyword(keyword, prefix, eventFriend);
  if (problem == KeywordProblem::None) return true;
  // Only the length is logged; the keyword itself stays out of the log.
  rt.log().Info("friend entry: a keyword of " + std::to_string(keyword.size()) + " bytes was refused");
  const KeywordMessage message = MessageFor(problem);
  Alert(rt, message.jp, message.en);
  return false;
}

// What every friend entry hands the game scene besides the mode: the keyword.
void HandOverKeyword(engine::Runtime& rt, EntryKind kind, const std::string& keyword) {
  // The same keyword goes under two store keys and into the config; Save comes after both writes
  // so that one call covers them.
  SetEntryMode(rt, kind);
  platform::Stores& stores = core::StoresOf(rt);
  keys::Write(stores, keys::roomword, keyword);
  keys::Write(stores, keys::roomname, keyword);
  stores.obscured->Save();
  core::QZMrxConfig::Instance(rt).friendWord = keyword;
}

}  // namespace

void FriendRoomEntry::Awake() {
  // ScheduleGameTVRoom passes this name to Invoke, so the two spellings have to match.
  RegisterOperation("JoinGameTVRoom", [this] { JoinGameTVRoom(); });
  RegisterOperation("JoinFriendRoomWithWord", [this] { JoinFriendRoomWithWord(); });
}

FriendRoomEntry* FriendRoomEntry::Find(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.Find(kObjectName);
  return go ? go->GetComponent<FriendRoomEntry>() : nullptr;
}

std::string RoomInputFieldText(engine::Runtime& runtime) {
  // The field sits under the menu's contents, which are inactive while the menu is closed, so the
  // search has to include inactive objects.
  engine::GameObject* go = runtime.FindIncludingInactive(friend_menu::kRoomInputField);
  const engine::InputField* field = go ? go->GetComponent<engine::InputField>() : nullptr;
  return field ? field->text() : std::string();
}

FriendEntryOutcome FriendRoomEntry::Enter(EntryKind kind, const std::string& keyword) {
  engine::Runtime& rt = runtime();
  TitleManager* title = TitleOf(rt);
  if (!title) {
    rt.log().Warning("friend entry: the scene has no TitleManager");
    return FriendEntryOutcome::Ignored;
  }
  // Cleared before the checks, whatever they decide, so a refused partner entry does not leave the
  // title's other entries waiting.
  if (kind == EntryKind::PartnerLink) title->waitingGameTVSceneLoad = false;
  if (!title->CheckEntry(kind)) return FriendEntryOutcome::Refused;
  if (!KeywordUsable(rt, keyword, kind == EntryKind::EventFriend)) return FriendEntryOutcome::Refused;
  HandOverKeyword(rt, kind, keyword);
  // Event keywords and partner room ids stay out of the menu's history.
  if (kind == EntryKind::Friend) SaveHistoryWord(core::StoresOf(rt), keyword);
  if (kind == EntryKind::EventFriend) keys::Write(core::StoresOf(rt), keys::WordEventFriend, keyword);
  title->GoToGameScene();
  return FriendEntryOutcome::Entered;
}

FriendEntryOutcome FriendRoomEntry::JoinFriendRoomWithWord() {
  return Enter(EntryKind::Friend, EnteredKeyword(RoomInputFieldText(runtime())));
}

FriendEntryOutcome FriendRoomEntry::JoinFriendRoomEventModeWithWord(std::string_view fieldText) {
  return Enter(EntryKind::EventFriend, EnteredKeyword(fieldText));
}

FriendEntryOutcome FriendRoomEntry::JoinGameTVRoom() {
  // The room id is used as it stands, without the EnteredKeyword step the typed keywords go
  // through, but Enter still tests it.
  return Enter(EntryKind::PartnerLink, core::QZMrxConfig::Instance(runtime()).room_id_tv);
}

void FriendRoomEntry::ScheduleGameTVRoom() {
  if (TitleManager* title = TitleOf(runtime())) title->waitingGameTVSceneLoad = true;
  Invoke("JoinGameTVRoom", kGameTVEntryDelay);
}

}  // namespace zt::title
