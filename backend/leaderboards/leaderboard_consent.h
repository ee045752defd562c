// The leaderboard consent dialog that iPhone and iPad players see before their scores are
// used: yes stores the consent for good (statistics are posted from then on and the own row
// is marked), no only closes. Already consenting players never see it.
#pragma once

#include <string_view>

#include "engine/component.h"

namespace zt::engine {
class GameObject;
class Runtime;
}

namespace zt::backend {

class LeaderBoardConsent final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "LeaderboardConsentObjects";

  void Show();
  void ConsentOKButtonPressed();
  void ConsentNoButtonPressed();
};

// Builds the dialog under `canvas`, closed.
LeaderBoardConsent& BuildLeaderboardConsent(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::backend
