// Names of the friend menu's scene objects: what the menu's code, the links and the tests
// find them by.
#pragma once

#include <array>
#include <string_view>

namespace zt::title::friend_menu {

inline constexpr std::string_view kFriendButton = "FriendButton";  // on the title, opens the menu
inline constexpr std::string_view kFriendObjects = "FriendObjects";  // the pop-up, FriendMatchInfo on it
inline constexpr std::string_view kBackground = "FriendBackground";
inline constexpr std::string_view kContents = "FriendContents";
inline constexpr std::string_view kTitleText = "FriendTitleText";
inline constexpr std::string_view kExplainText = "FriendExplainText";
inline constexpr std::string_view kRoomInputField = "RoomInputField";
inline constexpr std::string_view kRoomInputText = "RoomInputText";
inline constexpr std::string_view kKeywordMessageText = "KeywordMessageText";
inline constexpr std::array<std::string_view, 3> kHistoryButtons = {"HistoryButton1", "HistoryButton2", "HistoryButton3"};
inline constexpr std::array<std::string_view, 3> kHistoryButtonTexts = {"HistoryButtonText1", "HistoryButtonText2",
                                                                        "HistoryButtonText3"};
inline constexpr std::string_view kJoinButton = "FriendJoinButton";
inline constexpr std::string_view kRoomTweetButton = "RoomTweetButton";
inline constexpr std::string_view kShareLinkText = "ShareLinkText";
inline constexpr std::string_view kCloseButton = "FriendCloseButton";

}  // namespace zt::title::friend_menu
