// The record-history screen of the title: each rated season's and past event's local record
// with a ranking button that slides that board's leaderboard in (record mode), and the grand
// total. The texts are written once when the title loads; a restore reloads the title.
#pragma once

#include <string_view>

#include "core/config/game_mode.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::backend {
class PlayfabLeaderboardManager;
}

namespace zt::title {

class RecordHistoryDirector final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "RecordHistoryObjects";
  static constexpr float kSlide = 800.0f;
  static constexpr float kSlideSeconds = 0.2f;
  static constexpr float kScrollbarAgain = 0.15f;
  static constexpr int kVisibleEntries = 5;

  engine::ObjectRef backPanel, contentObjects, scrollbar, xWEventTitleText, totalText0;
  engine::ObjectRef leaderboardContents;  // the board's panel, shown only while slid in
  backend::PlayfabLeaderboardManager* leaderboard = nullptr;
  bool isRankingView = false;

  void Start() override;
  void ShowRecordViewButtonPressed();
  void RankingButtonPressed(core::GameEventMode view);
  void BackRecordMenu();
  void PressBackgroudPanel();
  void CloseButtonPressed();
  // Shows the entries of the list's current page.
  void LayOutEntries();

 private:
  void FillTexts();
  void LightHaptic();
};

// Builds the screen under the title's canvas, closed.
RecordHistoryDirector& BuildRecordHistory(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::title
