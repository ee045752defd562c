/*
 * Turns a finished match into its result: bookkeeping, leaving the room, effects and rewards. Run
 * is the only entry. It sets isGameEnded near the start and then calls the private steps in order,
 * handing each the win flag or letting it read the mode from QZMrxConfig again. Work that must
 * wait goes through host_.After, so parts of the sequence still happen after Run has returned. The
 * two review functions decide from their arguments alone and touch no store; the callers read and
 * write the keys.
 */
#include "match/controller/game_over_sequence.h"

#include <string>

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/match/game_over_listeners.h"
#include "core/services.h"
#include "economy/daily/bonus_gift_checker.h"
#include "economy/daily/daily_challenge_checker.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "match/controller/animal_pile.h"
#include "match/controller/match_display.h"
#include "match/controller/result_screen.h"
#include "match/director/game_director.h"
#include "match/director/game_over_view_director.h"
#include "match/match_log/game_info_sender.h"
#include "match/match_tags.h"
#include "match/profile/result_panel_texts.h"
#include "match/stage/camera_controller.h"
#include "match/stage/match_stage.h"
#include "platform/replay_and_review.h"
#include "results/result_recorder.h"

namespace zt::match {

namespace {

namespace keys = core::keys;

// Matches on other platforms or in other modes neither move the counter nor trigger the store
// prompt.
bool CountsForReview(platform::PlatformKind platform, core::GameModeType mode) {
  const bool phone = platform == platform::PlatformKind::Android || platform == platform::PlatformKind::IPhone;
  return phone && (mode == core::GameModeType::Rate || mode == core::GameModeType::Event);
}

// Null when the camera object or its controller is missing, so the result needs a check before
// use.
CameraController* Camera(engine::Runtime& rt) {
  engine::GameObject* cam = rt.FindIncludingInactive(stage_names::kMainCamera);
  return cam ? cam->GetComponent<CameraController>() : nullptr;
}

}  // namespace

// On Android a rated win with 3 stored gives 4 and asks; the next win gives 5 and does not. An
// iPhone keeps the same count but never asks through this path.
ReviewPromptCount CountForReviewPrompt(platform::PlatformKind platform, core::GameModeType mode, bool win,
                                       int32_t stored) {
  ReviewPromptCount out;
  out.count = stored;
  // The stored value goes back with counted false, which tells CountForReview to skip the write.
  if (!CountsForReview(platform, mode)) return out;
  out.counted = true;
  if (win) ++out.count;
  // A loss leaves the count where it was, so it asks again until the next win.
  out.askStoreReview =
      platform == platform::PlatformKind::Android && (out.count == 4 || out.count == 100 || out.count == 300);
  return out;
}

// The matches that qualify are 11, 22, 33 and so on. The lower bound matters for a count of 0,
// which also divides by 11 without a remainder.
bool OffersInGameReview(platform::PlatformKind platform, bool iPad, bool win, int32_t review, int32_t playCount) {
  return platform == platform::PlatformKind::IPhone && !iPad && win && review == 0 && playCount > 5 &&
         playCount % 11 == 0;
}

void GameOverSequence::Run(bool win, bool recordResult) {
  // The first call settles the result; a later one is dropped even if it carries the opposite win
  // value.
  if (isGameEnded) return;
  engine::Runtime& rt = *rt_;
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  const core::GameModeType mode = config.gameMode;
  rt.log().Info(std::string("AnimalGenerator: game over, ") + (win ? "win" : "lose") + " after " +
                std::to_string(host_.Score()) + " placements");

  display_.ClearInformation();
  // Set before the steps that call the host, the listeners and the scene, so that a call coming
  // back into Run from one of them stops at the guard.
  isGameEnded = true;
  StopScreenRecording();
  GateEndMenuButtons();
  CountForReview(win);
  TellPartnerService(win);
  if (win && host_.HapticsOn())
    core::QZCommonAction::Instance(rt).HapticAction(platform::HapticKind::Success);
  display_.ClearForGameOver();

  gameWin = win;
  host_.SetFriendMatch(mode == core::GameModeType::Friend);
  CloseAndLeaveRoom();

  if (GameDirector* director = GameDirector::Find(rt)) director->ShowEndMenu();
  display_.HideTurnControls();
  if (CameraController* camera = Camera(rt)) camera->CameraEndMove();

  Record(win, recordResult);

  result_screen::SlideInResultPanel(rt);
  // The records are read a moment later, once the result above has been booked everywhere.
  engine::Runtime* rtp = &rt;
  // The callback holds only the runtime pointer, not this object, so the runtime is what has to
  // outlive the delay.
  host_.After(kResultPanelDelay, [rtp] { ShowResultPanelTexts(*rtp); });
  result_screen::PlayResultSound(rt, win);

  const platform::Stores& s = core::StoresOf(rt);
  const core::QZCommonAction& common = core::QZCommonAction::Instance(rt);
  // Both keys are read after Record has run, so the check sees what that step left in the stores.
  if (OffersInGameReview(core::DeviceOf(rt).platform, common.isIPad(), win, keys::Read(s, keys::review),
                         keys::Read(s, keys::PlayCount)))
    result_screen::ShowInGameReview(rt);
  // Otherwise the advertising would play here; this build has none.
  result_screen::ShowSecondBackButton(rt);
  // The back button of the searching screen shows again beside the end menu.
  display_.ShowBackButton();

  if (win) result_screen::PlayWinEffects(rt, config.night);
  else result_screen::PlayLoseEffects(rt, config.night);
  result_screen::AnimateResultAndHearts(rt);

  FreezeAnimals();
  if (mode != core::GameModeType::Friend) SendMatchLog();
  // Simulation goes off only for the animals the pile lists as placed; other tagged animals stay
  // simulated but frozen by the step above.
  for (const PlacedAnimal& p : pile_.Placed()) p.body->SetSimulated(false);
  PayAndCountTheDay(win);
}

void GameOverSequence::StopScreenRecording() {
  platform::ScreenRecorder* recorder = rt_->services().Get<platform::ScreenRecorder>();
  if (!recorder) return;  // no recorder on this device: nothing was recording
  if (!recorder->StopRecording()) rt_->log().Debug("AnimalGenerator: no screen recording to stop");
}

// The delay counts from this call, which Run makes before it shows the end menu. The director is
// looked up when the timer fires, so a scene without one by then is simply skipped.
void GameOverSequence::GateEndMenuButtons() {
  engine::Runtime* rt = rt_;
  host_.After(GameDirector::kEndMenuButtonDelay, [rt] {
    if (GameDirector* director = GameDirector::Find(*rt)) director->isEnableEndMenuButton = true;
  });
}

// A loss writes the unchanged count back. The prompt itself waits kStoreReviewDelay and needs a
// GameDirector at that moment.
void GameOverSequence::CountForReview(bool win) {
  engine::Runtime& rt = *rt_;
  platform::Stores& s = core::StoresOf(rt);
  const ReviewPromptCount c = CountForReviewPrompt(core::DeviceOf(rt).platform, core::QZMrxConfig::Instance(rt).gameMode,
                                                   win, keys::Read(s, keys::winCountForRateAlert));
  if (!c.counted) return;
  keys::Write(s, keys::winCountForRateAlert, c.count);
  if (!c.askStoreReview) return;
  engine::Runtime* rtp = &rt;
  host_.After(kStoreReviewDelay, [rtp] {
    if (GameDirector* director = GameDirector::Find(*rtp)) director->StartInAppReview();
  });
}

// Listeners hear of wins only, so the win field of the outcome they receive is true each time.
void GameOverSequence::TellPartnerService(bool win) {
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(*rt_);
  if (!config.isGameTV || !win) return;
  const core::MatchOutcome outcome{config.gameMode, win, host_.Score(), config.isGameTV};
  core::GameOverListenersOf(*rt_).Each([&](core::GameOverListener& l) { l.PartnerWinnerSendGameResult(outcome); });
}

// The delayed call captures this, so the sequence and its host must still exist when
// kDisconnectDelay has passed.
void GameOverSequence::CloseAndLeaveRoom() {
  host_.CloseRoom();
  // The last messages go out before the connection does.
  host_.After(kDisconnectDelay, [this] { host_.DisconnectFromRoomService(); });
}

// Without a result to record the recorder is not called, so this branch has to clear "PlayingNow2"
// and save by itself; otherwise the mark would remain set after the match.
void GameOverSequence::Record(bool win, bool recordResult) {
  engine::Runtime& rt = *rt_;
  if (!recordResult) {
    platform::Stores& s = core::StoresOf(rt);
    keys::Write(s, keys::PlayingNow2, 0);
    s.obscured->Save();
    return;
  }
  // The recorder clears "PlayingNow2" and saves. Friend and event records count ten animals
  // a match; a rated one the placements.
  const core::GameModeType mode = core::QZMrxConfig::Instance(rt).gameMode;
  // A rated match that ended after 23 placements books 23 animals; a friend or event match books
  // 10 whatever its score.
  const int32_t animals = mode == core::GameModeType::Rate ? host_.Score() : kAnimalsOfAFriendOrEventMatch;
  results::ResultRecorder(rt).RecordResultOf(mode, win, animals);
}

// Goes by tag instead of the pile's list, so a tagged animal that was never placed is held still
// too. The body is stopped before it turns kinematic, because a kinematic body ignores forces but
// would keep moving with any velocity it still had.
void GameOverSequence::FreezeAnimals() {
  for (engine::GameObject* go : rt_->FindGameObjectsWithTag(tags::kAnimal)) {
    auto* body = go->GetComponent<engine::Rigidbody2D>();
    if (!body) continue;
    StopBody(*body);
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    body->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
    body->Sleep();
  }
}

// Coins and the gift belong to rated matches, the daily challenges to rated and event ones; a
// friend match gets neither. A missing GameOverViewDirector costs only the coin and gift part, and
// the day is still counted.
void GameOverSequence::PayAndCountTheDay(bool win) {
  engine::Runtime& rt = *rt_;
  const core::GameModeType mode = core::QZMrxConfig::Instance(rt).gameMode;
  if (mode == core::GameModeType::Rate) {
    if (GameOverViewDirector* view = GameOverViewDirector::Find(rt)) {
      view->ShowCoinLabel();
      if (win) view->GetWinCoin();
      // The gift is decided after a loss as well, unlike the coin above.
      if (economy::BonusGiftChecker::Instance(rt).DecideShowGameBonusButton(win)) view->ShowGameGiftButton();
    } else {
      rt.log().Debug("AnimalGenerator: the scene has no GameOverViewDirector");
    }
  }
  if (mode == core::GameModeType::Rate || mode == core::GameModeType::Event)
    economy::DailyChallengeChecker::Instance(rt).SaveTodayResult(win, host_.Score(), host_.UseEmote());
}

void GameOverSequence::SendMatchLog() {
  GameInfoSender* sender = GameInfoSender::Find(*rt_);
  if (!sender) {
    rt_->log().Debug("AnimalGenerator: the scene has no GameInfoSender");
    return;
  }
  sender->Send();
}

}  // namespace zt::match
