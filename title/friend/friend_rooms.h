// What the friend rooms add to a runtime beyond the title scene's own (AddFriendRooms): the
// link handler of every game scene and the partner report at game over. Call once.
#pragma once

namespace zt::engine {
class Runtime;
}

namespace zt::title {

void InstallFriendRooms(engine::Runtime& runtime);

}  // namespace zt::title
