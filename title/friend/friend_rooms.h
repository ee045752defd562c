// Everything of the friend rooms that a runtime carries across scenes: the friend menu and
// link handler of every title scene, the link handler of every game scene and the partner
// report at game over. Call once, after the scenes are registered.
#pragma once

namespace zt::engine {
class Runtime;
}

namespace zt::title {

void InstallFriendRooms(engine::Runtime& runtime);

}  // namespace zt::title
