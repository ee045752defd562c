#include "match/animals/animal_templates.h"

#include <memory>

#include "engine/physics/physics_material2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/sprite_renderer.h"

namespace zt::match {

namespace {

using engine::GameObject;

// The catalogue as kept in the runtime's services; a type of its own so that no other
// AnimalCatalogue a caller registers there is mistaken for it.
struct RegisteredCatalogue {
  std::shared_ptr<const AnimalCatalogue> catalogue;
};

void BuildAnimal(GameObject& go, const AnimalEntry& entry, const AnimalTemplateHook& hook) {
  const bool hangs = entry.number >= 0;
  go.SetTag(hangs ? kTopAnimalTag : kHiyokoTag);
  go.SetLayer(kAnimalLayer);
  go.transform().SetLocalScale({entry.scale, entry.scale});

  // The picture of this name is the catalogue's pieces in its body and accent colours (see
  // RegisteredAnimalCatalogue); the sprite's own colour stays a neutral tint for the game.
  auto* sprite = go.AddComponent<engine::SpriteRenderer>();
  sprite->sprite = entry.templateName;
  sprite->size = entry.spriteExtents * 2.0f;

  auto* body = go.AddComponent<engine::Rigidbody2D>();
  body->SetSharedMaterial(engine::PhysicsMaterial2D{entry.friction, entry.bounciness});

  auto* collider = go.AddComponent<engine::PolygonCollider2D>();
  collider->SetDensity(entry.density);
  std::vector<engine::PolygonCollider2D::Piece> pieces;
  pieces.reserve(entry.pieces.size());
  for (const AnimalPiece& piece : entry.pieces) pieces.push_back(piece.points);
  collider->SetPieces(pieces);

  if (hangs) {
    body->SetGravityScale(0.0f);
    collider->SetEnabled(false);
  }
  if (hook) hook(go, entry);
}

}  // namespace

void RegisterAnimalTemplates(engine::Runtime& runtime, const AnimalCatalogue& catalogue, AnimalTemplateHook hook) {
  auto kept = std::make_shared<const AnimalCatalogue>(catalogue);
  auto sharedHook = std::make_shared<const AnimalTemplateHook>(std::move(hook));
  for (const AnimalEntry& entry : kept->entries()) {
    // The builder holds the catalogue, so the entry outlives a later registration.
    runtime.RegisterTemplate(entry.templateName, [kept, sharedHook, e = &entry](GameObject& go) {
      BuildAnimal(go, *e, *sharedHook);
    });
  }
  runtime.services().Set(std::make_shared<RegisteredCatalogue>(RegisteredCatalogue{std::move(kept)}));
}

bool LoadAndRegisterAnimalTemplates(engine::Runtime& runtime, AnimalTemplateHook hook) {
  const AnimalCatalogue catalogue = AnimalCatalogue::LoadDefault(runtime.log());
  if (catalogue.empty()) return false;
  RegisterAnimalTemplates(runtime, catalogue, std::move(hook));
  return true;
}

const AnimalCatalogue* RegisteredAnimalCatalogue(engine::Runtime& runtime) {
  const auto* registered = runtime.services().Get<RegisteredCatalogue>();
  return registered ? registered->catalogue.get() : nullptr;
}

}  // namespace zt::match
