// The title's ways into the leaderboards: the ranking button opens the season board, the
// event menu's ranking button the event board, the record button the record history, and
// the consent dialog waits for the profile editor's name change.
#pragma once

namespace zt::engine {
class GameObject;
class Runtime;
}

namespace zt::title {

// Builds the boards, the record history and the consent dialog on `canvas` (in screen
// pixels) and binds the title's buttons to them.
void BuildTitleBoards(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::title
