/*
 * Builds and runs the daily challenge pop-up, with one row per task. BuildDailyChallengeView
 * creates it hidden; Show opens it and fills the rows from DailyChallengeChecker; a row's button
 * leads to CellGetButtonPressed, which pays and marks the task; Close brings the title badge up to
 * date. The stores hold the real state and a row's status is only its display. Row, text and task
 * share one index, so cells, kTaskTexts and kDailyTasks must keep the same order.
 */
#include "economy/daily/daily_challenge_view.h"

#include <string>

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "economy/daily/bonus_coin_view_controller.h"
#include "economy/daily/daily_challenge_checker.h"
#include "economy/daily/daily_challenge_tasks.h"
#include "economy/views/view_kit.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/component_extension.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_list.h"

namespace zt::economy {

namespace keys = core::keys;

namespace {

constexpr float kTabletScale = 0.8f;

// The numbers are written out in each language and are not taken from kDailyTasks, so a changed
// goal must be changed here too: the 20 of the fifth text is the goal of the fifth task.
const core::LocalizedText kTaskTexts[kTaskCount] = {
    {.jp = "1回勝利する", .en = "Win 1 match", .ko = "1회 승리", .de = "Gewinne 1 Spiel"},
    {.jp = "5回勝利する", .en = "Win 5 matches", .ko = "5회 승리", .de = "Gewinne 5 Spiele"},
    {.jp = "10回勝利する", .en = "Win 10 matches", .ko = "10회 승리", .de = "Gewinne 10 Spiele"},
    {.jp = "3連勝する", .en = "Win 3 in a row", .ko = "3연승", .de = "Gewinne 3 in Folge"},
    {.jp = "1試合で20匹積む", .en = "Stack 20 animals in a match", .ko = "한 경기에 20마리 쌓기",
     .de = "Staple 20 Tiere in einem Spiel"},
    {.jp = "エモートを使って3試合", .en = "Use emotes in 3 matches", .ko = "3경기에서 이모트 사용",
     .de = "Nutze Emotes in 3 Spielen"},
    {.jp = "動画を1回見る", .en = "Watch 1 video", .ko = "동영상 1회 시청", .de = "Sieh 1 Video an"},
};

}  // namespace

bool DailyViewsMayOpen(engine::Runtime& rt) {
  return keys::Read(core::StoresOf(rt), keys::RequireUpdate) != 1 &&
         core::QZMrxConfig::Instance(rt).isCurrentSeasonVersiionOK();
}

void OpenPopUp(engine::GameObject& view) {
  // Built views start inactive, so the object is activated before its pop-up runs. A view without
  // a QZPopUp simply appears.
  view.SetActive(true);
  if (auto* popUp = view.GetComponent<core::QZPopUp>())
    popUp->PopUp(core::QZCommonAction::Instance(view.runtime()).isTablet() ? kTabletScale : 1.0f);
}

// The search has to include inactive objects, since a badge hidden at a count of 0 could not be
// found again otherwise. Without a badge in the scene nothing happens.
void DecideBadgeShow(engine::Runtime& rt) {
  if (engine::GameObject* badge = rt.FindIncludingInactive(kDailyChallengeBadge))
    badge->SetActive(DailyChallengeChecker::Instance(rt).GetGetableTaskCount() > 0);
}

// Sets button, overlay and colour together so that they cannot disagree: only EnableToGet can be
// pressed and has the normal colour, and only AlreadyGot shows the overlay. Each part is optional,
// and the overlay is held weakly, so it may be gone.
void DailyChallengeCell::ChangeButtonStatus(ChallengeCellStatus newStatus) {
  status = newStatus;
  if (button) button->interactable = newStatus == ChallengeCellStatus::EnableToGet;
  if (auto o = overlay.lock()) o->SetActive(newStatus == ChallengeCellStatus::AlreadyGot);
  if (auto* image = gameObject().GetComponent<engine::Image>())
    image->color = newStatus == ChallengeCellStatus::EnableToGet ? normalColor : grayColor;
}

void DailyChallengeView::Show() {
  engine::Runtime& rt = runtime();
  if (!DailyViewsMayOpen(rt)) return;
  // Scrolling stays locked from here until AdjustScroll, run after the delay, has moved the list
  // to the top and unlocks it.
  if (scroll) scroll->vertical = false;
  OpenPopUp(gameObject());
  engine::ComponentExtension::DelayMethod(*this, kAdjustScrollDelay, [this] { AdjustScroll(); });
  // Runs at once, without waiting for the delayed scroll step, so the rows are already up to date
  // while the list is still locked.
  UpdateCellStatus();
}

void DailyChallengeView::AdjustScroll() {
  if (!scroll) return;
  scroll->ScrollToTop();
  scroll->vertical = true;
}

void DailyChallengeView::UpdateCellStatus() {
  DailyChallengeChecker& checker = DailyChallengeChecker::Instance(runtime());
  const std::vector<bool> done = checker.ReturnActiveButtonNumberList();
  const std::vector<bool> got = checker.ReturnAlreadyGotList();
  const std::vector<int> today = checker.GetTodayResult();
  const int videos = keys::Read(core::StoresOf(runtime()), keys::TodayRewardVideoPlayed);
  for (DailyChallengeCell* cell : cells) cell->ChangeButtonStatus(ChallengeCellStatus::NotEnabledToGet);
  for (size_t i = 0; i < cells.size(); ++i) {
    // Collected is tested before done, because a collected task normally still counts as done and
    // would otherwise become pressable again. Both lists have at least 12 entries, enough for the
    // seven rows built below.
    cells[i]->ChangeButtonStatus(got[i] ? ChallengeCellStatus::AlreadyGot
                                 : done[i] ? ChallengeCellStatus::EnableToGet
                                           : ChallengeCellStatus::NotEnabledToGet);
    if (cells[i]->subText && i < kDailyTasks.size()) {
      const DailyTask& task = kDailyTasks[i];
      // A counted task shows its capped count and goal, the others 0 or 1 out of 1. With 7 wins
      // the first three rows read "1 / 1", "5 / 5" and "7 / 10"; a longest streak of 2 reads "0 /
      // 1".
      cells[i]->subText->text = TaskProgressText(task, today, videos) + " / " +
                                std::to_string(task.countShown ? task.goal : 1);
    }
  }
}

void DailyChallengeView::CellGetButtonPressed(int buttonNumber) {
  engine::Runtime& rt = runtime();
  DailyChallengeChecker& checker = DailyChallengeChecker::Instance(rt);
  // Must come before the lists are indexed below. It limits the number to the seven real tasks,
  // although the lists are longer and TaskReward would name a sum for other rows too.
  if (buttonNumber < 0 || buttonNumber >= kTaskCount) return;
  // A second press in the frame the row greys out would pay twice.
  if (!checker.ReturnActiveButtonNumberList()[buttonNumber] || checker.ReturnAlreadyGotList()[buttonNumber]) return;
  const int32_t reward = TaskReward(buttonNumber);
  CoinAndRubyManager::Instance(rt).PlusCoin(reward);
  // A scene without this controller skips only this call; the coins have already been added.
  if (auto* bonus = BonusCoinViewController::InScene(rt)) bonus->InputCoinTextTitleScene(reward);
  // This stored flag is what the test above reads on the next press, so it has to be set within
  // the same call as the payment.
  checker.GetChallengeBonusAction(buttonNumber);
  if (buttonNumber < static_cast<int>(cells.size())) cells[buttonNumber]->ChangeButtonStatus(ChallengeCellStatus::AlreadyGot);
  core::QZCommonAction::Instance(rt).HapticAction(platform::HapticKind::SelectionChange);
}

void DailyChallengeView::Close() {
  if (scroll) scroll->ScrollToTop();
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->Close();
  gameObject().SetActive(false);
  // Collecting may have used up the last open reward, so the badge is decided again on the way
  // out.
  DecideBadgeShow(runtime());
}

DailyChallengeView& BuildDailyChallengeView(engine::Runtime& rt) {
  using namespace views;
  engine::GameObject& canvas = EconomyCanvas(rt);
  engine::GameObject& root = rt.CreateObject(std::string(DailyChallengeView::kObjectName), &canvas.transform());
  root.transform().SetLocalPosition(ScreenCentre(rt));
  engine::Image& background = Panel(rt, root.transform(), "Background", {}, LayoutSize(rt), engine::Color{0, 0, 0, 0.5f});
  engine::Image& contents = Panel(rt, root.transform(), "Contents", {}, {980, 1600}, kViewBack);
  auto* popUp = root.AddComponent<core::QZPopUp>();
  popUp->backgroundPanel = background.gameObject().weak();
  popUp->contents = contents.gameObject().weak();
  auto* view = root.AddComponent<DailyChallengeView>();
  engine::Transform& c = contents.transform();
  Text(rt, c, "Title", {0, 700}, {900, 100}, 56,
       core::Localized(rt, {.jp = "デイリーチャレンジ", .en = "Daily Challenges", .ko = "데일리 챌린지", .de = "Tägliche Aufgaben"}));
  engine::GameObject& scrollObject = rt.CreateObject("Scroll", &c);
  view->scroll = scrollObject.AddComponent<engine::ScrollList>();
  for (int i = 0; i < kTaskCount; ++i) {
    // Rows are 170 high and 190 apart, which leaves gaps of 20: row 0 sits at 520 and row 6 at 520
    // - 6 * 190 = -620.
    engine::Image& row = Panel(rt, scrollObject.transform(), "Cell" + std::to_string(i), {0, 520.0f - i * 190.0f},
                               {900, 170}, kCardBack);
    auto* cell = row.gameObject().AddComponent<DailyChallengeCell>();
    engine::Transform& r = row.transform();
    Text(rt, r, "TaskText", {-150, 25}, {560, 70}, 38, core::Localized(rt, kTaskTexts[i])).color = kDark;
    cell->subText = &Text(rt, r, "SubText", {-150, -40}, {560, 60}, 32);
    cell->subText->color = kDark;
    const std::string reward = std::to_string(TaskReward(i));
    engine::Button& get = TextButton(rt, r, "GetButton", {320, 0}, {220, 120}, kAction,
                                     reward + core::Localized(rt, {.jp = "コイン", .en = " coins", .ko = "코인", .de = " Münzen"}), 36);
    cell->button = &get;
    // The row index is captured by value and serves as the task number; a reference to the loop
    // variable would dangle by the time of a press.
    get.onClick.AddListener(*view, [view, i] { view->CellGetButtonPressed(i); });
    engine::Image& overlay = Panel(rt, r, "Overlay", {}, {900, 170}, engine::Color{0, 0, 0, 0.45f});
    // The overlay covers the whole row, so it must not catch touches meant for what lies beneath
    // it.
    overlay.raycastTarget = false;
    Text(rt, overlay.transform(), "Text", {320, 0}, {220, 120}, 36, core::Localized(rt, {.jp = "獲得済み", .en = "Collected", .ko = "획득 완료", .de = "Erhalten"}));
    overlay.gameObject().SetActive(false);
    cell->overlay = overlay.gameObject().weak();
    // Added in task order, which UpdateCellStatus and CellGetButtonPressed rely on when they index
    // cells by task number.
    view->cells.push_back(cell);
  }
  engine::Button& close = TextButton(rt, c, "CloseButton", {410, 720}, {110, 110}, kQuiet, "×", 56);
  close.onClick.AddListener(*view, [view] { view->Close(); });
  // OpenPopUp asks for a scale of 0.8 on tablets; 1.2 * 0.8 = 0.96 keeps the close button near its
  // phone size.
  if (core::QZCommonAction::Instance(rt).isTablet()) close.transform().SetLocalScale({1.2f, 1.2f});
  // Hidden last, once all the rows are in place; Show makes it visible.
  root.SetActive(false);
  return *view;
}

}  // namespace zt::economy
