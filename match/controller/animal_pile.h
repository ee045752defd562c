// The placed animals of a match, one independent copy on each client: placing a dropped
// animal, the pile's poses by placement index, whether it rests, applying the dropper's
// position fix, and freezing it at the end. Also the match log of every placement.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "match/remote_calls.h"

namespace zt::engine {
class Log;
class Rigidbody2D;
class Runtime;
}  // namespace zt::engine

namespace zt::match {

struct PlacedAnimal {
  engine::GameObject* object;
  engine::Rigidbody2D* body;
  int32_t index;  // placement index: the value of `score` when it was placed
};

class AnimalPile {
 public:
  std::vector<engine::ObjectRef> createdAnimals;
  std::vector<engine::Rigidbody2D*> createdAnimalsRigidBody2D;  // each valid while its object lives
  std::vector<int32_t> createdAnimalsOrder;
  // Match log: for every placement its animal number, x and z rotation in degrees.
  std::vector<int32_t> gameInfoAnimalNum;
  std::vector<float> gameInfoAnimalPos;
  std::vector<float> gameInfoAnimalRotation;

  // Places animal `number` as the placement with index `score`: a solid, falling body tagged
  // "Animal", marked as the main animal; every placed animal becomes dynamic again. Null
  // (and logged) when the template is missing.
  engine::GameObject* Place(engine::Runtime& rt, int32_t number, engine::Vec2 pos, float rotationZ, int32_t score);

  // The placed animals that still exist, in placement order, with their bodies.
  std::vector<PlacedAnimal> Placed() const;
  // Every placed animal's velocity is exactly zero (angular velocity is not looked at).
  bool AtRest() const;
  // x, y and z rotation of every placed animal, by placement index.
  AnimalPoseArrays CurrentPoses() const;
  // Puts every placed animal at the fix's pose, at rest, and no longer the main animal.
  void ApplyFix(const AnimalPoseArrays& fix, engine::Log& log);
  // The pile stays as it ended: frozen, asleep, out of the simulation.
  void FreezeAll();

  const std::optional<AnimalPoseArrays>& lastAppliedFix() const { return lastAppliedFix_; }
  int32_t appliedFixCount() const { return appliedFixCount_; }
  int32_t placementCount() const { return placementCount_; }

 private:
  std::optional<AnimalPoseArrays> lastAppliedFix_;
  int32_t appliedFixCount_ = 0;
  int32_t placementCount_ = 0;
};

// An animal object from its template, with its AnimalController.
engine::GameObject* InstantiateAnimal(engine::Runtime& rt, std::string_view templateName, engine::Vec2 pos,
                                      float rotation);
// Switches an animal's body and collider on or off together.
void SetAnimalPhysics(engine::GameObject& go, bool on);
// Stops a body where it is.
void StopBody(engine::Rigidbody2D& body);
// A rotation in degrees mapped to [0, 360).
float NormalizeDegrees(float degrees);

}  // namespace zt::match
