// The profile icons ("icon0" to "icon20") as the front end draws them: the icon animal's
// own silhouette from the match's animal catalogue, in its match colours, on a round
// badge, so a player's icon on the banners looks like the animal on the stage.
#pragma once

#include <optional>
#include <string_view>

#include "engine/math.h"
#include "match/animals/animal_catalogue.h"

namespace zt::app {

// The silhouette of the icon animal a picture name shows, or empty for a name that is not
// an icon ("icon" followed by 0 to 20, or one of the icon images' asset addresses).
std::string_view IconAnimalSilhouette(std::string_view sprite);

// The first catalogue animal drawn with that silhouette, or nullptr.
const match::AnimalEntry* FindIconAnimal(const match::AnimalCatalogue& animals, std::string_view sprite);

// The badge behind an icon animal.
inline constexpr engine::Color kIconBadgeColor = engine::Color::FromBytes(255, 250, 236);

}  // namespace zt::app
