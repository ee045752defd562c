/*
 * Takes links while the title scene is open and passes them to the friend entry. A parsed link
 * either stores partner values and schedules the partner room, or stores a keyword and schedules
 * the join. The handler is set in Start and removed in OnDestroy.
 */
#include "title/links/title_link_handler.h"

#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "engine/ui/input_field.h"
#include "title/friend/friend_keyword.h"
#include "title/friend/friend_menu_names.h"
#include "title/friend/friend_room_entry.h"
#include "title/links/friend_link.h"
#include "title/links/link_inbox.h"
#include "title/links/link_settings.h"
#include "title/links/partner_values.h"

namespace zt::title {

namespace keys = core::keys;

void TitleLinkHandler::Start() {
  // The lambda captures this component, so the id is kept for OnDestroy to remove it before the
  // object goes away.
  handler_ = DeepLinksOf(runtime()).SetHandler([this](const std::string& link) { Instance_LinkActivated(link); });
}

void TitleLinkHandler::OnDestroy() { DeepLinksOf(runtime()).RemoveHandler(handler_); }

void TitleLinkHandler::Instance_LinkActivated(const std::string& link) {
  engine::Runtime& rt = runtime();
  // Both kinds of room are entered through this object, so without it the link is dropped before
  // parsing and nothing is stored.
  FriendRoomEntry* entry = FriendRoomEntry::Find(rt);
  if (!entry) {
    rt.log().Debug("links: the title has no friend entry");
    return;
  }
  const ParsedLink parsed = ParseLink(link, LinkSettingsOf(rt));
  if (const auto* refused = std::get_if<RefusedLink>(&parsed)) {
    LogRefusedLink(rt, *refused);
  } else if (const auto* partner = std::get_if<PartnerLink>(&parsed)) {
    if (TakePartnerValues(rt, *partner)) entry->ScheduleGameTVRoom();
  } else if (const auto* room = std::get_if<RoomLink>(&parsed)) {
    // The field shows the keyword either way, with its message when it cannot be used.
    if (engine::GameObject* go = rt.FindIncludingInactive(friend_menu::kRoomInputField))
      if (auto* field = go->GetComponent<engine::InputField>()) field->SetText(room->keyword);
    const std::string prefix = keys::Read(core::StoresOf(rt), keys::FriendRoomConnectPrefix);
    // A failed check leaves the stored room as it was; only the input field has changed.
    if (CheckKeyword(room->keyword, prefix, false) != KeywordProblem::None) {
      rt.log().Info("links: a room link's keyword cannot name a room");
      return;
    }
    platform::Stores& stores = core::StoresOf(rt);
    // The delayed call below carries no keyword, so the room is stored and saved before it is
    // scheduled.
    keys::Write(stores, keys::roomword, room->keyword);
    keys::Write(stores, keys::roomname, room->keyword);
    stores.obscured->Save();
    entry->Invoke("JoinFriendRoomWithWord", kRoomJoinDelay);
  } else {
    rt.log().Debug("links: not a link of the game's");
  }
}

}  // namespace zt::title
