// Building and opening the friend-room menu of the title scene: the pop-up "FriendObjects"
// with FriendMatchInfo, and the scene object "FriendRoomEntry" that its join button and the
// room links enter through.
#pragma once

namespace zt::engine {
class Runtime;
class Transform;
}  // namespace zt::engine

namespace zt::title {

// Adds the closed menu to `canvas`; build it after the rest of the screen so it lies on top.
void BuildFriendMenu(engine::Runtime& runtime, engine::Transform& canvas);

// FriendButtonPressed: opens the menu (scale 0.8 on tablets, 1 elsewhere, in 0.25 s) and
// prepares its history buttons. False when the scene has no menu.
bool OpenFriendMenu(engine::Runtime& runtime);
// The Android back key: closes the menu when it is open; true when it did.
bool CloseFriendMenuIfOpen(engine::Runtime& runtime);

}  // namespace zt::title
