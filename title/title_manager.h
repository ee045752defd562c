// The title scene's controller. So far it shows the player's name and rating and enters a
// rated match; the start-up steps, gates and the other menus come with the title screen.
#pragma once

#include "engine/component.h"
#include "title/entries/entry_checks.h"

namespace zt::title {

class TitleManager final : public engine::Component {
 public:
  bool waitingGameStart = true;
  float playButtonWaitingTime = 0.3f;  // seconds
  bool waitingGameTVSceneLoad = false;

  void Start() override;
  // The play button: a rated match.
  void ToGameScene();

  // For every entry of the title's menus: the checks with their alerts, true when the
  // entry may go on; then the play button's transition to the game scene.
  bool CheckEntry(EntryKind kind) { return RunEntryChecks(runtime(), kind, gate()); }
  void GoToGameScene();

 private:
  TitleEntryGate gate() const { return {waitingGameStart, waitingGameTVSceneLoad}; }
};

// Registers "TitleScene" (and the empty boot scene "BootScene" that loads it) on a runtime.
void RegisterTitleScene(engine::Runtime& runtime);

}  // namespace zt::title
