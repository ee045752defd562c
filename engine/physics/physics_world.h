// The runtime's 2D physics world.
#pragma once

namespace zt::engine {

class Runtime;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Runtime& runtime) : runtime_(runtime) {}
  void Step(float dt);

 private:
  Runtime& runtime_;
};

}  // namespace zt::engine
