// The match's stage on the "AnimalGenerator" object: which ground is in use and how wide,
// the shrink and ice variants, day and night, the Christmas and sakura effects and the
// chick mini-game played while waiting. The match controller adds this component next to
// `AnimalGenerator` and reads its fields and calls its operations.
//
// Use from the game scene's builder:
//   BuildStageObjects(rt);                       // every stage object, by name
//   GameObject& gen = rt.CreateObject("AnimalGenerator");
//   gen.AddComponent<AnimalGenerator>(); gen.AddComponent<MatchStage>();
// The stage finds its objects by name in Awake (so they must exist by then; inside a scene
// builder every Awake runs after the builder returns) and applies the scene-load rules there:
// ground measured (daiObject, daiWidth, daiPosX), sakura emission 0, Christmas decoration
// hidden out of date, day or night. Read the fields when needed; the ice ground swaps them.
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "match/stage/ground_decision.h"

namespace zt::engine {
class Runtime;
}

namespace zt::match {

// Names and tags of the stage objects, shared by the builder, the stage and the tests.
namespace stage_names {
inline constexpr std::string_view kNormalGround = "Dai";
inline constexpr std::string_view kGroundTag = "Dai";
inline constexpr std::string_view kIceModeObjects = "IceModeObjects";
inline constexpr std::string_view kIceGround = "IceGroundDai";
inline constexpr std::string_view kWater = "Water";
inline constexpr std::string_view kWaterTrigger = "WaterGameOver";
inline constexpr std::string_view kWaterTag = "WaterGameOver";
inline constexpr std::string_view kDaylightObjects = "DaylightObjects";
inline constexpr std::string_view kNightObjects = "NightObjects";
inline constexpr std::string_view kStarObjects = "StarObjects";
inline constexpr std::string_view kMoon = "Moon";
inline constexpr std::string_view kMoonBack = "MoonBack";
inline constexpr std::string_view kSunImage = "SunImage";
inline constexpr std::string_view kChristmasTree = "ChristmasTree";
inline constexpr std::string_view kChristmasSnowman = "ChristmasSnowman";
inline constexpr std::string_view kSnowParticle = "SnowParticle";
inline constexpr std::string_view kSakuraParticle = "SakuraParticle";
inline constexpr std::string_view kMaxEmergePos = "MaxEmergePosObject";
inline constexpr std::string_view kMaxEmergePosTablet = "MaxEmergePosObject_tablet";
inline constexpr std::string_view kHiyokoLabel = "HiyokoLabel";
inline constexpr std::string_view kHiyokoTag = "Hiyoko";
inline constexpr std::string_view kMainCamera = "Main Camera";
inline constexpr std::string_view kMainCameraTag = "MainCamera";
inline constexpr std::string_view kAnimalGenerator = "AnimalGenerator";
}  // namespace stage_names

// Creates every stage object of the game scene (see stage_names), the "Main Camera" with
// its `CameraController` included. Call it from the game scene's builder before the
// "AnimalGenerator" object is made.
void BuildStageObjects(engine::Runtime& runtime);

class MatchStage final : public engine::Component {
 public:
  // Ground in use: the drag clamp and the tower probe read these.
  engine::ObjectRef normalDaiObject;
  engine::ObjectRef iceGroundDai;
  engine::ObjectRef iceModeObjects;
  engine::ObjectRef daiObject;
  float daiWidth = 0.0f;  // twice the sprite's horizontal extent, measured at scene load
  float daiPosX = 0.0f;
  bool isShrink = false;
  bool isIceMode = false;
  bool doEventShrinkGround = false;  // set by the one-kind event draw at the match start

  // Decorations.
  engine::ObjectRef daylightObjects;
  engine::ObjectRef nightObjects;
  engine::ObjectRef starObjects;
  engine::ObjectRef moon;
  engine::ObjectRef moonback;
  engine::ObjectRef sunImage;
  engine::ObjectRef christmasTree;
  engine::ObjectRef christmasSnowman;
  engine::ObjectRef snowParticle;
  engine::ObjectRef sakuraParticle;

  // Chick mini-game.
  engine::ObjectRef hiyokoLabel;
  bool isCreateHiyoko = true;
  float hiyokoInterval = 0.3f;
  float hiyokoDelta = 0.0f;
  int hiyokoScore = 0;

  void Awake() override;

  // Ground variants. Both are the remote operations the master client sends.
  void ShrinkGround2(float groundScaleX, float groundScaleY);
  // A second call (the master applies locally and may receive its own call) does nothing.
  void SetIceModeGround(float groundFriction);
  // The master's decision at the match start, from QZMrxConfig, the stored rated rating,
  // this stage's doEventShrinkGround and the runtime's random generator. The caller sends
  // the result (it applies nothing itself).
  GroundChoice DecideGroundAtStart(bool legacyNaming);

  // Day or night background, by the preference "NightMode"; run in Awake.
  void SetupDayNight();

  // True before 2022-12-26 09:00:00 local time by the runtime's wall clock.
  bool CheckChristmasDate();
  // At the match start: the decoration fades out and the snow plays, when in date.
  void PlayChristmasAction();
  // At the match start: the sakura particles play 2 s later.
  void PlaySakuraAfterStart();

  // Chick mini-game, one frame: the match controller calls it each frame before the start.
  void HiyokoStep(float deltaTime);
  // At the match start: spawning stops and every chick goes (the score stays).
  void StopChicks();
  // Destroys every object tagged "Hiyoko" without touching the score.
  void DestroyChicks();
  // A chick fell off the world (called by HiyokoController).
  void OnHiyokoLost();
  // The chick label is hidden when the rule labels come in.
  void HideHiyokoLabel();
  void RefreshHiyokoLabel();

 private:
  void ResolveObjects();
  void MeasureGround();

  float sakuraEmissionRate_ = 0.0f;  // as authored, silenced at load
};

}  // namespace zt::match
