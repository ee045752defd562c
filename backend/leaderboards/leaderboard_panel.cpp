// The leaderboard pop-up as scene content: a dimmed background, the panel with its title,
// the six mode buttons, the list and a close button, and the template of one list cell.
#include <algorithm>
#include <functional>
#include <string>

#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "core/localisation/localized_text.h"
#include "core/ui/pop_up_panel.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_list.h"

namespace zt::backend {

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kPanelWidth = 1000.0f;
constexpr float kCellWidth = PlayfabLeaderboardManager::kListWidth;
constexpr Vec2 kModeButtonSize{300.0f, 90.0f};
constexpr int kFont = 40;

engine::Label& AddLabel(engine::Runtime& rt, GameObject& parent, std::string name, Vec2 at, Vec2 size, int font) {
  return core::AddPanelLabel(rt, parent, std::move(name), at, size, font);
}

// Gives back a weak reference to the button's object, so what the manager stores doesn't keep the
// button alive. The caption goes in as LocalizedText, not as a string already chosen for one
// language.
engine::ObjectRef AddButton(engine::Runtime& rt, GameObject& parent, std::string name, Vec2 at, Vec2 size,
                            const core::LocalizedText& text, std::function<void()> onClick) {
  return core::AddPanelButton(rt, parent, std::move(name), at, size, text, std::move(onClick), kFont).weak();
}

// The rating and event panels share one cell template. The early return lets a second panel be
// built on the same runtime without registering the name again. The builder holds the runtime by
// reference, so it may run only while that runtime lives.
void RegisterCellTemplate(engine::Runtime& rt) {
  if (rt.HasTemplate(PlayfabLeaderboardManager::kCellTemplate)) return;
  rt.RegisterTemplate(std::string(PlayfabLeaderboardManager::kCellTemplate), [&rt](GameObject& cell) {
    auto* background = cell.AddComponent<engine::Image>();
    // Ten units shorter than a row, so cells placed kRowHeight apart keep a gap between them.
    background->size = {kCellWidth, PlayfabLeaderboardManager::kRowHeight - 10.0f};
    background->color = engine::Color::FromBytes(255, 255, 255, 235);
    background->raycastTarget = false;
    AddLabel(rt, cell, "CellRankText", {-390.0f, 0.0f}, {120.0f, 80.0f}, kFont);
    // This object only carries the icon's position; the picture itself is on its child "Image".
    GameObject& iconFrame = rt.CreateObject("CellUserIconImage", &cell.transform());
    iconFrame.transform().SetLocalPosition({-270.0f, 0.0f});
    GameObject& icon = rt.CreateObject("Image", &iconFrame.transform());
    auto* image = icon.AddComponent<engine::Image>();
    image->size = {90.0f, 90.0f};
    // The same picture LeaderboardCellIcon falls back to when an avatar URL names no known icon.
    image->sprite = "icon0";
    image->raycastTarget = false;
    AddLabel(rt, cell, "CellUserNameText", {20.0f, 0.0f}, {460.0f, 80.0f}, kFont).color = engine::Color::Black();
    AddLabel(rt, cell, "CellRateText", {360.0f, 0.0f}, {180.0f, 80.0f}, kFont).color = engine::Color::Black();
  });
}

}  // namespace

