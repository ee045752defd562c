// The match controller on the game scene's "AnimalGenerator" object: the façade of the
// match. It carries the names other code, the remote calls and the tests use, keeps the few
// flags every part reads, and hands the rules to its parts in match/controller/: the start,
// the display, drop control and the change action, placement and the fix on the pile, strict
// synchronisation, falls and their verdict, the watchdogs and the background rules. New
// match rules go into the part they belong to, not here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "core/localisation/mrx_language.h"
#include "engine/math.h"
#include "match/controller/animal_pile.h"
#include "match/controller/background_rules.h"
#include "match/controller/change_action.h"
#include "match/controller/drop_control.h"
#include "match/controller/emote_relay.h"
#include "match/controller/fall_verdict.h"
#include "match/controller/game_over_sequence.h"
#include "match/controller/match_display.h"
#include "match/controller/match_start.h"
#include "match/controller/pile_placement.h"
#include "match/controller/match_watchdogs.h"
#include "match/controller/strict_sync.h"
#include "match/match_tags.h"
#include "match/profile/opponent_profile.h"
#include "match/remote_calls.h"
#include "platform/room_service.h"

namespace zt::engine {
class Rigidbody2D;
}  // namespace zt::engine

namespace zt::platform {
struct Stores;
}

namespace zt::match {

class MatchStage;
class MirroredObjects;
class PhotonManager;

class AnimalGenerator final : public engine::Component,
                              public RemoteCallPort,
                              private platform::RoomServiceListener,
                              private StrictSync::Host,
                              private DropControl::Host,
                              private ChangeAction::Host,
                              private MatchStart::Host,
                              private FallVerdict::Host,
                              private PilePlacement::Host,
                              private EmoteRelay::Host,
                              private GameOverSequence::Host {
 private:
  // The parts come first: public names below refer into them.
  MatchDisplay display_;
  AnimalPile pile_;
  StrictSync sync_{*this, pile_};
  DropControl drop_{*this, display_};
  ChangeAction change_{*this, drop_, display_};
  MatchStart start_{*this, display_, sync_};
  FallVerdict verdict_{*this};
  PilePlacement placement_{*this, pile_, sync_, drop_, verdict_};
  MatchWatchdogs watchdogs_;
  BackgroundRules background_;
  EmoteRelay emotes_{*this};
  OpponentProfile profile_;
  GameOverSequence gameOver_{*this, display_, pile_};

 public:
  static constexpr std::string_view kObjectName = "AnimalGenerator";

  // ---- flags ----
  bool firstAnimalPublished = false;
  bool creatingAnimal = false;
  bool reconnecting = false;
  bool isUseHaptic = true;

  // ---- other match state ----
  int32_t score = 0;
  int32_t turnCount = 0;
  int32_t animalNum = 0;
  std::string gameplayid;
  float towerHeight_u = 0.0f;

  // ---- what other code reads of the parts, by its old names ----
  bool& isGameEnded = gameOver_.isGameEnded;
  bool& gameWin = gameOver_.gameWin;
  bool& calledStartGameAction = start_.calledStartGameAction;
  bool& isFriendMatch = emotes_.isFriendMatch;
  bool& useEmote = emotes_.useEmote;
  int32_t& emoteMode = emotes_.emoteMode;
  bool& waitingOpponentGameoverOrFixAction = verdict_.waitingOpponentGameoverOrFixAction;
  bool& positionChecked = placement_.positionChecked;
  bool& waitingDelayCreateAnimal = placement_.waitingDelayCreateAnimal;
  bool& isGameStarted = start_.isGameStarted;
  bool& isSente = start_.isSente;
  int32_t& animalPublishVersionOpponent = start_.naming.animalPublishVersionOpponent;
  bool& aitePreviousAnimalVersion = start_.naming.aitePreviousAnimalVersion;
  bool& enableDropAnimal = drop_.enableDropAnimal;
  bool& changeButtonPressedActionNow = change_.changeButtonPressedActionNow;
  int32_t& animalChangeCount = change_.animalChangeCount;
  int32_t& previousAnimalNum = change_.previousAnimalNum;
  float& rz = drop_.rz;
  engine::ObjectRef& rotateButton = display_.rotateButton;
  std::vector<engine::ObjectRef>& createdAnimals = pile_.createdAnimals;
  std::vector<engine::Rigidbody2D*>& createdAnimalsRigidBody2D = pile_.createdAnimalsRigidBody2D;
  std::vector<int32_t>& createdAnimalsOrder = pile_.createdAnimalsOrder;
  std::vector<int32_t>& gameInfoAnimalNum = pile_.gameInfoAnimalNum;
  std::vector<float>& gameInfoAnimalPos = pile_.gameInfoAnimalPos;
  std::vector<float>& gameInfoAnimalRotation = pile_.gameInfoAnimalRotation;

  // ---- the parts ----
  MatchDisplay& display() { return display_; }
  AnimalPile& pile() { return pile_; }
  const AnimalPile& pile() const { return pile_; }
  StrictSync& sync() { return sync_; }
  const StrictSync& sync() const { return sync_; }
  DropControl& drop() { return drop_; }
  ChangeAction& change() { return change_; }
  MatchStart& start() { return start_; }
  FallVerdict& verdict() { return verdict_; }
  PilePlacement& placement() { return placement_; }
  const DropControl& drop() const { return drop_; }
  GameOverSequence& gameOver() { return gameOver_; }
  MatchWatchdogs& watchdogs() { return watchdogs_; }
  const MatchWatchdogs& watchdogs() const { return watchdogs_; }
  BackgroundRules& background() { return background_; }
  OpponentProfile& profile() { return profile_; }
  const OpponentProfile& profile() const { return profile_; }
  const BackgroundRules& background() const { return background_; }

  // ---- life cycle ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // This app going to the background (true) and returning (false) during a match.
  void OnApplicationPause(bool paused) override;

  // ---- match start and turns ----
  void StartGameAction(const std::string&, int32_t, int32_t, int32_t) override { start_.StartGameAction(); }
  // The master client's start message to both clients.
  void SendStartGameAction(const std::string& name, int32_t win, int32_t lose, int32_t rensyo);
  void ReceiveOpponentGameStartPrepare() override { start_.ReceiveOpponentGameStartPrepare(); }
  void checkTurnLabel(bool turn) override;
  void ReloadGameSceneAction();
  void CheckGameConnectionGameStart();

  // ---- hanging, rotating, dropping ----
  void CreateTopAnimal(int32_t animalNumber);
  void RotateTopAnimal() { drop_.RotateTopAnimal(); }
  void RotateButtonLongTapped() { drop_.RotateButtonLongTapped(); }
  void RotateButtonLongTappedEnd() { drop_.RotateButtonLongTappedEnd(); }
  void ChangeButtonPressed() { change_.ChangeButtonPressed(animalNum); }
  void ShowOpponentAnimalChangeNotice(int32_t animalNumber_2, float posY) override;
  float publishPositionyUsingRay() override;
  float CheckAnimalKasanari(engine::GameObject& tAnimal) { return drop_.CheckAnimalKasanari(tAnimal); }
  void DoCheckCameraPos() override;
  void RenewAnimalNameText2(const std::string& templateName, int32_t publishVersion) override;
  // The drag and the two drops with the pointer already in world x (what the input path
  // calls); a drop returns whether a drop message was sent.
  void DragTopAnimalTo(float worldX) { drop_.DragTopAnimalTo(worldX); }
  bool DropTopAnimalTouch(float worldX) { return drop_.DropTopAnimalTouch(worldX); }
  bool DropTopAnimalMouse(float worldX) { return drop_.DropTopAnimalMouse(worldX); }
  // The countdown ran out: drop where it hangs.
  void ForceDropTopAnimal() { drop_.ForceDropTopAnimal(); }
  // The hanging animal: this client's own, or the other client's mirrored copy.
  engine::GameObject* HangingAnimal() const override;
  engine::GameObject* OwnTopAnimal() const { return drop_.OwnTopAnimal(); }

  // ---- placement, settle and fix ----
  void CreateAnimal2(platform::Vec3 animalPos, platform::Quaternion floorAnimalRotation,
                     int32_t animalSpicyNumber) override {
    placement_.CreateAnimal2(animalPos, floorAnimalRotation, animalSpicyNumber);
  }
  void checkAnimalsIsMoving() { placement_.checkAnimalsIsMoving(); }
  void CallFixAnimalPositions() { placement_.CallFixAnimalPositions(); }
  void FixAnimalPositions(const AnimalPoseArrays& fix) override { placement_.FixAnimalPositions(fix); }
  bool isAnimalIsStopped() const override { return pile_.AtRest(); }
  // The fix applied last (what both towers must agree on), and counters for checks.
  const std::optional<AnimalPoseArrays>& lastAppliedFix() const { return pile_.lastAppliedFix(); }
  int32_t appliedFixCount() const { return pile_.appliedFixCount(); }
  int32_t placementCount() const { return pile_.placementCount(); }
  int32_t snapshotsSent() const { return sync_.snapshotsSent(); }

  // ---- synchronisation ----
  void ReceiveAnimalPosAndVeloOthers(const AnimalMotionArrays& snapshot) override;

  // ---- falls and the end ----
  // A placed animal fell into the water on this copy.
  void OnAnimalFell(engine::GameObject& animal) { verdict_.OnAnimalFell(animal); }
  void WaitingOpponentGameoverOrFixAction(int32_t score_t) { verdict_.WaitingOpponentGameoverOrFixAction(score_t); }
  void SendMyGameFailToOpponent() override;
  void ReceiveOpponentFail() override { verdict_.ReceiveOpponentFail(); }
  void GoBackgroundOpponent() override;
  void ReturnBackgroundOpponent() override;
  void GameOverAction(bool win, bool recordResult) override;
  static constexpr float kVerdictWaitSeconds = FallVerdict::kVerdictWaitSeconds;

  // ---- emotes and ground ----
  // Emotes of this player (the emote menu calls it).
  void CallEmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) {
    emotes_.CallEmoteSendButtonAction(emoteNumber, emoteAnimalNumber, special);
  }
  void EmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) override;
  void ShrinkGround2(float groundScaleX, float groundScaleY) override;
  void SetIceModeGround(float groundFriction) override;

  // ---- the ground as the stage measures it, and the turn flag of PhotonManager ----
  float daiWidth() const;
  float daiPosX() const;
  float DragMinX() const override;
  float DragMaxX() const override;
  bool myTurn() const override;

 private:
  // Scene load and start.
  void SceneLoadSteps();
  // The back button leaves for the title while searching and once the match is over.
  void BackButtonPressed();

  // Per-frame loop steps.
  bool FirstTurnWatchdogStep(float dt);
  void WaitingRecheckStep(float dt);
  void ConnectionLabelStep(float dt);
  void OpponentGoneCheckStep(float dt);
  void OpponentSilenceCheckStep(float dt);


  // What the parts ask of the match.
  bool MatchEnded() const override { return isGameEnded; }
  int32_t TurnCount() const override { return turnCount; }
  void After(float seconds, std::function<void()> step) override;
  void SendSnapshot(const AnimalMotionArrays& snapshot) override;
  bool FixApplied() const override { return placement_.positionChecked; }
  bool DropInProgress() const override { return creatingAnimal; }
  bool ChangeRunning() const override { return change_.changeButtonPressedActionNow; }
  void Rehang() override { CreateTopAnimal(animalNum); }
  void SendChangeNotice(int32_t replacedAnimal, float posY) override;
  bool IsMasterClient() const override;
  const platform::Properties* StartRoomProperties() const override;
  NamingAgreement ReadNaming() const override;
  MatchStage* Stage() const override { return stage(); }
  void OneKindAnimalChosen(int32_t number) override { animalNum = number; }
  void OpeningDone() override { reconnecting = false; }
  void SendOpeningDone() override { SendToOthers(rpc::kReceiveOpponentGameStartPrepare, {}); }
  void SendGround(const GroundChoice& choice) override;
  void BeginFirstTurn() override { checkAnimalsIsMoving(); }
  void ShowProfiles() override;
  bool MatchStarted() const override { return start_.isGameStarted; }
  int32_t Score() const override { return score; }
  void NextFrame(std::function<void()> step) override;
  void DropArrived() override { watchdogs_.OpponentHeard(); }
  void PlayDropSound() override;
  void CountPlacement() override;
  void SendFix(const AnimalPoseArrays& fix) override;
  void BeginOwnTurn() override;
  bool OpponentPresent() const override;
  void SendEmote(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) override;
  emotes::OpponentEmoteReceiver* EmoteMenu() const override;
  MirroredObjects* Mirror() const override { return mirrored(); }
  void AnimalHung(const std::string& templateName) override;
  void SendDrop(float x, float y, float rotationZ) override;
  void CheckCamera() override;
  bool HapticsOn() const override { return isUseHaptic; }
  bool UseEmote() const override { return useEmote; }
  void SetFriendMatch(bool friendMatch) override { isFriendMatch = friendMatch; }
  void CloseRoom() override { SetRoomClosed(); }
  void DisconnectFromRoomService() override;

  // Remote calls: to the other client, or to both (this one at once, then the other).
  void SendToOthers(std::string_view method, const platform::RpcArgs& args);
  void SendToAll(std::string_view method, const platform::RpcArgs& args);
  void OnRpc(int32_t senderActor, const std::string& methodName, const platform::RpcArgs& args) override;
  bool AcceptRemote(int32_t senderActor, std::string_view methodName) const;

  // Helpers.
  platform::RoomService* room() const;
  platform::Stores& stores() const;
  PhotonManager* photon() const;
  MatchStage* stage() const;
  MirroredObjects* mirrored() const;
  core::MRXLanguage language() const;
  void SetMyTurn(bool on) override;
  void SetRoomClosed() override;

  bool listening_ = false;
  bool reloadRequested_ = false;
};

}  // namespace zt::match
