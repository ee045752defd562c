// Scene load, the start message, the profile step, the opening and the restart of a match
// that cannot start.
#include <chrono>

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "match/animal_generator.h"
#include "match/animal_generator_internal.h"
#include "match/animals/animal_draw.h"
#include "match/animals/animal_templates.h"
#include "match/game_scene_names.h"
#include "match/matchmaking/room_check_duration.h"
#include "match/mirrored_objects.h"
#include "match/photon_manager.h"
#include "match/press_hold_trigger.h"
#include "match/stage/camera_controller.h"
#include "match/stage/match_stage.h"

namespace zt::match {

namespace {

using engine::ComponentExtension::DelayMethod;
namespace keys = core::keys;
namespace names = scene_names;

// The search includes inactive objects because several controls are switched off at times. A
// missing name is only logged: the empty reference makes later lock() calls fail, and the code
// using it skips that object.
engine::ObjectRef Named(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = rt.FindIncludingInactive(name);
  if (!go) {
    rt.log().Warning("AnimalGenerator: the scene has no object " + std::string(name));
    return {};
  }
  return go->weak();
}

// A friend match counts as an event only when isEventFriendBattle is set; event mode counts by
// itself.
bool IsEventMatch(const core::QZMrxConfig& config) {
  return config.gameMode == core::GameModeType::Event ||
         (config.gameMode == core::GameModeType::Friend && config.isEventFriendBattle);
}

// Keeps only the part below a full second, so the result is 0 to 999: a clock at 12.345 s gives
// 345.
int MillisecondOfSecond(engine::Runtime& rt) {
  const auto since = rt.wallClock().Now().time_since_epoch();
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
}

}  // namespace

// Scene references and button listeners are set up here because Start already reads and changes
// those objects.
void AnimalGenerator::Awake() {
  if (platform::RoomService* r = room()) {
    // listening_ records that the registration really took place, so OnDestroy removes the
    // listener only if it was added. The room service would otherwise keep a pointer to a
    // destroyed controller.
    r->AddListener(this);
    listening_ = true;
  }
  FindSceneObjects();
  if (MirroredObjects* m = mirrored())
    m->SetFactory([this](std::string_view templateName, engine::Vec2 pos, float rotation) {
      return InstantiateAnimal(runtime(), templateName, pos, rotation);
    });
}

void AnimalGenerator::OnDestroy() {
  if (listening_)
    if (platform::RoomService* r = room()) r->RemoveListener(this);
  listening_ = false;
}

// Resolves each scene object once and keeps weak references. Where the layout differs by device,
// the variant is picked here, so later code can use turnLabel or scoreLabel without asking about
// the screen.
void AnimalGenerator::FindSceneObjects() {
  engine::Runtime& rt = runtime();
  const bool notched = core::QZCommonAction::Instance(rt).iphonex();
  vsTextObject = Named(rt, names::kVsText);
  rotateButton1 = Named(rt, names::kRotateButton);
  rotateButton2 = Named(rt, names::kRotateButton2);
  // Only a provisional choice; SceneLoadSteps replaces it once the player's setting has been read.
  rotateButton = rotateButton1;
  opponentTurnImages = Named(rt, names::kOpponentTurnImages);
  changeButton = Named(rt, names::kChangeButton);
  changeCountLabel = Named(rt, names::kChangeCountLabel);
  changeNotice = Named(rt, names::kChangeNotice);
  countDownLabel = Named(rt, names::kCountDownLabel);
  turnLabel = Named(rt, notched ? names::kTurnLabelIPhoneX : names::kTurnLabel);
  scoreLabel = Named(rt, notched ? names::kScoreLabelIPhoneX : names::kScoreLabel);
  animalNameText = Named(rt, notched ? names::kAnimalNameTextIPhoneX : names::kAnimalNameText);
  informationText = Named(rt, names::kInformationText);
  const bool ipad = core::DeviceOf(rt).model.find("iPad") != std::string::npos;
  ruleLabel = Named(rt, ipad ? names::kRuleLabelIPad : names::kRuleLabel);
  ruleLabelEng1 = Named(rt, names::kRuleLabelEng1);
  ruleLabelEng2 = Named(rt, names::kRuleLabelEng2);
  panel1 = Named(rt, names::kPanel1);
  backButton = Named(rt, names::kBackButton);
  if (auto go = backButton.lock())
    if (auto* button = go->GetComponent<engine::Button>()) button->onClick.AddListener(*this, [this] { BackButtonPressed(); });
  cloudParticle = Named(rt, names::kCloudParticle);
  bubbleButtonSound = Named(rt, names::kBubbleButtonSound);
  checkGameConnectionButton = Named(rt, names::kCheckGameConnectionButton);
  emoteMenuButton = Named(rt, names::kEmoteMenuButton);
  notTouchPanel = Named(rt, names::kNotTouchPanel);
  opponentGameIdText = Named(rt, names::kUserIdText);

  // The controls call into this controller; a listener owned by it stops with it.
  if (auto go = rotateButton1.lock())
    if (auto* b = go->GetComponent<engine::Button>()) b->onClick.AddListener(*this, [this] { RotateTopAnimal(); });
  // Both rotate buttons get their listeners whatever the setting is, so choosing a mode later only
  // needs one of them to be deactivated.
  if (auto go = rotateButton2.lock())
    if (auto* hold = go->GetComponent<PressHoldTrigger>()) {
      hold->onPress.AddListener(*this, [this] { RotateButtonLongTapped(); });
      hold->onRelease.AddListener(*this, [this] { RotateButtonLongTappedEnd(); });
    }
  if (auto go = changeButton.lock())
    if (auto* b = go->GetComponent<engine::Button>()) b->onClick.AddListener(*this, [this] { ChangeButtonPressed(); });
}

// The camera gets two callbacks instead of values, so it can ask for the current state whenever it
// needs it. The second turns true with the first placed animal, since PlaceAnimal raises the
// score.
void AnimalGenerator::Start() {
  SceneLoadSteps();
  if (engine::GameObject* cam = runtime().FindIncludingInactive(stage_names::kMainCamera))
    if (auto* controller = cam->GetComponent<CameraController>())
      controller->SetTowerSource({[this] { return publishPositionyUsingRay(); }, [this] { return score > 0; }});
}

void AnimalGenerator::SceneLoadSteps() {
  engine::Runtime& rt = runtime();
  platform::Stores& s = stores();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);

