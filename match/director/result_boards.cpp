/*
 * Connects the end menu's buttons to two leaderboard panels and an opponent report form.
 * BuildResultBoards makes the panels, the consent dialog and the form, then adds two buttons to an
 * end menu that has to exist already. The callbacks look up boards, match controller and report
 * manager by name or Find when they run, so they hold only the runtime and the form. Opening and
 * closing a board both read the current game mode to decide which of the two panels is meant.
 */
#include "match/director/result_boards.h"

#include <string>

#include "backend/leaderboards/leaderboard_consent.h"
#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/localisation/localized_text.h"
#include "core/ui/qz_pop_up.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "forms/report_form_manager.h"
#include "match/animal_generator.h"
#include "match/director/end_menu.h"
#include "match/director/game_director.h"
#include "match/game_scene_names.h"
#include "match/match_log/report_manager.h"
#include "match/stage/stage_layout.h"

namespace zt::match::result_boards {

namespace {

using engine::GameObject;

// The boards may be switched off when they are wanted, so the search includes inactive objects.
// Null means that either the object or its component is absent, and callers test for it.
backend::PlayfabLeaderboardManager* Board(engine::Runtime& rt, std::string_view name) {
  GameObject* go = rt.FindIncludingInactive(name);
  return go ? go->GetComponent<backend::PlayfabLeaderboardManager>() : nullptr;
}

// Null before the scene builder has made the match controller, which happens after
// BuildResultBoards; hence it is fetched on use and not stored.
AnimalGenerator* Generator(engine::Runtime& rt) {
  GameObject* go = rt.FindIncludingInactive(scene_names::kAnimalGenerator);
  return go ? go->GetComponent<AnimalGenerator>() : nullptr;
}

// Both the picture and its label are 300 by 110, and the label ignores taps so that they land on
// the button beneath. `press` is moved into the button, which keeps it for its lifetime.
void AddEndMenuButton(engine::Runtime& rt, GameObject& menu, std::string_view name, engine::Vec2 fraction,
                      const core::LocalizedText& text, std::function<void()> press) {
  GameObject& go = rt.CreateObject(std::string(name), &menu.transform());
  engine::Vec2 at = stage_layout::OnScreen(rt.screenSize(), fraction);
  // Where the menu's rise on a notched phone starts, as for retry and title.
  if (core::QZCommonAction::Instance(rt).iphonex()) at.y -= end_menu::kNotchRise;
  go.transform().SetPosition(at);
  auto* image = go.AddComponent<engine::Image>();
  image->sprite = "end_title";
  image->size = {300.0f, 110.0f};
  go.AddComponent<engine::Button>()->onClick.AddListener(std::move(press));
  auto* label = rt.CreateObject(std::string(end_menu::kLabel), &go.transform()).AddComponent<engine::Label>();
  label->size = {300.0f, 110.0f};
  label->fontSize = end_menu::kButtonFont - 6;
  label->raycastTarget = false;
  label->text = core::Localized(rt, text);
}

}  // namespace

void ShowPlayfabLeaderboard(engine::Runtime& rt) {
  core::QZCommonAction::Instance(rt).HapticAction(platform::HapticKind::LightImpact);
  // The haptic has already fired here whatever the mode, so a friend match would get the tap but
  // no board.
  switch (core::QZMrxConfig::Instance(rt).gameMode) {
    case core::GameModeType::Rate:
      if (auto* board = Board(rt, kLeaderboardObjects)) board->ShowPlayfabLeaderboard();
      break;
    case core::GameModeType::Event:
      if (auto* board = Board(rt, kEventLeaderboardObjects)) board->ShowPlayfabLeaderboard();
      break;
    case core::GameModeType::Friend: break;
  }
}

void ClosePlayfabLeaderboardGameScene(engine::Runtime& rt) {
  // The cells are found by tag and not through a board, so those of either panel go.
  for (GameObject* cell : rt.FindGameObjectsWithTag(backend::PlayfabLeaderboardManager::kCellTag)) rt.Destroy(*cell);
  // Anything but an event match, a friend match included, falls to the rated board here, unlike
  // the opening switch.
  const bool event = core::QZMrxConfig::Instance(rt).gameMode == core::GameModeType::Event;
  if (auto* board = Board(rt, event ? kEventLeaderboardObjects : kLeaderboardObjects)) board->ClosePlayfab();
}

void BuildResultBoards(engine::Runtime& rt, GameObject& canvas) {
  for (auto [name, event] : {std::pair{kLeaderboardObjects, false}, std::pair{kEventLeaderboardObjects, true}}) {
    backend::PlayfabLeaderboardManager& board = backend::BuildLeaderboardPanel(rt, canvas, name, event);
    if (engine::Transform* close = board.gameObject().transform().Find("Contents/CloseButton"))
      if (auto* b = close->gameObject().GetComponent<engine::Button>()) {
        // The panel's own close handlers are dropped first; otherwise they would run along with
        // this one, which also destroys the cells and picks the board by mode.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([&rt] { ClosePlayfabLeaderboardGameScene(rt); });
      }
  }
  backend::BuildLeaderboardConsent(rt, canvas);

  forms::ReportFormManager& form = forms::BuildReportForm(rt, canvas);
  // Without a match controller the report's opponent and match ids stay as they were.
  form.fillMatch = [&rt](forms::OpponentReport& report) {
    if (AnimalGenerator* g = Generator(rt)) {
      report.opponentUserId = g->profile().playerOpponent.userid;
      report.gameplayid = g->gameplayid;
    }
  };
  forms::ReportFormManager* formPtr = &form;
  // The report manager is found at each send and given the form's choice and text before
  // ReportViolatorNoAlert runs. The choice is passed as a callback, so it is read when asked for,
  // not when wired.
  form.sendViolatorReport = [&rt, formPtr] {
    if (ReportManager* reports = ReportManager::Find(rt)) {
      reports->selectedReportNum = [formPtr] { return formPtr->selectedReportNum; };
      // The comment the player typed is the reason the report server reads.
      reports->reasonText = formPtr->inputField;
      reports->ReportViolatorNoAlert();
    }
  };
  // Over the form: what became of a report is said once the form has closed.
  if (!core::QZSimpleAlert::InScene(rt)) core::BuildSimpleAlert(rt, canvas);

  // BuildEndMenu has to run before this. Without an end menu the boards and the form still exist,
  // but neither button is made.
  GameObject* menu = rt.FindIncludingInactive(end_menu::kEndMenu);
  if (!menu) return;
  // A friend room has no board of its own; the maker's other game has its place.
  if (core::QZMrxConfig::Instance(rt).gameMode != core::GameModeType::Friend)
    AddEndMenuButton(rt, *menu, kRankingButton, {0.27f, 0.17f}, {.jp = "ランキング", .en = "Ranking", .de = "Rangliste"},
                     [&rt] { ShowPlayfabLeaderboard(rt); });
  else
    AddEndMenuButton(rt, *menu, end_menu::kEndWobblerockStoreButton, {0.27f, 0.17f},
                     {.jp = "他のゲーム", .en = "Our other game", .de = "Unser anderes Spiel"}, [&rt] {
                       if (GameDirector* director = GameDirector::Find(rt)) director->ToWobblerockStorePage();
                     });
  AddEndMenuButton(rt, *menu, kReportButton, {0.73f, 0.17f}, {.jp = "通報する", .en = "Report", .de = "Melden"},
                   [formPtr] { formPtr->ShowButtonPressed(); });
}

}  // namespace zt::match::result_boards
