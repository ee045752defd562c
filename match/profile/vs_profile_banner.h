// The "VS" banner of one player at the start of a match: name, rating, record line and the
// player's icon animal. The scene builds it with BuildVSProfileBanner; the front end draws
// its labels and images like any other.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::engine {
class Runtime;
}

namespace zt::match {

// One icon image per profile animal number (0 to 20).
inline constexpr int kProfileIconCount = 21;

class VSProfileBanner final : public engine::Component {
 public:
  engine::ObjectRef nameText, rateText, senrekiText;
  std::vector<engine::ObjectRef> iconAnimalObjects;
  engine::ObjectRef collaborationIcon;  // never shown
  engine::ObjectRef badgeRow;           // the player's favourite badges, below the banner

  // A negative `iconNumber` leaves the icons as they are; past the end shows the first.
  void SetBanner(std::string_view namestring, std::string_view ratestring, std::string_view senrekiString,
                 int32_t iconNumber);
  // The badges as published in the player property "badges" ("2,-1,4").
  void ShowBadges(std::string_view badgesText);
};

// The banner's labels and icons as children of `banner`, which gets the component; a banner
// picture wider than the screen is scaled down to fit.
VSProfileBanner& BuildVSProfileBanner(engine::Runtime& rt, engine::GameObject& banner);

}  // namespace zt::match
