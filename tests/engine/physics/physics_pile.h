// A pile of animal-like bodies for the regression hash and the benchmark: a ground 8 wide
// (with walls when asked, so that a big pile stays on it) and `count` bodies of one to
// three convex pieces (boxes and triangles 0.5 to 2 across), dropped from staggered
// heights. The same seed builds the same pile.
#pragma once

#include <vector>

#include "engine/physics/box_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace zt::engine::physics_test {

inline std::vector<Rigidbody2D*> BuildPile(Runtime& rt, int count, uint64_t seed, bool walls = false) {
  GameObject& ground = rt.CreateObject("dai");
  ground.transform().SetPosition({0.0f, -0.5f});
  ground.AddComponent<BoxCollider2D>(Vec2{8.0f, 1.0f});
  for (float side : {-1.0f, 1.0f}) {
    if (!walls) break;
    GameObject& wall = rt.CreateObject("wall");
    wall.transform().SetPosition({side * 4.5f, 10.0f});
    wall.AddComponent<BoxCollider2D>(Vec2{1.0f, 22.0f});
  }

  Random random(seed);
  std::vector<Rigidbody2D*> bodies;
  for (int i = 0; i < count; ++i) {
    GameObject& animal = rt.CreateObject("animal" + std::to_string(i));
    animal.transform().SetPosition({random.Range(-2.0f, 2.0f), 1.5f + 1.2f * static_cast<float>(i)});
    animal.transform().SetRotation(random.Range(0.0f, 360.0f));
    bodies.push_back(animal.AddComponent<Rigidbody2D>());
    std::vector<PolygonCollider2D::Piece> pieces;
    const int pieceCount = random.Range(1, 4);
    for (int p = 0; p < pieceCount; ++p) {
      const float w = random.Range(0.25f, 1.0f), h = random.Range(0.25f, 1.0f);
      const float x = 0.4f * static_cast<float>(p);
      if (random.Range(0, 2) == 0) {
        pieces.push_back({{x - w, -h}, {x + w, -h}, {x + w, h}, {x - w, h}});
      } else {
        pieces.push_back({{x - w, -h}, {x + w, -h}, {x, h}});
      }
    }
    animal.AddComponent<PolygonCollider2D>()->SetPieces(pieces);
  }
  return bodies;
}

}  // namespace zt::engine::physics_test
