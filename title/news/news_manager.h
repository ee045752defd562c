// The news panel: fixed news cells (some only for a Japanese interface, some only for the
// others), a season text, the links to the maker's other game and to the tournament
// announcement, and a second copy of the replay-recording switch.
#pragma once

#include <vector>

#include "core/ui/qz_pop_up.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace zt::title {

inline constexpr engine::Color kNewsRecordSelected = engine::Color::FromBytes(248, 192, 55, 255);
inline constexpr engine::Color kNewsRecordUnselected = engine::Color::FromBytes(163, 169, 165, 255);
inline constexpr float kNewsRecordUnselectedScale = 0.8f;

class NewsManager final : public engine::Component {
 public:
  static constexpr const char* kSeasonTextJp =
      "シーズン２の開始と新しいどうぶつの追加のアップデートをしました！\nよろしくお願いします。\n"
      "以前出ていたどうぶつの数匹が出現しなくなっていますが、シーズンごとにまた入れ替えていく予定です。";
  static constexpr const char* kSeasonTextEn = "Ver11.0\n\nSeason2 has started :) \nNew Animals have been added!";

  core::QZPopUp* popUp = nullptr;
  std::vector<engine::ObjectRef> japanOnlyCells, otherLanguageCells;
  engine::Label* seasonText = nullptr;
  engine::Image* recordOnButton = nullptr;
  engine::Image* recordOffButton = nullptr;

  // When the scene loads: the cells and the season text of the interface language.
  void Start() override;
  // The news pop-up, opened by the title (by itself once, or by its button).
  void ShowNews();
  void CloseNews();
  void OpenWobblerockStoreLink();
  void OpenVexcupPage();
  void RecordGameModeOn() { SelectRecordMode(1); }
  void RecordGameModeOff() { SelectRecordMode(0); }
  void SettingRecordGameButtons();

 private:
  void SelectRecordMode(int on);
};

}  // namespace zt::title
