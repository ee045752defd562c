#include "match/controller/match_start.h"

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "match/animals/animal_draw.h"
#include "match/controller/match_display.h"
#include "match/controller/strict_sync.h"
#include "match/stage/match_stage.h"

namespace zt::match {

namespace {

namespace keys = core::keys;

// The profiles fill after a moment; the rule labels stay a while and then leave.
constexpr float kProfileStepDelay = 0.3f;
constexpr float kRuleLabelsStay = 3.1f;
constexpr float kRuleLabelsLeave = 0.4f;
constexpr float kPrepareAfterOpening = 0.4f;
constexpr float kFirstSettleCheckDelay = 0.1f;

bool IsEventMatch(const core::QZMrxConfig& config) {
  return config.gameMode == core::GameModeType::Event ||
         (config.gameMode == core::GameModeType::Friend && config.isEventFriendBattle);
}

}  // namespace

void MatchStart::StartGameAction() {
  if (calledStartGameAction || host_.MatchEnded()) return;
  engine::Runtime& rt = *rt_;
  platform::Stores& s = core::StoresOf(rt);
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  MatchStage* st = host_.Stage();

  core::QZCommonAction::Instance(rt).successend = false;
  if (!config.useChangeButton) display_.HideChangeButton();
  calledStartGameAction = true;
  if (st) st->PlayChristmasAction();

  // Both clients use the room creator's synchronisation timing.
  if (const platform::Properties* props = host_.StartRoomProperties()) {
    sync_.strictModeDelayTime = platform::GetProperty<float>(*props, "StrictModeDelayTime", sync_.strictModeDelayTime);
    sync_.strictModeCheckDuration =
        platform::GetProperty<float>(*props, "StrictModeCheckDuration", sync_.strictModeCheckDuration);
  }

  if (st) {
    st->PlaySakuraAfterStart();
    st->StopChicks();
  }
  keys::Write(s, keys::PlayingNow2, 1);

  // The room's creator moves first; nobody else may join now.
  const bool master = host_.IsMasterClient();
  if (master) host_.SetRoomClosed();
  host_.SetMyTurn(master);
  isSente = master;

  // One-kind event: the first player picks the kind for the match.
  if (IsEventMatch(config) && config.eventID == kOneKindEventId && isSente) {
    oneKindEventAnimalNumber = DrawOneKindEventAnimalNumber(rt.random());
    host_.OneKindAnimalChosen(oneKindEventAnimalNumber);
    if (st && OneKindIndexShrinksGround(oneKindEventAnimalNumber)) st->doEventShrinkGround = true;
  }

  display_.ShowMatchControls();
  keys::Write(s, keys::PlayCount, keys::Read(s, keys::PlayCount) + 1);
  s.obscured->Save();

  // A match is running from here until its result is recorded.
  keys::Write(s, keys::PlayingNow2, 1);
  host_.After(kProfileStepDelay, [this] { ProfileStep(); });
}

void MatchStart::ProfileStep() {
  if (host_.MatchEnded()) return;
  host_.ShowProfiles();
  // The names of the animals need the numbering agreement.
  naming = host_.ReadNaming();
  StartOpening();
  if (isSente) GroundDecisionOnMaster();
}

void MatchStart::StartOpening() {
  display_.ShowRuleLabels();
  if (MatchStage* st = host_.Stage()) st->HideHiyokoLabel();
  host_.After(kRuleLabelsStay, [this] {
    if (host_.MatchEnded()) return;
    display_.SlideRuleLabelsAway(kRuleLabelsLeave);
    isGameStarted = true;
    if (MatchStage* st = host_.Stage()) st->DestroyChicks();
    host_.OpeningDone();
    display_.HideOpponentGameId();
    host_.After(kPrepareAfterOpening, [this] {
      if (host_.MatchEnded()) return;
      preparedGameStartMe = true;
      host_.SendOpeningDone();
    });
  });
}

void MatchStart::GroundDecisionOnMaster() {
  MatchStage* st = host_.Stage();
  if (!st) return;
  const GroundChoice choice = st->DecideGroundAtStart(naming.aitePreviousAnimalVersion);
  // The master switches to ice at once; the call to both clients then reaches it too.
  if (choice.kind == GroundChoiceKind::Ice) st->SetIceModeGround(choice.friction);
  if (choice.kind != GroundChoiceKind::Normal) host_.SendGround(choice);
}

void MatchStart::StartCompletionStep() {
  if (isGameStartComplete || !preparedGameStartMe || !preparedGameStartOpponent) return;
  isGameStartComplete = true;
  // The master's settle check finds an empty, resting pile and begins the first turn.
  host_.After(kFirstSettleCheckDelay, [this] { host_.BeginFirstTurn(); });
}

}  // namespace zt::match