  // 1. Clean labels; the VS text waits at scale 0 (the stage hides Christmas out of date).
  detail::SetLabelText(informationText, "");
  if (auto vs = vsTextObject.lock()) vs->transform().SetLocalScale({0.0f, 0.0f});

  // 2. The rotate control the player chose; the other one stays off.
  const bool holdMode = keys::Read(s, keys::RotateModeSelect) == 2;
  // A stored value of 2 selects the press-and-hold button; any other value selects the tap button.
  rotateButton = holdMode ? rotateButton2 : rotateButton1;
  detail::SetObjectActive(holdMode ? rotateButton1 : rotateButton2, false);
  // Read after rotateButton has its final choice, so the stored position belongs to the button in
  // use. An absent object stores (0, 0).
  rotateButtonHiddenPosition = detail::PositionOf(rotateButton);
  opponentTurnImagesHiddenPosition = detail::PositionOf(opponentTurnImages);
  changeButtonHiddenPosition = detail::PositionOf(changeButton);

  // 3. Score of the match about to be played; the ground is measured by the stage.
  keys::Write(s, keys::lastgamescore, 0);

  // 4. Rated search period.
  watchdogs_.rateModeRoomCheckDuration = RateModeRoomCheckDuration(s);

  // 5. Settings.
  isUseHaptic = keys::Read(s, keys::isUseHaptic) == 1;
  emoteMode = keys::Read(s, keys::EmoteMode);

