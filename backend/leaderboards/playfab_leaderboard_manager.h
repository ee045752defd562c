// One leaderboard panel: its modes and mode buttons, the request to the backend for the top
// of the board or the page around the player, and the list of cells it fills from the answer
// (rank, value, name, icon; the player's own row marked, or anonymised without consent).
// An answer to a request that a newer one replaced is dropped, so two loads never mix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend/leaderboards/leaderboard_names.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace zt::backend {

struct LeaderboardInfo {
  std::string displayname;
  int32_t value = 0;
  int32_t pos = 0;  // zero-based
  int32_t icon = 0;
  std::string playfabid;
};

class PlayfabLeaderboardManager final : public engine::Component {
 public:
  static constexpr std::string_view kCellTemplate = "PlayfabCell";
  static constexpr std::string_view kCellTag = "RankingCell";
  static constexpr int kTopCount = 100;
  static constexpr int kAroundCount = 13;
  static constexpr int kVisibleRows = 9;
  static constexpr float kRowHeight = 120.0f;
  static constexpr float kListWidth = 920.0f;
  static constexpr engine::Color kActive{0.972549f, 0.7529412f, 0.21568628f, 1.0f};
  static constexpr engine::Color kMainInactive{0.62352943f, 0.62352943f, 0.62352943f, 1.0f};
  static constexpr engine::Color kSubInactive{0.6901961f, 0.6901961f, 0.6901961f, 1.0f};
  static constexpr engine::Color kOwnRow{0.78431374f, 0.78431374f, 0.78431374f, 1.0f};

  LeaderboardPlayfabMode playfabMode = LeaderboardPlayfabMode::Rate;
  LeaderboardPlayfabPositionMode positionMode = LeaderboardPlayfabPositionMode::Top;
  LeaderboardPlayfabTermMode termMode = LeaderboardPlayfabTermMode::All;
  bool isEventMode = false;
  bool isRecordView = false;
  LeaderboardPastRecordViewMode pastRecordViewMode = LeaderboardPastRecordViewMode::Season7;
  std::vector<LeaderboardInfo> leaderboardinfos;
  // How many icon animals there are; an avatar number outside shows icon 0.
  int animalIconCount = 21;

  engine::ObjectRef rateButton, successiviButton, topRankButton, aroundMeButton, allTermButton, thisMonthButton;
  engine::ObjectRef scrollviewContent;
  engine::ObjectRef emptyText;  // says so when a board has no entries

  void Start() override;

  // The pop-up of this panel at the size of the device, loaded with the top entries.
  void ShowPlayfabLeaderboard();
  void ClosePlayfab();
  void PlayfabModeButtonPressed(LeaderboardPlayfabMode mode);
  void PositionModeButtonPressed(LeaderboardPlayfabPositionMode mode);
  void TermModeButtonPressed(LeaderboardPlayfabTermMode mode);
  void GetLeaderboardData();
  void GetLeaderboardDataAround();
  std::string ReturnLeaderboardName() const;

  // The statistic and kind of the request last sent, for tests and the log.
  const std::string& lastRequest() const { return lastRequest_; }
  // Places the cells of the list's visible page; the list's scroll position picks the page.
  void LayOutCells();
  // Fills the list from a backend answer ({"entries": [...]}), as a load does when it arrives.
  void ShowAnswer(const std::string& body);

 private:
  void Load(bool around);
  void Tint();
  void ClearCells();

  uint64_t requests_ = 0;
  std::string lastRequest_;
};

// Builds a leaderboard pop-up named `objectName` under `canvas` (hidden until opened) with
// its mode buttons, close button, list and the cell template; the event panel has no term
// buttons, as its board has no month.
PlayfabLeaderboardManager& BuildLeaderboardPanel(engine::Runtime& runtime, engine::GameObject& canvas,
                                                 std::string_view objectName, bool isEventMode);

}  // namespace zt::backend
