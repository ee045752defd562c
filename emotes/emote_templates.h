// The emote content: a template for each emote animal and side, found by its asset address,
// and the burst image templates of each emote kind and side. The animal is drawn as the
// player's icon animal; each carries its show animation, each burst image its sound.
#pragma once

#include <string>

#include "emotes/emote_tables.h"

namespace zt::engine {
class Runtime;
}

namespace zt::emotes {

// Where the emote animals stand inside their side's container.
inline constexpr engine::Vec2 kEmoteAnimalPlace{-330.0f, -560.0f};

// Registers every emote template on the runtime once.
void RegisterEmoteTemplates(engine::Runtime& runtime);

// The burst image template of an emote kind (2 heart, 3 water, 4 fire, else GOOD) and side.
std::string BurstTemplate(int32_t prefabNumber, bool me);

}  // namespace zt::emotes
