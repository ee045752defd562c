// The façade's own work: the life cycle and scene load, the order of the per-frame checks,
// the facts each part is given and what is done with its answers, the start of every turn,
// the game over, and the remote calls in and out. The rules live in the parts.
#include "match/animal_generator.h"

#include <chrono>
#include <string>

#include "backend/playfab_manager.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/audio_source.h"
#include "engine/component_extension.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "match/animal_controller.h"
#include "match/animals/animal_draw.h"
#include "match/animals/animal_names.h"
#include "match/animals/animal_templates.h"
#include "match/controller/naming_agreement.h"
#include "match/controller/settle_check.h"
#include "match/game_scene_names.h"
#include "match/matchmaking/room_check_duration.h"
#include "match/mirrored_objects.h"
#include "emotes/opponent_emote_receiver.h"
#include "match/photon_manager.h"
#include "match/stage/camera_controller.h"
#include "match/stage/match_stage.h"

namespace zt::match {

namespace {

using engine::ComponentExtension::DelayMethod;
namespace keys = core::keys;

// The scene reload and the disconnect wait a moment so the last messages go out.
constexpr float kReloadSceneDelay = 0.2f;

// A friend match counts as an event match when its event flag is set, so both kinds draw and name
// animals by the event's rules.
bool IsEventMatch(const core::QZMrxConfig& config) {
  return config.gameMode == core::GameModeType::Event ||
         (config.gameMode == core::GameModeType::Friend && config.isEventFriendBattle);
}

// Gives 0 to 999: a clock at 12.345 s yields 345.
int MillisecondOfSecond(engine::Runtime& rt) {
  const auto since = rt.wallClock().Now().time_since_epoch();
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void AnimalGenerator::Awake() {
  // listening_ records that the registration took place, so OnDestroy removes only what was added
  // here.
  if (platform::RoomService* r = room()) {
    r->AddListener(this);
    listening_ = true;
  }
  drop_.Attach(runtime());
  placement_.Attach(runtime());
  verdict_.Attach(runtime());
  gameOver_.Attach(runtime());
  start_.Attach(runtime());
  change_.Attach(runtime());
  profile_.Attach(runtime(), *this);
  // The buttons get callbacks that capture this component, so their presses arrive at the methods
  // below.
  display_.Find(runtime(), *this,
                {[this] { RotateTopAnimal(); }, [this] { RotateButtonLongTapped(); },
                 [this] { RotateButtonLongTappedEnd(); }, [this] { ChangeButtonPressed(); },
                 [this] { BackButtonPressed(); }});
  // Mirrored objects are built through the same InstantiateAnimal call, with the template name,
  // position and rotation they pass in.
  if (MirroredObjects* m = mirrored())
    m->SetFactory([this](std::string_view templateName, engine::Vec2 pos, float rotation) {
      return InstantiateAnimal(runtime(), templateName, pos, rotation);
    });
}

void AnimalGenerator::OnDestroy() {
  // The room service was handed a pointer to this component, so it has to be taken back before the
  // object goes.
  if (listening_)
    if (platform::RoomService* r = room()) r->RemoveListener(this);
  listening_ = false;
}

void AnimalGenerator::Start() {
  SceneLoadSteps();
  // The camera asks for the tower height and for whether an animal has been placed yet through
  // these two callbacks. Without a camera the match simply runs without them.
  if (engine::GameObject* cam = runtime().FindIncludingInactive(stage_names::kMainCamera))
    if (auto* controller = cam->GetComponent<CameraController>())
      controller->SetTowerSource({[this] { return publishPositionyUsingRay(); }, [this] { return score > 0; }});
}

void AnimalGenerator::SceneLoadSteps() {
  engine::Runtime& rt = runtime();
  platform::Stores& s = stores();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);

  // The labels start clean; the stage hides the Christmas decoration out of its dates.
  display_.PrepareAtSceneLoad(keys::Read(s, keys::RotateModeSelect) == 2, keys::Read(s, keys::PlayCount) > 10,
                              language() == core::MRXLanguage::Japanese);
  // The score of the match about to be played; the ground is measured by the stage.
  keys::Write(s, keys::lastgamescore, 0);
  watchdogs_.rateModeRoomCheckDuration = RateModeRoomCheckDuration(s);
  isUseHaptic = keys::Read(s, keys::isUseHaptic) == 1;
  emoteMode = keys::Read(s, keys::EmoteMode);
  // Every device draws its own animals; seeding by the clock keeps matches apart.
  rt.random().Seed(static_cast<uint64_t>(MillisecondOfSecond(rt)));
  // Drawn after the seeding above; moved ahead of it, the value would come from the generator's
  // earlier state.
  watchdogs_.friendRoomCheckDuration = FirstFriendRoomCheckDuration(rt.random());
  isFriendMatch = config.gameMode == core::GameModeType::Friend;
  // Every fifth match, and in partner tournaments, the switches of the match are read afresh.
  if (keys::Read(s, keys::PlayCount) % 5 == 4 || config.isGameTV) {
    // A PlayCount of 4, 9 or 14 leads here, as the remainder must be 4. Without a backend the
    // match goes on with the switches it has.
    if (backend::PlayfabManager* playfab = backend::PlayfabManager::Existing(rt)) playfab->ClientGetTitleDataGameScene();
    else rt.log().Debug("AnimalGenerator: the game scene's title data is due; no backend to reload it from");
  }
  // The stored value 1 turns the name off; other values show it.
  config.displayOpponentName = keys::Read(s, keys::DisplayOpponentName) != 1;
}

// The order matters. The start and the waiting steps run before the isGameStarted test because
// they serve the time before play. Steps that can end the match are each followed by a fresh
// isGameEnded test, so no countdown or input is handled for a match that ended earlier in the same
// frame.
void AnimalGenerator::Update() {
  const float dt = runtime().time().deltaTime;
  start_.StartCompletionStep();
  // True means a scene reload was just requested, so nothing else should act on this match in the
  // frame.
  if (FirstTurnWatchdogStep(dt)) return;
  WaitingRecheckStep(dt);
  if (isGameEnded) {
    display_.ClearTurn();
    return;
  }
  ConnectionLabelStep(dt);
  if (!isGameStarted) return;
  OpponentGoneCheckStep(dt);
  if (isGameEnded) return;
  placement_.SettleCheckStep(dt);
  drop_.CountdownStep(dt);
  OpponentSilenceCheckStep(dt);
  if (isGameEnded) return;
  // Input comes last, after the checks that may end the match.
  drop_.InputStep();
}

// ---------------------------------------------------------------- the start

void AnimalGenerator::SendStartGameAction(const std::string& name, int32_t win, int32_t lose, int32_t rensyo) {
  SendToAll(rpc::kStartGameAction, {name, win, lose, rensyo});
}

bool AnimalGenerator::IsMasterClient() const {
  const platform::RoomService* r = room();
  return r && r->IsMasterClient();
}

// The pointer leads into the room service's own properties and is no copy; callers have to expect
// null when there is no service.
const platform::Properties* AnimalGenerator::StartRoomProperties() const {
  const platform::RoomService* r = room();
  return r ? &r->RoomProperties() : nullptr;
}

NamingAgreement AnimalGenerator::ReadNaming() const {
  const platform::RoomService* r = room();
  // Without a room service there are no players to compare, so the naming agreed on earlier stays
  // in force.
  if (!r) return start_.naming;
  return AgreeOnNaming(r->Players(), r->LocalActorNumber(), r->MasterClientActorNumber());
}

void AnimalGenerator::ShowProfiles() {
  if (const platform::RoomService* r = room()) profile_.UpdatePlayerInfo(r->Players());
  // Copied after the profile update, so this field matches what the profile holds at that point.
  gameplayid = profile_.gameplayid;
  profile_.AnimButtonPressed();
}

// The numbers of the choice are sent, not the rule behind them, so both clients build the same
// ground. A kind other than Shrink or Ice sends nothing.
void AnimalGenerator::SendGround(const GroundChoice& choice) {
  if (choice.kind == GroundChoiceKind::Shrink) SendToAll(rpc::kShrinkGround2, {choice.scaleX, choice.scaleY});
  if (choice.kind == GroundChoiceKind::Ice) SendToAll(rpc::kSetIceModeGround, {choice.friction});
}

void AnimalGenerator::ReloadGameSceneAction() {
  // The reload happens only after a delay, and further requests may come in meanwhile; the flag
  // lets the first one through and drops the rest.
  if (reloadRequested_) return;
  reloadRequested_ = true;
  runtime().log().Info("AnimalGenerator: the match could not go on; matchmaking restarts");
  if (platform::RoomService* r = room()) r->Disconnect();
  keys::Write(stores(), keys::PlayingNow2, 0);
  stores().obscured->Save();
  // Screen recording is not part of this build; nothing to discard.
  DelayMethod(*this, kReloadSceneDelay, [this] { runtime().LoadScene(scene_names::kGameScene); });
}

void AnimalGenerator::BackButtonPressed() {
  // Leaving is possible while still searching and again after the end, but not between the start
  // message and the game over.
  if (calledStartGameAction && !isGameEnded) return;  // hidden during play
  if (platform::RoomService* r = room()) r->Disconnect();
  runtime().LoadScene(scene_names::kTitleScene);
}

void AnimalGenerator::CheckGameConnectionGameStart() {
  platform::RoomService* r = room();
  // A missing room service counts like a missing opponent. The button is offered only early on, up
  // to a score of 2, and once the pile has come to rest.
  if (score <= 2 && isAnimalIsStopped() && (!r || r->PlayerCount() != 2)) display_.ShowCheckGameConnectionButton();
}

// ---------------------------------------------------------------- the watchdogs

bool AnimalGenerator::FirstTurnWatchdogStep(float dt) {
  FirstTurnFacts facts;
  // A requested reload counts as over, so the watchdog does not judge a match that is already
  // being abandoned.
  facts.matchOver = isGameEnded || reloadRequested_;
  facts.startMessageArrived = calledStartGameAction;
  facts.firstTurnShown = firstAnimalPublished;
  facts.isSente = isSente;
  facts.score = score;
  facts.hangingAnimal = HangingAnimal() != nullptr;
  if (!watchdogs_.FirstTurnStep(dt, facts)) return false;
  ReloadGameSceneAction();
  return true;
}

void AnimalGenerator::WaitingRecheckStep(float dt) {
  if (isGameStarted) return;
  if (MatchStage* st = stage()) st->HiyokoStep(dt);
  PhotonManager* p = photon();
  // The first fact tells the step whether a PhotonManager exists. The branches below use p without
  // testing it, so the step must ask for neither action when that fact is false.
  const RoomRecheck recheck =
      watchdogs_.RoomRecheckStep(dt, {p != nullptr, core::QZMrxConfig::Instance(runtime()).gameMode});
  if (recheck == RoomRecheck::ReCheckRoom) {
    p->ReCheckRoom();
    reconnecting = true;
    // Drawn anew after each recheck, so the waits between rechecks can differ from one another.
    watchdogs_.friendRoomCheckDuration = NextFriendRoomCheckDuration(runtime().random());
  } else if (recheck == RoomRecheck::ReConnect) {
    p->ReConnectPhoton();
    reconnecting = true;
  }
}

void AnimalGenerator::ConnectionLabelStep(float dt) {
  platform::RoomService* r = room();
  ConnectionFacts facts;
  facts.startMessageArrived = calledStartGameAction;
  facts.inRoom = r && r->InRoom();
  // No service is reported as zero players, which stays distinct from being alone in a room with
  // one.
  facts.playerCount = r ? r->PlayerCount() : 0;
  facts.reconnecting = reconnecting;
  const ConnectionLabel label = watchdogs_.ConnectionLabelStep(dt, facts);
  if (label == ConnectionLabel::Connecting) display_.ShowConnecting();
  if (label == ConnectionLabel::Searching) display_.ShowSearching(language());
}

void AnimalGenerator::OpponentGoneCheckStep(float dt) {
  platform::RoomService* r = room();
  OpponentGoneFacts facts;
  facts.gameEnded = isGameEnded;
  facts.pileAtRest = isAnimalIsStopped();
  // Exactly one player while in the room means the opponent left. Not being in a room at all is
  // kept apart, as that says nothing about the opponent.
  facts.aloneInRoom = r && r->InRoom() && r->PlayerCount() == 1;
  facts.score = score;
  facts.backGroundCount = background_.backGroundCount;
  facts.freshFromBackground = background_.isBackGround_checkdelay;
  facts.verdictWait = waitingOpponentGameoverOrFixAction;
  const OpponentGone gone = watchdogs_.OpponentGoneStep(dt, facts);
  if (gone == OpponentGone::Restart) {
    ReloadGameSceneAction();
  } else if (gone != OpponentGone::None) {
    platform::Stores& s = stores();
    // The counter is raised and saved before the game over runs. A restart does not reach this
    // line and so is not counted.
    keys::Write(s, keys::kiregati_count, keys::Read(s, keys::kiregati_count) + 1);
    s.obscured->Save();
    runtime().log().Info("AnimalGenerator: the opponent left the room");
    // Only Win books a victory; a remaining answer that is neither None nor Restart is recorded as
    // a loss.
    GameOverAction(gone == OpponentGone::Win, true);
  }
}

void AnimalGenerator::OpponentSilenceCheckStep(float dt) {
  SilenceFacts facts;
  facts.pileAtRest = isAnimalIsStopped();
  facts.myTurn = myTurn();
  facts.ownHangingAnimal = OwnTopAnimal() != nullptr;
  // Unlike the fact above, this also finds an animal the opponent has hanging, so the step can
  // tell a thinking opponent from one that shows nothing.
  facts.anyHangingAnimal = runtime().FindWithTag(kTopAnimalTag) != nullptr;
  const SilenceResult silence = watchdogs_.OpponentSilenceStep(dt, facts);
  if (silence.text == SilenceResult::Text::Clear) display_.ClearInformation();
  if (silence.text == SilenceResult::Text::ShowWait) display_.ShowWaiting(language(), silence.secondsLeft);
  // Silence past the limit ends the match as a recorded win for this client.
  if (silence.opponentLost) {
    runtime().log().Info("AnimalGenerator: the opponent has been silent too long");
    GameOverAction(true, true);
  }
}

// ---------------------------------------------------------------- turns

void AnimalGenerator::checkTurnLabel(bool turn) {
  // A turn message may arrive after the end and must not bring the turn display back.
  if (isGameEnded) return;
  // Read by the first-turn watchdog as the sign that play has really begun.
  firstAnimalPublished = true;
  // A new turn: no verdict pending, no fix sent, no drop on its way.
  waitingOpponentGameoverOrFixAction = false;
  placement_.TurnBegan();
  creatingAnimal = false;
  ++turnCount;
  // Clears what was taken in during the previous turn, so its motion snapshots do not carry over
  // into this one.
  sync_.Reset();
  watchdogs_.OpponentHeard();
  display_.ClearInformation();
  display_.ShowTurn(turn, language());
  // Legacy naming shows only the own animal's name.
  if (!turn && aitePreviousAnimalVersion) display_.ClearAnimalName();
  // The change control depends on changes being left: with animalChangeCount at 0 it is told there
  // are none.
  display_.MoveTurnControls(turn, core::QZCommonAction::Instance(runtime()).iphonex(), change_.animalChangeCount > 0);
  // Switched-off emotes have no menu button at all.
  if (turnCount == 1 && !emotes_.EmotesBlocked()) display_.ShowEmoteMenuButton();
}

// The argument is ignored; the number is drawn afresh from the score, the event and the change
// state.
void AnimalGenerator::CreateTopAnimal(int32_t) {
  // One animal at a time: nothing is hung while an own animal still hangs, while a drop is being
  // published, or after the end.
  if (OwnTopAnimal() || drop_.publisingnow || isGameEnded) return;
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(runtime());
  placement_.DisarmSettleCheck();
  DrawContext ctx;
  ctx.score = score;
  ctx.isAnimalChangingTurn = change_.isAnimalChangingTurn;
  ctx.previousAnimalNum = change_.previousAnimalNum;
  ctx.isEventMatch = IsEventMatch(config);
  ctx.eventID = config.eventID;
  animalNum = DrawAnimalNumber(runtime().random(), ctx);
  drop_.Hang(animalNum);
  // Cleared after the draw has read it, so the flag affects a single draw.
  change_.isAnimalChangingTurn = false;
}

void AnimalGenerator::AnimalHung(const std::string& templateName) {
  SendToOthers(rpc::kDoCheckCameraPos, {});
  watchdogs_.OpponentHeard();
  // With legacy naming the name is worked out here and shown on this device alone. Otherwise the
  // template name travels to both clients, and each turns it into its own language in
  // RenewAnimalNameText2.
  if (aitePreviousAnimalVersion) {
    const auto& config = core::QZMrxConfig::Instance(runtime());
    display_.ShowAnimalName(ReturnAnimalNameFromAnimalNum(animalNum, 0, language(), IsEventMatch(config)));
  } else {
    SendToAll(rpc::kRenewAnimalNameText2, {templateName, animalPublishVersionOpponent});
  }
}

void AnimalGenerator::SendDrop(float x, float y, float rotationZ) {
  // Set before sending, because SendToAll runs the call on this client at once. The next
  // checkTurnLabel clears it.
  creatingAnimal = true;
  CreateAnimal2Args drop{{x, y, 0.0f}, QuaternionFromZ(rotationZ), animalNum};
  SendToAll(rpc::kCreateAnimal2, EncodeCreateAnimal2(drop));
}

void AnimalGenerator::RenewAnimalNameText2(const std::string& templateName, int32_t) {
  if (isGameEnded) return;
  display_.ShowAnimalName(DisplayNameForTemplate(templateName, language()));
}

void AnimalGenerator::CheckCamera() {
  if (engine::GameObject* cam = runtime().FindIncludingInactive(stage_names::kMainCamera))
    if (auto* controller = cam->GetComponent<CameraController>()) controller->CheckCameraPos();
}

void AnimalGenerator::DoCheckCameraPos() {
  // The camera is looked at only while some animal hangs, whether it is the own one or the
  // opponent's.
  if (HangingAnimal()) CheckCamera();
}

float AnimalGenerator::publishPositionyUsingRay() {
  const MatchStage* st = stage();
  auto ground = st ? st->daiObject.lock() : nullptr;
  // The probe is given the ground's height, or 0 when the stage or its ground is missing. The
  // result is also kept in towerHeight_u.
  towerHeight_u = ProbeTowerHeight(runtime().physics(), ground ? ground->transform().position().y : 0.0f);
  return towerHeight_u;
}

void AnimalGenerator::SendChangeNotice(int32_t replacedAnimal, float posY) {
  SendToOthers(rpc::kShowOpponentAnimalChangeNotice, {replacedAnimal, posY});
}

void AnimalGenerator::ShowOpponentAnimalChangeNotice(int32_t, float posY) {
  if (isGameEnded) return;
  // Here the replaced animal's number is not needed; the height alone places the notice. The
  // watchdog is told as well, since a change is a sign of life.
  change_.ShowOpponentAnimalChangeNotice(posY);
  watchdogs_.OpponentChangedAnimal();
}

// ---------------------------------------------------------------- placement, settle and fix

void AnimalGenerator::NextFrame(std::function<void()> step) {
  runtime().scheduler().Start(*this).WaitFrame().Do(std::move(step));
}

void AnimalGenerator::PlayDropSound() {
  if (auto* sound = gameObject().GetComponent<engine::AudioSource>()) sound->Play();
}

void AnimalGenerator::CountPlacement() {
  // The score is the number of placements. It is written to the store each time, so the stored
  // value keeps up with a match that breaks off.
  ++score;
  keys::Write(stores(), keys::lastgamescore, score);
  display_.ShowScore(score);
}

// This client applies the fix through the same remote-call path as the opponent, from the same
// encoded arrays.
void AnimalGenerator::SendFix(const AnimalPoseArrays& fix) { SendToAll(rpc::kFixAnimalPositions, EncodeFix(fix)); }

void AnimalGenerator::BeginOwnTurn() {
  // The animal is hung before the labels change. The opponent is then sent false, the opposite of
  // the label shown here, so the two sides never both read it as their turn from this call.
  CreateTopAnimal(animalNum);
  checkTurnLabel(true);
  SendToOthers(rpc::kCheckTurnLabel, {false});
}

void AnimalGenerator::ReceiveAnimalPosAndVeloOthers(const AnimalMotionArrays& snapshot) {
  if (isGameEnded) return;
  // The sender hears its own snapshots too; either way the other side is alive.
  watchdogs_.OpponentHeard();
  sync_.Intake(snapshot);
}

void AnimalGenerator::After(float seconds, std::function<void()> step) { DelayMethod(*this, seconds, std::move(step)); }

void AnimalGenerator::SendSnapshot(const AnimalMotionArrays& snapshot) {
  SendToAll(rpc::kReceiveAnimalPosAndVeloOthers, EncodeMotionSnapshot(snapshot));
}

// ---------------------------------------------------------------- falls and the end

void AnimalGenerator::SendMyGameFailToOpponent() {
  // Sent one frame later, so messages this frame still has to send go out ahead of it.
  NextFrame([this] { SendToOthers(rpc::kReceiveOpponentFail, {}); });
}

void AnimalGenerator::OnApplicationPause(bool paused) {
  // Times are milliseconds within the day; both the leaving and the return hand such a value to
  // the background rules, which compare them.
  const int32_t nowMs = MillisecondsOfDay(runtime().timeZone(), runtime().wallClock().Now());
  if (paused) {
    if (background_.WentToBackground(nowMs, isGameStarted, isGameEnded)) SendToOthers(rpc::kGoBackgroundOpponent, {});
    return;
  }
  // For this long after a return the opponent-gone check is told that the app is fresh from the
  // background.
  DelayMethod(*this, BackgroundRules::kFreshReturnSeconds, [this] { background_.FreshReturnOver(); });
  watchdogs_.CheckOpponentGoneNextFrame();
  const BackgroundRules::Return back = background_.CameBack(nowMs, isGameStarted, isGameEnded);
  // Has to come before LeaveRoom below, because SendToOthers drops a message once the client is
  // out of the room.
  if (back.tellOpponent) SendToOthers(rpc::kReturnBackgroundOpponent, {});
  if (back.leaveMatch) {
    // The title books the match as unfinished.
    runtime().log().Info("AnimalGenerator: away too long; the match is left");
    if (platform::RoomService* r = room()) r->LeaveRoom();
    runtime().LoadScene(scene_names::kTitleScene);
  }
}

void AnimalGenerator::GoBackgroundOpponent() {
  if (isGameEnded) return;
  // The number is handed back when the wait is over, so the rules can tell whether it still
  // belongs to the current absence or the opponent has returned since.
  const int32_t report = background_.OpponentWentAway();
  DelayMethod(*this, BackgroundRules::kOpponentAwayWait, [this, report] {
    if (background_.OpponentStayedAway(report, isGameStarted, isGameEnded)) GameOverAction(true, true);
  });
}

void AnimalGenerator::ReturnBackgroundOpponent() { background_.OpponentCameBack(); }

void AnimalGenerator::GameOverAction(bool win, bool recordResult) {
  // The end can be reported from several places, such as the room check, the silence check and the
  // away timer. Once the match has ended, later reports change nothing.
  if (isGameEnded) return;
  drop_.doCountDown = false;
  gameOver_.Run(win, recordResult);
}

void AnimalGenerator::DisconnectFromRoomService() {
  if (platform::RoomService* r = room()) r->Disconnect();
}

// ---------------------------------------------------------------- emotes and ground

bool AnimalGenerator::OpponentPresent() const {
  const platform::RoomService* r = room();
  return r && r->InRoom() && r->PlayerCount() > 1;
}

void AnimalGenerator::SendEmote(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) {
  SendToOthers(rpc::kEmoteSendButtonAction, {emoteNumber, emoteAnimalNumber, special});
}

emotes::OpponentEmoteReceiver* AnimalGenerator::EmoteMenu() const {
  engine::GameObject* menu = runtime().FindIncludingInactive(scene_names::kEmoteMenuObjects);
  if (!menu) return nullptr;
  // Tests the actual type of each component and takes the first that can receive emotes. The menu
  // object is found even while it is inactive.
  for (const auto& c : menu->components())
    if (auto* receiver = dynamic_cast<emotes::OpponentEmoteReceiver*>(c.get())) return receiver;
  return nullptr;
}

void AnimalGenerator::EmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) {
  // A blocked emote is dropped without a log line; the message is for emotes that were allowed but
  // had no menu to appear in.
  if (!emotes_.EmoteSendButtonAction(emoteNumber, emoteAnimalNumber, special) && !emotes_.EmotesBlocked())
    runtime().log().Debug("AnimalGenerator: an emote arrived and no emote menu shows it");
}

void AnimalGenerator::ShrinkGround2(float groundScaleX, float groundScaleY) {
  if (MatchStage* st = stage()) st->ShrinkGround2(groundScaleX, groundScaleY);
}

void AnimalGenerator::SetIceModeGround(float groundFriction) {
  if (MatchStage* st = stage()) st->SetIceModeGround(groundFriction);
}

// ---------------------------------------------------------------- remote calls

void AnimalGenerator::SendToOthers(std::string_view method, const platform::RpcArgs& args) {
  platform::RoomService* r = room();
  // Outside a room the call is dropped, not queued for later.
  if (!r || !r->InRoom()) {
    runtime().log().Debug("AnimalGenerator: " + std::string(method) + " not sent, not in a room");
    return;
  }
  r->SendRpc(platform::RpcTarget::Others, method, args);
}

void AnimalGenerator::SendToAll(std::string_view method, const platform::RpcArgs& args) {
  // This client runs the call at once, as the sender of a call to all always has; the other
  // client runs it when it arrives.
  DispatchRemoteCall(*this, method, args, runtime().log());
  // The local run above comes first, so messages that its handler sends leave before this one. It
  // also takes place when there is no room.
  SendToOthers(method, args);
}

bool AnimalGenerator::AcceptRemote(int32_t senderActor, std::string_view methodName) const {
  platform::RoomService* r = room();
  if (!r || !r->InRoom()) return false;
  ReceivedCallFacts facts;
  facts.senderActor = senderActor;
  // The own actor number does not count, nor does a number that no longer belongs to a player in
  // the room.
  facts.senderIsOtherPlayer = senderActor != r->LocalActorNumber() && r->FindPlayer(senderActor);
  facts.senderIsMaster = senderActor == r->MasterClientActorNumber();
  facts.myTurn = myTurn();
  facts.placingDrop = placement_.waitingDelayCreateAnimal;
  // The reason comes back as text when the call is refused; an empty answer lets it through.
  if (const auto why = WhyRefused(methodName, facts)) {
    runtime().log().Warning("remote call " + std::string(methodName) + " ignored: " + *why);
    return false;
  }
  return true;
}

void AnimalGenerator::OnRpc(int32_t senderActor, const std::string& methodName, const platform::RpcArgs& args) {
  // The check applies to calls that arrive from the room. Calls this client makes itself are
  // dispatched directly by SendToAll and do not pass through here.
  if (!AcceptRemote(senderActor, methodName)) return;
  DispatchRemoteCall(*this, methodName, args, runtime().log());
}

// ---------------------------------------------------------------- helpers

platform::RoomService* AnimalGenerator::room() const { return runtime().services().Get<platform::RoomService>(); }

platform::Stores& AnimalGenerator::stores() const { return core::StoresOf(runtime()); }

PhotonManager* AnimalGenerator::photon() const {
  engine::GameObject* go = runtime().FindIncludingInactive(PhotonManager::kObjectName);
  return go ? go->GetComponent<PhotonManager>() : nullptr;
}

MatchStage* AnimalGenerator::stage() const { return gameObject().GetComponent<MatchStage>(); }

MirroredObjects* AnimalGenerator::mirrored() const { return gameObject().GetComponent<MirroredObjects>(); }

core::MRXLanguage AnimalGenerator::language() const { return core::LocalizeManager::Instance(runtime()).language; }

bool AnimalGenerator::myTurn() const {
  const PhotonManager* p = photon();
  // Without a PhotonManager it is never this client's turn, and SetMyTurn has no effect.
  return p && p->myTurn;
}

void AnimalGenerator::SetMyTurn(bool on) {
  if (PhotonManager* p = photon()) p->myTurn = on;
}

void AnimalGenerator::SetRoomClosed() {
  platform::RoomService* r = room();
  // Only the master client closes the room; on the other client this does nothing.
  if (r && r->InRoom() && r->IsMasterClient()) r->SetOpen(false);
}

float AnimalGenerator::daiWidth() const {
  const MatchStage* s = stage();
  return s ? s->daiWidth : 0.0f;
}

float AnimalGenerator::daiPosX() const {
  const MatchStage* s = stage();
  return s ? s->daiPosX : 0.0f;
}

// The range lies evenly around the ground's centre position. Without a stage, width and position
// are both 0, so the two limits meet at 0.
float AnimalGenerator::DragMinX() const { return daiPosX() - DropControl::kDragClampFactor * daiWidth(); }
float AnimalGenerator::DragMaxX() const { return daiPosX() + DropControl::kDragClampFactor * daiWidth(); }

engine::GameObject* AnimalGenerator::HangingAnimal() const {
  if (engine::GameObject* own = OwnTopAnimal()) return own;
  for (engine::GameObject* go : runtime().FindGameObjectsWithTag(tags::kTopAnimal))
    if (!go->destroyed()) return go;
  return nullptr;
}

}  // namespace zt::match