  // 6. Rule labels: shown only to newer players, the Japanese one only in Japanese.
  if (keys::Read(s, keys::PlayCount) > 10) {
    // PlayCount rises when a match starts, after this check. Counting from 0, the first eleven
    // matches see counts 0 to 10 and keep the labels; the twelfth reads 11 and clears them.
    detail::SetLabelText(ruleLabel, "");
    detail::SetLabelText(ruleLabelEng1, "");
    detail::SetLabelText(ruleLabelEng2, "");
  } else if (language() != core::MRXLanguage::Japanese) {
    detail::SetLabelText(ruleLabel, "");
  }

  // 7. The notched labels were chosen when the objects were found.
  detail::SetLabelText(animalNameText, "");

  // 8. Every device draws its own animals; seeding by the clock keeps matches apart.
  rt.random().Seed(static_cast<uint64_t>(MillisecondOfSecond(rt)));

  // 9. Friend re-check period, 7 to 9 s.
  watchdogs_.friendRoomCheckDuration = FirstFriendRoomCheckDuration(rt.random());
  isFriendMatch = config.gameMode == core::GameModeType::Friend;

  // 10. Title data of the game scene comes with the backend login work.
  if (keys::Read(s, keys::PlayCount) % 5 == 4 || config.isGameTV)
    rt.log().Debug("AnimalGenerator: the game scene's title data would be reloaded here");

  // 11. Opponent names shown unless the player chose not to.
  config.displayOpponentName = keys::Read(s, keys::DisplayOpponentName) != 1;
}

// SendToAll runs StartGameAction on this client before sending, so the local match has already
// started when this returns.
void AnimalGenerator::SendStartGameAction(const std::string& name, int32_t win, int32_t lose, int32_t rensyo) {
  SendToAll(rpc::kStartGameAction, {name, win, lose, rensyo});
}

// Turns the start message into a running match: timing, turn order and event kind are settled
// first, then the profile step is scheduled. The name and record arguments are not read here.
void AnimalGenerator::StartGameAction(const std::string&, int32_t, int32_t, int32_t) {
  // One start per room; a repeated message changes nothing.
  if (calledStartGameAction || isGameEnded) return;
  engine::Runtime& rt = runtime();
  platform::Stores& s = stores();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  MatchStage* st = stage();
  platform::RoomService* r = room();

  // 1.
  core::QZCommonAction::Instance(rt).successend = false;
  // Has to follow the lookup in Awake; with the feature switched off in the config the button is
  // deactivated for this match.
  if (!config.useChangeButton) detail::SetObjectActive(changeButton, false);
  calledStartGameAction = true;

  // 2.
  if (st) st->PlayChristmasAction();

  // 3. Both clients use the room creator's synchronisation timing.
  if (r) {
    // The current value is passed as the default, so a room without the property keeps the timing
    // already set. The clients need equal values because the delay before a waiting client places
    // an animal, and before a fix is applied, comes from here.
    sync_.strictModeDelayTime =
        platform::GetProperty<float>(r->RoomProperties(), "StrictModeDelayTime", sync_.strictModeDelayTime);
    sync_.strictModeCheckDuration =
        platform::GetProperty<float>(r->RoomProperties(), "StrictModeCheckDuration", sync_.strictModeCheckDuration);
  }

  // 4.
  if (st) {
    st->PlaySakuraAfterStart();
    st->StopChicks();
  }
  keys::Write(s, keys::PlayingNow2, 1);

  // 5. The room's creator moves first.
  const bool master = r && r->IsMasterClient();
  // Closing comes before the turn is handed out, so the room stops being open as soon as its
  // creator starts the match.
  if (master) SetRoomClosed();
  // The two clients start with opposite values, and PlaceAnimal flips the flag on each of them
  // after a drop, which keeps the turns alternating. Setting both alike would leave them in step
  // for the whole match. isSente keeps the starting role, as it is not flipped there.
  SetMyTurn(master);
  isSente = master;

  // 6. One-kind event: the first player picks the kind for the match.
  if (IsEventMatch(config) && config.eventID == kOneKindEventId && isSente) {
    // Only the first player draws. The ground flag is set now because ProfileStep, which leads to
    // the ground decision, runs 0.3 s later.
    oneKindEventAnimalNumber = DrawOneKindEventAnimalNumber(rt.random());
    animalNum = oneKindEventAnimalNumber;
    if (st && OneKindIndexShrinksGround(oneKindEventAnimalNumber)) st->doEventShrinkGround = true;
  }

  // 7.
  detail::SetObjectActive(rotateButton, true);
  detail::SetObjectActive(backButton, false);
  detail::SetLabelText(turnLabel, "");
  keys::Write(s, keys::PlayCount, keys::Read(s, keys::PlayCount) + 1);
  s.obscured->Save();

  // 8. Profile step, then the opening.
  keys::Write(s, keys::PlayingNow2, 1);
  DelayMethod(*this, detail::kProfileStepDelay, [this] { ProfileStep(); });
}

