// The title's ways into a friend match: the friend room from the menu's join button or a
// room link, the event friend room from the event menu, and a partner tournament's room
// from its link. Each runs the title's entry checks in its friend form (no exemption from
// the network check), refuses a keyword the room service could never search with, and
// hands the match to the game scene through QZMrxConfig and the stores.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "title/entries/entry_checks.h"

namespace zt::engine {
class Runtime;
}

namespace zt::title {

enum class FriendEntryOutcome {
  Entered,  // the game scene is loading
  Ignored,  // the scene has no title to enter from
  Refused,  // the checks or the keyword stopped it (an alert says why, unless refused silently)
};

class FriendRoomEntry final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "FriendRoomEntry";
  static constexpr float kGameTVEntryDelay = 0.4f;  // seconds from a partner link to its entry

  void Awake() override;

  // The keyword is the text of the title's keyword field "RoomInputField".
  FriendEntryOutcome JoinFriendRoomWithWord();
  // The event menu's own field text; no history, and "WordEventFriend" keeps the keyword.
  FriendEntryOutcome JoinFriendRoomEventModeWithWord(std::string_view fieldText);
  // The room of the partner-tournament values in QZMrxConfig.
  FriendEntryOutcome JoinGameTVRoom();
  // A partner link arrived: the title's entries wait (TitleManager.waitingGameTVSceneLoad),
  // and JoinGameTVRoom runs kGameTVEntryDelay later.
  void ScheduleGameTVRoom();

  // The title scene's entry component, or nullptr outside the title.
  static FriendRoomEntry* Find(engine::Runtime& runtime);

 private:
  FriendEntryOutcome Enter(EntryKind kind, const std::string& keyword);
};

// The text of the title's keyword field, or "" when the scene has none.
std::string RoomInputFieldText(engine::Runtime& runtime);

}  // namespace zt::title
