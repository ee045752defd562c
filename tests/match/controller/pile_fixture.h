// A bare world for the pile's parts: a runtime with the animal templates and a ground, no
// match, no room. Animals are placed through AnimalPile as the match places them.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/physics/box_collider2d.h"
#include "engine/runtime.h"
#include "match/animals/animal_templates.h"
#include "match/controller/animal_pile.h"

namespace zt::match::testing {

class PileWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RuntimeOptions o;
    o.name = "pile";
    rt = std::make_unique<engine::Runtime>(o);
    rt->log().SetSink({});
    ASSERT_TRUE(LoadAndRegisterAnimalTemplates(*rt)) << "the animal catalogue did not load";
    engine::GameObject& ground = rt->CreateObject("ground");
    ground.transform().SetPosition({0.0f, -1.0f});
    ground.AddComponent<engine::BoxCollider2D>(engine::Vec2{16.0f, 1.0f});
  }

  // Places animal `number` at x on top of the ground as the next placement.
  engine::GameObject* PlaceNext(int32_t number, float x, float rotation = 0.0f) {
    return pile.Place(*rt, number, {x, 0.5f}, rotation, static_cast<int32_t>(pile.createdAnimals.size()));
  }

  std::unique_ptr<engine::Runtime> rt;
  AnimalPile pile;
};

}  // namespace zt::match::testing
