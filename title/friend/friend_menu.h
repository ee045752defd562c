// The friend rooms of the title scene: the friend button, the pop-up "FriendObjects" with
// FriendMatchInfo, the scene object "FriendRoomEntry" that its join button and the room
// links enter through, and the title's link handler.
#pragma once

namespace zt::engine {
class Runtime;
class Transform;
}  // namespace zt::engine

namespace zt::title {

// Adds them to the title's `canvas`, the menu closed: after the title's own buttons, so the
// menu lies over them, and before the shared alert, which must lie over the menu.
void AddFriendRooms(engine::Runtime& runtime, engine::Transform& canvas);

// FriendButtonPressed: opens the menu (scale 0.8 on tablets, 1 elsewhere, in 0.25 s) and
// prepares its history buttons. False when the scene has no menu.
bool OpenFriendMenu(engine::Runtime& runtime);
// The Android back key: closes the menu when it is open; true when it did.
bool CloseFriendMenuIfOpen(engine::Runtime& runtime);

}  // namespace zt::title