// The version pass must come first: GroundDecisionOnMaster passes aitePreviousAnimalVersion on to
// the stage. Only the first player decides the ground, so the clients cannot choose differently.
void AnimalGenerator::ProfileStep() {
  if (isGameEnded) return;
  // The opponent's profile banner and records come with the profile work; the numbering
  // agreement is needed now for the animal names.
  PublishVersionPass();
  StartOpening();
  if (isSente) GroundDecisionOnMaster();
}

// Works out which animal numbering the opponent uses from the player properties. The master's
// value is taken first, then the other player's entry overrides it. Without a room the fields stay
// as they are.
void AnimalGenerator::PublishVersionPass() {
  platform::RoomService* r = room();
  if (!r) return;
  const int32_t localActor = r->LocalActorNumber();
  const int32_t masterActor = r->MasterClientActorNumber();
  if (const platform::RemotePlayer* master = r->FindPlayer(masterActor))
    animalPublishVersionOpponent = platform::GetProperty<int32_t>(master->properties, kAnimalPublishVersionKey, 0);
  for (const platform::RemotePlayer& p : r->Players()) {
    if (p.actorNumber == localActor) continue;
    const auto& props = p.properties;
    if (props.contains(kAnimalPublishVersionKey)) {
      animalPublishVersionOpponent = platform::GetProperty<int32_t>(props, kAnimalPublishVersionKey, 0);
    } else {
      // A missing version key marks the opponent as older, and the check after the loop then
      // forces the version to 0 whatever else was read.
      aitePreviousAnimalVersion = true;
      animalPublishVersionOpponent = 0;
    }
    // Without the box number key, a version above 2 from a player who is not the master is lowered
    // to 1: 3 becomes 1, while 2 stays 2. The master's own version is kept as published.
    if (!props.contains(kAnimalBoxNumberKey)) {
      if (p.actorNumber == masterActor)
        animalPublishVersionOpponent = platform::GetProperty<int32_t>(props, kAnimalPublishVersionKey, 0);
      else if (animalPublishVersionOpponent > 2)
        animalPublishVersionOpponent = 1;
    }
  }
  if (aitePreviousAnimalVersion) animalPublishVersionOpponent = 0;
}

