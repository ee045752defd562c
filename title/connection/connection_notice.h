// What the title says of the game backend while it cannot be reached: a spinner while the
// login has waited a moment for its answer, and a small notice with a retry once the login
// failed. Both go when the login succeeds; the title stays playable meanwhile.
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ui/event.h"

namespace zt::title {

struct TitleSceneBuild;

class ConnectionNotice final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "ConnectionNotice";
  static constexpr std::string_view kSpinner = "ConnectionSpinner";
  static constexpr std::string_view kOffline = "OfflineNotice";
  static constexpr std::string_view kRetryButton = "OfflineRetryButton";
  // A login answered within this long shows no spinner at all.
  static constexpr float kSpinnerDelay = 1.0f;
  static constexpr float kSpinDegreesPerSecond = 300.0f;

  engine::ObjectRef spinner, spinnerMark, offline;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The notice's retry: logs in again, the spinner standing in for the notice meanwhile.
  void Retry();

  bool offlineShown() const;
  bool spinnerShown() const;

 private:
  float waited_ = 0.0f;
  bool failed_ = false;
  engine::ListenerId failedListener_ = 0;
};

// The spinner and the notice under the header, both hidden.
void BuildConnectionNotice(TitleSceneBuild& build);

}  // namespace zt::title
