// The daily challenge list: seven rows, each pressable once its task is done, greyed out
// before that, and marked as collected after its coins were taken.
#pragma once

#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace zt::engine {
class Button;
class Label;
class ScrollList;
}  // namespace zt::engine

namespace zt::economy {

enum class ChallengeCellStatus : int { NotEnabledToGet = 0, EnableToGet = 1, AlreadyGot = 2 };

class DailyChallengeCell final : public engine::Component {
 public:
  engine::Button* button = nullptr;
  engine::ObjectRef overlay;
  engine::Label* subText = nullptr;
  engine::Color normalColor{1.0f, 0.73333335f, 0.0f, 1.0f};
  engine::Color grayColor{0.7176471f, 0.7176471f, 0.7176471f, 1.0f};
  ChallengeCellStatus status = ChallengeCellStatus::NotEnabledToGet;

  void ChangeButtonStatus(ChallengeCellStatus newStatus);
};

class DailyChallengeView final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "DailyChallengeView";
  static constexpr float kAdjustScrollDelay = 0.4f;

  std::vector<DailyChallengeCell*> cells;
  engine::ScrollList* scroll = nullptr;

  void Show();
  void UpdateCellStatus();
  void CellGetButtonPressed(int buttonNumber);
  void AdjustScroll();
  void Close();
};

// Builds the view (closed) on the economy canvas.
DailyChallengeView& BuildDailyChallengeView(engine::Runtime& rt);
// The title's badge on its daily challenge button: shown while a reward waits.
void DecideBadgeShow(engine::Runtime& rt);
inline constexpr std::string_view kDailyChallengeBadge = "DailyChallengeBadge";
// Whether the daily views may open: no required update and a season this build knows.
bool DailyViewsMayOpen(engine::Runtime& rt);
// Opens a pop-up at the tablet or phone scale.
void OpenPopUp(engine::GameObject& view);

}  // namespace zt::economy
