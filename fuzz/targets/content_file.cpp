// The animal catalogue file (content/animals.json) as the game reads it: every entry the
// reader keeps must become a template whose object the physics engine takes, released and
// falling onto a ground, without a fault; a bad entry is only ever skipped.
#include <string_view>

#include "engine/physics/box_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "fuzz/support/fuzz_target.h"
#include "match/animals/animal_catalogue.h"
#include "match/animals/animal_templates.h"

ZT_FUZZ_TARGET(content_file) {
  zt::engine::Runtime runtime;
  runtime.log().SetSink({});
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zt::match::AnimalCatalogue catalogue = zt::match::AnimalCatalogue::LoadFromString(text, runtime.log());
  if (catalogue.empty()) return;
  for (const zt::match::AnimalEntry& e : catalogue.entries()) {
    ZT_FUZZ_CHECK(!e.pieces.empty());
    ZT_FUZZ_CHECK(e.scale > 0.0f && e.density > 0.0f);
  }
  zt::match::RegisterAnimalTemplates(runtime, catalogue);
  zt::engine::GameObject& ground = runtime.CreateObject("dai");
  ground.transform().SetPosition({0.0f, -0.5f});
  ground.AddComponent<zt::engine::BoxCollider2D>(zt::engine::Vec2{8.0f, 1.0f});
  float x = -3.0f;
  for (const zt::match::AnimalEntry& e : catalogue.entries()) {
    zt::engine::GameObject* go = runtime.Instantiate(e.templateName, {x, 3.0f}, 30.0f);
    ZT_FUZZ_CHECK(go != nullptr);
    if (auto* body = go->GetComponent<zt::engine::Rigidbody2D>()) body->SetGravityScale(1.0f);
    if (auto* collider = go->GetComponent<zt::engine::PolygonCollider2D>()) collider->SetEnabled(true);
    x += 1.5f;
  }
  for (int i = 0; i < 10; ++i) runtime.Tick(0.02f);
}
