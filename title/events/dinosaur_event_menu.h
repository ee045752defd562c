// The current event on the title screen: one open button carrying the end date, shown from
// the stored event state at start and again from fresh title data, and the event menu it
// opens (the event match, the event friend room, the event leaderboard). Whether an entry
// may still start is the entry checks' business.
#pragma once

#include <string_view>

#include "engine/runtime.h"

namespace zt::title {
struct TitleSceneBuild;
}

namespace zt::title::events {

inline constexpr std::string_view kEventButton = "DinosaurEventButton";
inline constexpr std::string_view kEventEndDateText = "EventEndDateText";
inline constexpr std::string_view kEventMenu = "DinosaurEventMenu";
inline constexpr std::string_view kEventFriendEntry = "EventFriendEntry";  // keyword and button
inline constexpr std::string_view kEventWordField = "EventFriendWordInputField";
inline constexpr std::string_view kEventStartButton = "EventStartButton";
inline constexpr std::string_view kEventFriendButton = "EventFriendButton";
inline constexpr std::string_view kEventRankingButton = "EventRankingButton";
inline constexpr std::string_view kEventMenuCloseButton = "EventMenuCloseButton";

// The button from the previous launch's title data: inside the period and not switched off.
bool EventButtonShownAtStart(bool isEventModePeriodDinosaur, bool eventEnd7);

// The open button from the stored state, with the stored end date.
void ButtonFromStoredState(engine::Runtime& rt);
// The open button from fresh title data; the date only when one is stored.
void ButtonFromServer(engine::Runtime& rt, bool isEventModeEnable);

// On tablets smaller; the keyword field takes the last event friend keyword.
void ShowMenu(engine::Runtime& rt);
void CloseMenu(engine::Runtime& rt);

// The open button on the title screen and the menu in the pop-up layer.
void BuildEventButton(TitleSceneBuild& b);
void BuildEventMenu(TitleSceneBuild& b);

}  // namespace zt::title::events
