// Physics pieces of the stage: the ground's friction, set on its collider material and on
// its body's shared material so neither falls back to the default.
#pragma once

namespace zt::engine {
class GameObject;
}

namespace zt::match {

void SetGroundFriction(engine::GameObject& ground, float friction);

}  // namespace zt::match
