// The game scene ("GameScene") as engine data: the stage, the interface of the match (labels,
// buttons, panels, notices), the effects and sounds, "PhotonManager" and "AnimalGenerator",
// so that a whole match runs headless and every object the match finds is there by name.
#pragma once

namespace zt::engine {
class Runtime;
}

namespace zt::match {

// Registers the scene builder under "GameScene".
void RegisterGameScene(engine::Runtime& runtime);
// Builds the scene's objects into the scene being loaded (what the registered builder does).
void BuildGameScene(engine::Runtime& runtime);

}  // namespace zt::match
