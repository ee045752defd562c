#include "engine/physics/physics_world.h"

namespace zt::engine {

void PhysicsWorld::Step(float) { (void)runtime_; }

}  // namespace zt::engine