// The manager sits on the pop-up's root while the widgets go under its contents. Button callbacks
// hold the manager as a raw pointer, so no button may outlive it. The caller gets a reference to a
// component the scene object owns.
PlayfabLeaderboardManager& BuildLeaderboardPanel(engine::Runtime& rt, GameObject& canvas, std::string_view objectName,
                                                 bool isEventMode) {
  RegisterCellTemplate(rt);
  // Laid out on the reference screen; the root scales it to this one.
  const float height = 1900.0f;
  core::PopUpPanel parts = core::BuildPopUpPanel(rt, canvas, std::string(objectName), {kPanelWidth, height},
                                                 "leaderboard_panel");
  GameObject& panel = parts.contents;
  auto* manager = parts.root.AddComponent<PlayfabLeaderboardManager>();
  manager->isEventMode = isEventMode;

  // Heights count from the panel's middle, upwards: top is 950, which puts the title at 880 and
  // the close button at -870.
  const float top = height * 0.5f;
  AddLabel(rt, panel, "TitleText", {0.0f, top - 70.0f}, {800.0f, 90.0f}, 56).text =
      core::Localized(rt, isEventMode ? core::LocalizedText{.jp = "イベントランキング", .en = "Event ranking"}
                                      : core::LocalizedText{.jp = "ランキング", .en = "Ranking"});
  using Mode = LeaderboardPlayfabMode;
  using Position = LeaderboardPlayfabPositionMode;
  using Term = LeaderboardPlayfabTermMode;
  // With top at 950 the rows lie at 770 and 660.
  const float row1 = top - 180.0f, row2 = top - 290.0f;
  manager->rateButton = AddButton(rt, panel, "RateButton", {-160.0f, row1}, kModeButtonSize, {.jp = "レート", .en = "Rating"},
                                  [manager] { manager->PlayfabModeButtonPressed(Mode::Rate); });
  manager->successiviButton =
      AddButton(rt, panel, "SuccessiveWinButton", {160.0f, row1}, kModeButtonSize, {.jp = "連勝", .en = "Streak"},
                [manager] { manager->PlayfabModeButtonPressed(Mode::SuccessiveWin); });
  const Vec2 small{220.0f, 80.0f};
  // An event panel has no term buttons, so the two position buttons move right into the space,
  // from -360 and -130 to -240 and -10.
  const float positionX = isEventMode ? 120.0f : 0.0f;
  manager->topRankButton = AddButton(rt, panel, "TopRankButton", {-360.0f + positionX, row2}, small, {.jp = "トップ", .en = "Top"},
                                     [manager] { manager->PositionModeButtonPressed(Position::Top); });
  manager->aroundMeButton =
      AddButton(rt, panel, "AroundMeButton", {-130.0f + positionX, row2}, small, {.jp = "自分の周り", .en = "Around me"},
                [manager] { manager->PositionModeButtonPressed(Position::AroundMe); });
  // On an event panel both term references stay unset, so code that uses them must allow for that.
  if (!isEventMode) {
    manager->allTermButton = AddButton(rt, panel, "AllTermButton", {130.0f, row2}, small, {.jp = "全期間", .en = "All time"},
                                       [manager] { manager->TermModeButtonPressed(Term::All); });
    manager->thisMonthButton = AddButton(rt, panel, "ThisMonthButton", {360.0f, row2}, small, {.jp = "今月", .en = "This month"},
                                         [manager] { manager->TermModeButtonPressed(Term::Month); });
  }

  GameObject& list = rt.CreateObject("ScrollView", &panel.transform());
  list.transform().SetLocalPosition({0.0f, row2 - 130.0f});
  auto* scroll = list.AddComponent<engine::ScrollList>();
  scroll->wheelStep = PlayfabLeaderboardManager::kRowHeight;
  // Scrolling lays the cells out again. The new scroll value is dropped here, as LayOutCells takes
  // no argument.
  scroll->onValueChanged.AddListener(*manager, [manager](Vec2) { manager->LayOutCells(); });
  // The scroll object itself serves as the content; no separate child is made for the cells.
  manager->scrollviewContent = list.weak();
  engine::Label& empty = AddLabel(rt, panel, "EmptyText", {0.0f, row2 - 400.0f}, {800.0f, 80.0f}, 44);
  empty.text = core::Localized(rt, {.jp = "まだ記録がありません", .en = "No entries yet", .ko = "아직 기록이 없습니다", .de = "Noch keine Einträge"});
  // Hidden at first, so the panel doesn't claim an empty board before any entries have been asked
  // for. The manager gets the object rather than the label, since showing it means switching the
  // object on.
  empty.gameObject().SetActive(false);
  manager->emptyText = empty.gameObject().weak();

  AddButton(rt, panel, "CloseButton", {0.0f, -top + 80.0f}, {360.0f, 100.0f}, {.jp = "閉じる", .en = "Close"},
            [manager] { manager->ClosePlayfab(); });
  return *manager;
}

}  // namespace zt::backend
