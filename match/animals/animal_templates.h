// Registers the animal templates of the catalogue with a runtime: "animal0".."animal99" as
// hanging animals (tag "TopAnimal", gravity off, collider off, so they stay where they are
// put until placement switches both on) and the chick "hiyoko" as a falling body.
#pragma once

#include <functional>

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "match/animals/animal_catalogue.h"

namespace zt::match {

inline constexpr const char* kTopAnimalTag = "TopAnimal";
inline constexpr const char* kHiyokoTag = "Hiyoko";
inline constexpr const char* kAnimalLayerName = "AnimalLayer";
// The physics layer of every animal. The tower probe uses this index as its ray length from
// x = -5, so it has to span the whole stage: 10 reaches x = 5.
inline constexpr int kAnimalLayer = 10;

// Runs on every object made from an animal or chick template, after its components are
// set up: where the match controller attaches AnimalController or HiyokoController.
using AnimalTemplateHook = std::function<void(engine::GameObject&, const AnimalEntry&)>;

// Registers one template per catalogue entry and keeps a copy of the catalogue with the
// runtime (RegisteredAnimalCatalogue) for the sizes, angles and scales the match reads
// before it creates an animal. Registering again replaces the templates.
void RegisterAnimalTemplates(engine::Runtime& runtime, const AnimalCatalogue& catalogue,
                             AnimalTemplateHook hook = {});

// Loads content/animals.json and registers it; false (after the loader's log line) when no
// animal could be loaded.
bool LoadAndRegisterAnimalTemplates(engine::Runtime& runtime, AnimalTemplateHook hook = {});

// The catalogue last registered with this runtime, or nullptr. A front end draws an animal's
// sprite (named after its template) from the entry's pieces and colours.
const AnimalCatalogue* RegisteredAnimalCatalogue(engine::Runtime& runtime);

}  // namespace zt::match
