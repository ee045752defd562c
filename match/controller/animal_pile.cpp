/*
 * Keeps one client's stack of dropped animals, from placement to the final freeze. Place appends
 * each new animal to parallel lists, and Placed turns these into the live objects that the rest
 * check, pose copy, correction and freeze work on. Poses travel by placement index: CurrentPoses
 * fills its arrays by it and ApplyFix reads them by it, so the clients must pass matching scores
 * to Place for a fix to reach the right animals.
 */
#include "match/controller/animal_pile.h"

#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "match/animal_controller.h"
#include "match/animals/animal_draw.h"
#include "match/animals/animal_templates.h"
#include "match/match_tags.h"

namespace zt::match {

engine::GameObject* InstantiateAnimal(engine::Runtime& rt, std::string_view templateName, engine::Vec2 pos,
                                      float rotation) {
  engine::GameObject* go = rt.Instantiate(templateName, pos, rotation);
  // A template hook may already have attached the controller, so it is added only when absent.
  if (go && !go->GetComponent<AnimalController>()) go->AddComponent<AnimalController>();
  return go;
}

void SetAnimalPhysics(engine::GameObject& go, bool on) {
  if (auto* body = go.GetComponent<engine::Rigidbody2D>()) body->SetSimulated(on);
  if (auto* collider = go.GetComponent<engine::Collider2D>()) collider->SetEnabled(on);
}

void StopBody(engine::Rigidbody2D& body) {
  body.SetVelocity({0.0f, 0.0f});
  body.SetAngularVelocity(0.0f);
}

float NormalizeDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign, so -90 is still -90 here and becomes 270.
  if (d < 0.0f) d += 360.0f;
  // A tiny negative such as -0.000001 rounds to exactly 360 when 360 is added, and must end as 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

engine::GameObject* AnimalPile::Place(engine::Runtime& rt, int32_t number, engine::Vec2 pos, float rotationZ,
                                      int32_t score) {
  engine::GameObject* go = InstantiateAnimal(rt, AnimalTemplateName(number), pos, rotationZ);
  if (go) {
    go->SetTag(std::string(tags::kAnimal));
    go->SetLayer(kAnimalLayer);
    SetAnimalPhysics(*go, true);
    // The template hangs the animal with gravity off; without this it would not fall.
    if (auto* body = go->GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(1.0f);
    for (engine::GameObject* placed : rt.FindGameObjectsWithTag(tags::kAnimal))
      if (auto* body = placed->GetComponent<engine::Rigidbody2D>()) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    createdAnimals.push_back(go->weak());
    createdAnimalsOrder.push_back(score);
    createdAnimalsRigidBody2D.push_back(go->GetComponent<engine::Rigidbody2D>());
    // Only the freshly placed animal gives haptics.
    if (auto* controller = go->GetComponent<AnimalController>()) controller->isMainAnimal = true;
  } else {
    rt.log().Error("AnimalGenerator: no template for animal " + std::to_string(number));
  }
  // The log also records a placement whose template was missing, so it can be longer than
  // createdAnimals.
  gameInfoAnimalNum.push_back(number);
  gameInfoAnimalPos.push_back(pos.x);
  gameInfoAnimalRotation.push_back(rotationZ);
  ++placementCount_;
  return go;
}

std::vector<PlacedAnimal> AnimalPile::Placed() const {
  std::vector<PlacedAnimal> out;
  out.reserve(createdAnimals.size());
  for (size_t i = 0; i < createdAnimals.size(); ++i) {
    auto go = createdAnimals[i].lock();
    // Entries of destroyed objects stay in the lists and are passed over here, so the positions of
    // the others do not shift.
    if (!go || go->destroyed()) continue;
    auto* body = go->GetComponent<engine::Rigidbody2D>();
    if (!body) continue;
    out.push_back({go.get(), body, i < createdAnimalsOrder.size() ? createdAnimalsOrder[i] : static_cast<int32_t>(i)});
  }
  return out;
}

bool AnimalPile::AtRest() const {
  for (const PlacedAnimal& p : Placed()) {
    const engine::Vec2 v = p.body->velocity();
    if (v.x != 0.0f || v.y != 0.0f) return false;
  }
  return true;
}

AnimalPoseArrays AnimalPile::CurrentPoses() const {
  const auto placed = Placed();
  AnimalPoseArrays out;
  out.animalNum.resize(placed.size());
  out.posX.resize(placed.size());
  out.posY.resize(placed.size());
  out.rotationZ.resize(placed.size());
  for (const PlacedAnimal& p : placed) {
    const auto i = static_cast<size_t>(p.index);
    // Keeps writes inside arrays sized by the live count; a negative index turns into a huge
    // size_t and is skipped as well.
    if (i >= placed.size()) continue;
    const engine::Vec2 pos = p.object->transform().position();
    // Holds the placement index, not the animal number given to Place.
    out.animalNum[i] = p.index;
    out.posX[i] = pos.x;
    out.posY[i] = pos.y;
    out.rotationZ[i] = NormalizeDegrees(p.object->transform().rotation());
  }
  return out;
}

// A count mismatch is only logged, and animals whose index has an entry are still moved. The
// length of posX alone decides this, so posY and rotationZ must be as long.
void AnimalPile::ApplyFix(const AnimalPoseArrays& fix, engine::Log& log) {
  const auto placed = Placed();
  if (placed.size() != fix.posX.size())
    log.Warning("AnimalGenerator: the fix names " + std::to_string(fix.posX.size()) + " animals, this pile has " +
                std::to_string(placed.size()));
  for (const PlacedAnimal& p : placed) {
    const auto i = static_cast<size_t>(p.index);
    if (i >= fix.posX.size()) continue;
    StopBody(*p.body);
    p.body->SetPosition({fix.posX[i], fix.posY[i]});
    p.body->SetRotation(fix.rotationZ[i]);
    if (auto* controller = p.object->GetComponent<AnimalController>()) controller->isMainAnimal = false;
  }
  // Once more for all: setting one pose may have woken a neighbour.
  for (const PlacedAnimal& p : placed) StopBody(*p.body);
  lastAppliedFix_ = fix;
  ++appliedFixCount_;
}

void AnimalPile::FreezeAll() {
  for (const PlacedAnimal& p : Placed()) {
    // Velocities are cleared first, since a kinematic body keeps moving with the one it has.
    StopBody(*p.body);
    p.body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    p.body->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
    p.body->Sleep();
    p.body->SetSimulated(false);
  }
}

}  // namespace zt::match
