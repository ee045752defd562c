// Links that arrive while the game scene is open, and a partner tournament's result. A link
// during a running match is ignored; after the match (or before it starts) a partner or
// room link sets up the next friend match, and any link of the game's presses the results
// screen's retry 0.2 s later. The tournament's winner reports the result to the partner.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "platform/deep_links.h"

namespace zt::engine {
class Runtime;
}

namespace zt::title {

class GameTVManager final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "GameTVManager";
  static constexpr float kRetryDelay = 0.2f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LinkActivated(const std::string& link);
  // The local player won a partner-tournament match.
  void CallWinnerSendGameResult();

 private:
  platform::DeepLinks::HandlerId handler_ = 0;
};

// The GET of a partner-tournament result to the partner service's "/api/match/result" with
// the match, room and winner identifiers and the "Partner-Token" header. Sent once; its
// answer is only logged. False when nothing was sent: no address, an address the token may
// not go to in the clear (plain http beyond this machine), no valid token, no HTTP.
bool SendPartnerResult(engine::Runtime& runtime);

// The partner report as the match's game-over sequence calls it, and GameTVManager in every
// game scene; once per runtime.
void InstallPartnerTournament(engine::Runtime& runtime);

}  // namespace zt::title