// Runs the opening as a chain of delays: labels stay 3.1 s, slide out for 0.4 s, and readiness is
// announced when the slide time is over, 3.5 s after this call. Each step checks isGameEnded
// again, since the match can end while a delay is pending.
void AnimalGenerator::StartOpening() {
  engine::Runtime& rt = runtime();
  // Labels that SceneLoadSteps emptied are activated too, but have no text to show.
  for (const engine::ObjectRef* label : {&ruleLabel, &ruleLabelEng1, &ruleLabelEng2}) detail::SetObjectActive(*label, true);
  if (MatchStage* st = stage()) st->HideHiyokoLabel();
  DelayMethod(*this, detail::kRuleLabelsStay, [this] {
    if (isGameEnded) return;
    engine::Runtime& r = runtime();
    // One full screen width is added to the panel's x: a panel at 375 on a screen 750 wide sends
    // the labels to 1125.
    const float offscreenX = detail::PositionOf(panel1).x + r.screenSize().x;
    for (const engine::ObjectRef* label : {&ruleLabel, &ruleLabelEng1, &ruleLabelEng2})
      if (auto go = label->lock()) r.tweens().MoveX(*go, offscreenX, detail::kRuleLabelsLeave);
    isGameStarted = true;
    if (MatchStage* st = stage()) st->DestroyChicks();
    reconnecting = false;
    detail::SetObjectActive(opponentGameIdText, false);
    DelayMethod(*this, detail::kPrepareAfterOpening, [this] {
      if (isGameEnded) return;
      // Each client sets its own flag and tells the other, which records it in
      // preparedGameStartOpponent. The flags are separate because the opponent's message may
      // arrive before or after this point.
      preparedGameStartMe = true;
      SendToOthers(rpc::kReceiveOpponentGameStartPrepare, {});
    });
  });
  (void)rt;
}

// Asks the stage for one ground and shares its numbers, so the other client applies the same
// result instead of deciding itself. A normal ground needs no message.
void AnimalGenerator::GroundDecisionOnMaster() {
  MatchStage* st = stage();
  if (!st) return;
  const GroundChoice choice = st->DecideGroundAtStart(aitePreviousAnimalVersion);
  switch (choice.kind) {
    case GroundChoiceKind::Shrink:
      // Needs no separate local call, because SendToAll also runs the shrink on this client.
      SendToAll(rpc::kShrinkGround2, {choice.scaleX, choice.scaleY});
      break;
    case GroundChoiceKind::Ice:
      st->SetIceModeGround(choice.friction);
      SendToAll(rpc::kSetIceModeGround, {choice.friction});
      break;
    case GroundChoiceKind::Normal:
      break;
  }
}

void AnimalGenerator::ReceiveOpponentGameStartPrepare() { preparedGameStartOpponent = true; }

// Leaves the room and loads the game scene afresh. The flag lets only the first request through;
// further calls during the 0.2 s before the load would otherwise disconnect and schedule again.
void AnimalGenerator::ReloadGameSceneAction() {
  if (reloadRequested_) return;
  reloadRequested_ = true;
  runtime().log().Info("AnimalGenerator: the match could not go on; matchmaking restarts");
  if (platform::RoomService* r = room()) r->Disconnect();
  keys::Write(stores(), keys::PlayingNow2, 0);
  stores().obscured->Save();
  // Screen recording is not part of this build; nothing to discard.
  DelayMethod(*this, detail::kReloadSceneDelay, [this] { runtime().LoadScene(scene_names::kGameScene); });
}

// Works before the start message and after the end of a match. The room is left before the title
// scene loads.
void AnimalGenerator::BackButtonPressed() {
  if (calledStartGameAction && !isGameEnded) return;  // hidden during play
  if (platform::RoomService* r = room()) r->Disconnect();
  runtime().LoadScene("TitleScene");
}

// Offers the connection check only early in a match, with at most 2 animals placed, the pile at
// rest and the room gone or not holding exactly two players. With score 2 and one player left the
// button appears; with score 3 it does not. Nothing here hides it again.
void AnimalGenerator::CheckGameConnectionGameStart() {
  platform::RoomService* r = room();
  if (score <= 2 && isAnimalIsStopped() && (!r || r->PlayerCount() != 2))
    detail::SetObjectActive(checkGameConnectionButton, true);
}

// Does nothing outside a room or on a client that is not the master, so it can be called without
// checking first.
void AnimalGenerator::SetRoomClosed() {
  platform::RoomService* r = room();
  if (r && r->InRoom() && r->IsMasterClient()) r->SetOpen(false);
}

}  // namespace zt::match
