// The match controller on the game scene's "AnimalGenerator" object: the match state of one
// client, its start and turn machine, hanging, rotating, dragging and dropping, the
// synchronised placement and the settle check, the position fix, the strict position
// synchronisation with the other client, the change action, falls and the first steps of
// the game over. Its implementation is split by concern over animal_generator_*.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "core/localisation/mrx_language.h"
#include "engine/tween/tween.h"
#include "match/controller/animal_pile.h"
#include "match/controller/background_rules.h"
#include "match/controller/strict_sync.h"
#include "match/controller/match_watchdogs.h"
#include "match/match_tags.h"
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
                              private StrictSync::Host {
 private:
  // The parts come first: public names below refer into them.
  AnimalPile pile_;
  StrictSync sync_{*this, pile_};
  MatchWatchdogs watchdogs_;
  BackgroundRules background_;

 public:
  static constexpr std::string_view kObjectName = "AnimalGenerator";

  // ---- flags ----
  bool calledStartGameAction = false;
  bool isGameStarted = false;
  bool isGameEnded = false;
  bool isSente = false;
  bool gameWin = false;
  bool isFriendMatch = false;
  bool preparedGameStartMe = false;
  bool preparedGameStartOpponent = false;
  bool isGameStartComplete = false;
  bool firstAnimalPublished = false;
  bool enableDropAnimal = false;
  bool publisingnow = false;
  bool creatingAnimal = false;
  bool changeButtonPressedActionNow = false;
  bool positionChecked = true;
  bool isDoCheckAnimalsIsMoving = false;
  bool waitingDelayCreateAnimal = false;
  bool waitingOpponentGameoverOrFixAction = false;
  bool calledFixAnimalPositions = false;
  bool doCountDown = false;
  bool reconnecting = false;
  bool useEmote = false;
  bool isUseHaptic = true;
  int32_t emoteMode = 0;

  // ---- limits and accumulators (seconds) ----
  float publishCheckInterval = 0.8f;
  float publishDelta = 0.0f;
  float maxTime = 10.0f;
  float nowTime = 0.0f;
  float waitingDropAnimalTime = 0.7f;

  // ---- other match state ----
  int32_t score = 0;
  int32_t turnCount = 0;
  int32_t animalNum = 0;
  int32_t animalChangeCount = 2;
  std::string gameplayid;

  engine::ObjectRef topAnimalTagObject;
  float towerHeight_u = 0.0f;
  float rz = 0.0f;
  int32_t previousAnimalNum = 0;
  bool isAnimalChangingTurn = false;
  int32_t oneKindEventAnimalNumber = -1;
  int32_t animalPublishVersionOpponent = 0;
  bool aitePreviousAnimalVersion = false;


  // ---- scene objects ----
  engine::ObjectRef vsTextObject;
  engine::ObjectRef rotateButton;   // the one the match uses (see "RotateModeSelect")
  engine::ObjectRef rotateButton1;  // tap control
  engine::ObjectRef rotateButton2;  // hold control
  engine::ObjectRef opponentTurnImages;
  engine::ObjectRef changeButton;
  engine::ObjectRef changeCountLabel;
  engine::ObjectRef changeNotice;
  engine::ObjectRef countDownLabel;
  engine::ObjectRef turnLabel;
  engine::ObjectRef scoreLabel;
  engine::ObjectRef animalNameText;
  engine::ObjectRef informationText;
  engine::ObjectRef ruleLabel, ruleLabelEng1, ruleLabelEng2;
  engine::ObjectRef panel1;
  engine::ObjectRef backButton;
  engine::ObjectRef cloudParticle;
  engine::ObjectRef bubbleButtonSound;
  engine::ObjectRef checkGameConnectionButton;
  engine::ObjectRef emoteMenuButton;
  engine::ObjectRef notTouchPanel;
  engine::ObjectRef opponentGameIdText;
  engine::Vec2 rotateButtonHiddenPosition, opponentTurnImagesHiddenPosition, changeButtonHiddenPosition;

  // ---- life cycle ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- match start and turns ----
  void StartGameAction(const std::string& name, int32_t win, int32_t lose, int32_t rensyo) override;
  // The master client's start message to both clients.
  void SendStartGameAction(const std::string& name, int32_t win, int32_t lose, int32_t rensyo);
  void ReceiveOpponentGameStartPrepare() override;
  void checkTurnLabel(bool turn) override;
  void ReloadGameSceneAction();
  void CheckGameConnectionGameStart();

  // ---- hanging, rotating, dropping ----
  void CreateTopAnimal(int32_t animalNumber);
  void RotateTopAnimal();
  void RotateButtonLongTapped();
  void RotateButtonLongTappedEnd();
  void ChangeButtonPressed();
  void ShowOpponentAnimalChangeNotice(int32_t animalNumber_2, float posY) override;
  float publishPositionyUsingRay();
  float CheckAnimalKasanari(engine::GameObject& tAnimal);
  void DoCheckCameraPos() override;
  void RenewAnimalNameText2(const std::string& templateName, int32_t publishVersion) override;
  // The drag and the two drops with the pointer already in world x (what the input path
  // calls); a drop returns whether a drop message was sent.
  void DragTopAnimalTo(float worldX);
  bool DropTopAnimalTouch(float worldX);
  bool DropTopAnimalMouse(float worldX);
  // The countdown ran out: drop where it hangs.
  void ForceDropTopAnimal();
  // The hanging animal: this client's own, or the other client's mirrored copy.
  engine::GameObject* HangingAnimal() const;
  engine::GameObject* OwnTopAnimal() const;

  // ---- placement, settle and fix ----
  void CreateAnimal2(platform::Vec3 animalPos, platform::Quaternion floorAnimalRotation, int32_t animalSpicyNumber) override;
  void checkAnimalsIsMoving();
  void CallFixAnimalPositions();
  void FixAnimalPositions(const AnimalPoseArrays& fix) override;
  bool isAnimalIsStopped() const;


  // ---- synchronisation ----
  void ReceiveAnimalPosAndVeloOthers(const AnimalMotionArrays& snapshot) override;

  // ---- falls and the end ----
  // A placed animal fell into the water on this copy.
  void OnAnimalFell(engine::GameObject& animal);
  void WaitingOpponentGameoverOrFixAction(int32_t score_t);
  void SendMyGameFailToOpponent();
  void ReceiveOpponentFail() override;
  void GoBackgroundOpponent() override;
  // This app going to the background (true) and returning (false) during a match.
  void OnApplicationPause(bool paused) override;
  void ReturnBackgroundOpponent() override;
  void GameOverAction(bool win, bool recordResult);

  // ---- emotes and ground ----
  void EmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) override;
  void ShrinkGround2(float groundScaleX, float groundScaleY) override;
  void SetIceModeGround(float groundFriction) override;

  // ---- the ground as the stage measures it, and the turn flag of PhotonManager ----
  float daiWidth() const;
  float daiPosX() const;
  float DragMinX() const;
  float DragMaxX() const;
  bool myTurn() const;


  static constexpr float kDragClampFactor = 0.6f;
  static constexpr float kKasanariStep = 0.01f;
  static constexpr int kKasanariMaxSteps = 20;
  static constexpr float kVerdictWaitSeconds = 12.0f;


  // The placed animals and the match log, as other code reads them.
  AnimalPile& pile() { return pile_; }
  const AnimalPile& pile() const { return pile_; }
  std::vector<engine::ObjectRef>& createdAnimals = pile_.createdAnimals;
  std::vector<engine::Rigidbody2D*>& createdAnimalsRigidBody2D = pile_.createdAnimalsRigidBody2D;
  std::vector<int32_t>& createdAnimalsOrder = pile_.createdAnimalsOrder;
  std::vector<int32_t>& gameInfoAnimalNum = pile_.gameInfoAnimalNum;
  std::vector<float>& gameInfoAnimalPos = pile_.gameInfoAnimalPos;
  std::vector<float>& gameInfoAnimalRotation = pile_.gameInfoAnimalRotation;
  // The fix applied last (what both towers must agree on), and counters for checks.
  const std::optional<AnimalPoseArrays>& lastAppliedFix() const { return pile_.lastAppliedFix(); }
  int32_t appliedFixCount() const { return pile_.appliedFixCount(); }
  int32_t placementCount() const { return pile_.placementCount(); }
  int32_t snapshotsSent() const { return sync_.snapshotsSent(); }

  // Strict synchronisation with the other client.
  StrictSync& sync() { return sync_; }
  const StrictSync& sync() const { return sync_; }

  // This client's and the opponent's trips to the background.
  BackgroundRules& background() { return background_; }
  const BackgroundRules& background() const { return background_; }

  // The watchdogs' timers and limits.
  MatchWatchdogs& watchdogs() { return watchdogs_; }
  const MatchWatchdogs& watchdogs() const { return watchdogs_; }

  // Emotes of this player (the emote menu calls it).
  void CallEmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special);

 private:
  // Scene load and start.
  void SceneLoadSteps();
  void FindSceneObjects();
  void ProfileStep();
  void PublishVersionPass();
  void StartOpening();
  void GroundDecisionOnMaster();

  // Per-frame loop steps.
  void StartCompletionStep();
  bool FirstTurnWatchdogStep(float dt);
  void WaitingRecheckStep(float dt);
  void ConnectionLabelStep(float dt);
  void OpponentGoneCheckStep(float dt);
  void SettleCheckStep(float dt);
  // The back button leaves for the title while searching and once the match is over.
  void BackButtonPressed();
  void CountdownStep(float dt);
  void OpponentSilenceCheckStep(float dt);
  void InputStep();

  // Turn pieces.
  void HangTopAnimal(const std::string& templateName, float hangingHeight);
  void MoveTurnControls(bool own);
  void SendDrop(engine::GameObject& top, float x, float y);
  bool DropConditionsHold() const;
  bool DragAllowed() const;
  float ClampDragX(float worldX) const;
  float ScreenToWorldX(engine::Vec2 screen) const;
  void StopCountdown();
  void PlaceAnimal(engine::Vec2 pos, float rotationZ, int32_t number, bool dropper);
  void PlayChangeNotice(engine::Color color, float backAfter);
  bool EmotesBlocked() const;


  // What strict synchronisation asks of the match.
  bool MatchEnded() const override { return isGameEnded; }
  int32_t TurnCount() const override { return turnCount; }
  void After(float seconds, std::function<void()> step) override;
  void SendSnapshot(const AnimalMotionArrays& snapshot) override;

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
  void SetMyTurn(bool on);
  void SetRoomClosed();

  bool listening_ = false;
  bool reloadRequested_ = false;
  int shownCountdown_ = -1;
  uint64_t hangGeneration_ = 0;
  uint64_t verdictGeneration_ = 0;
  engine::ObjectRef previewAnimal_;  // the receiver's "TopAnimalSub"
  engine::Tween tapRotation_;
  engine::Tween holdRotation_;
  engine::Tween noticeTween_;
};

}  // namespace zt::match
