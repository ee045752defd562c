/*
 * Prepares the stage at load, swaps or shrinks the ground at the match start and runs the chick
 * mini-game while waiting. Awake resolves the scene objects by name into weak references, and the
 * later methods lock these before use, so a missing object costs only its own effect. daiObject,
 * daiWidth and daiPosX describe the ground in play: MeasureGround fills them from the normal
 * ground and SetIceModeGround moves them to the ice. DecideGroundAtStart only gathers the settings
 * and returns the choice, without changing the stage.
 */
#include "match/stage/match_stage.h"

#include <string>

#include "core/config/local_date_time.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/camera.h"
#include "engine/component_extension.h"
#include "engine/particle_system.h"
#include "engine/runtime.h"
#include "engine/sprite_renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/label.h"
#include "match/animals/animal_catalogue.h"
#include "match/stage/hiyoko_controller.h"
#include "match/stage/stage_layout.h"
#include "match/stage/stage_physics.h"
#include "match/stage/stage_pointer.h"

namespace zt::match {

namespace {

using engine::ComponentExtension::DelayMethod;

constexpr float kShrinkDuration = 0.5f;
constexpr float kIceNormalGroundShrink = 0.3f;
constexpr float kIceNormalGroundHide = 0.3f;
constexpr float kIceStageRiseDelay = 0.2f;
constexpr float kIceStageRiseDuration = 0.8f;
constexpr float kIceStageRestY = 0.0f;
constexpr float kChristmasFadeDelay = 1.2f;
constexpr float kChristmasFadeDuration = 2.2f;
constexpr float kSakuraDelay = 2.0f;
constexpr float kStarsShrinkRatioAtMost = 1.5f;
constexpr float kHiyokoBigScale = 1.2f;
constexpr float kHiyokoSmallScale = 0.8f;
constexpr int kHiyokoBigOneIn = 25;
constexpr int kHiyokoRotations = 360;
// The decoration's last day; it no longer shows, but stays for a future season.
constexpr std::string_view kChristmasEnd = "2022/12/26 09:00:00";

// A missing object is logged once here and gives an empty reference, which the helpers below skip
// silently.
engine::ObjectRef FindRef(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = rt.FindIncludingInactive(name);
  if (!go) {
    rt.log().Warning("stage: no object " + std::string(name));
    return {};
  }
  return go->weak();
}

void SetActive(const engine::ObjectRef& ref, bool on) {
  if (auto go = ref.lock()) go->SetActive(on);
}

// The pointer outlives the lock taken here, so use it at once and do not keep it.
engine::ParticleSystem* Particles(const engine::ObjectRef& ref) {
  auto go = ref.lock();
  return go ? go->GetComponent<engine::ParticleSystem>() : nullptr;
}

// The ground's width as the drag limits use it: twice the sprite's horizontal extent.
float SpriteWidth(const engine::GameObject& go) {
  auto* sprite = go.GetComponent<engine::SpriteRenderer>();
  return sprite ? sprite->bounds().size.x : 0.0f;
}

void FadeOut(engine::Runtime& rt, const engine::ObjectRef& ref) {
  auto go = ref.lock();
  if (!go) return;
  // Passing true includes inactive children. Each sprite waits 1.2 s and then fades for 2.2 s, so
  // the decoration is gone after 3.4 s, though its object stays active.
  for (auto* sprite : go->GetComponentsInChildren<engine::SpriteRenderer>(true))
    rt.tweens().Fade(*sprite, 0.0f, kChristmasFadeDuration).SetDelay(kChristmasFadeDelay);
}

}  // namespace

void MatchStage::Awake() {
  // Must come first: the steps below work through the references it fills.
  ResolveObjects();
  // Scene-load rules, in the order the scene applies them.
  SetupDayNight();
  const bool christmas = CheckChristmasDate();
  SetActive(christmasTree, christmas);
  SetActive(christmasSnowman, christmas);
  if (auto* sakura = Particles(sakuraParticle)) {
    // The authored rate is saved before it is zeroed, since PlaySakuraAfterStart has no other
    // source for it.
    sakuraEmissionRate_ = sakura->emissionRate;
    sakura->emissionRate = 0.0f;
  }
  MeasureGround();
}

void MatchStage::ResolveObjects() {
  engine::Runtime& rt = runtime();
  normalDaiObject = FindRef(rt, stage_names::kNormalGround);
  iceGroundDai = FindRef(rt, stage_names::kIceGround);
  iceModeObjects = FindRef(rt, stage_names::kIceModeObjects);
  daylightObjects = FindRef(rt, stage_names::kDaylightObjects);
  nightObjects = FindRef(rt, stage_names::kNightObjects);
  starObjects = FindRef(rt, stage_names::kStarObjects);
  moon = FindRef(rt, stage_names::kMoon);
  moonback = FindRef(rt, stage_names::kMoonBack);
  sunImage = FindRef(rt, stage_names::kSunImage);
  christmasTree = FindRef(rt, stage_names::kChristmasTree);
  christmasSnowman = FindRef(rt, stage_names::kChristmasSnowman);
  snowParticle = FindRef(rt, stage_names::kSnowParticle);
  sakuraParticle = FindRef(rt, stage_names::kSakuraParticle);
  hiyokoLabel = FindRef(rt, stage_names::kHiyokoLabel);
}

void MatchStage::MeasureGround() {
  daiObject = normalDaiObject;
  auto ground = daiObject.lock();
  if (!ground) return;
  daiWidth = SpriteWidth(*ground);
  daiPosX = ground->transform().position().x;
}

void MatchStage::ShrinkGround2(float groundScaleX, float groundScaleY) {
  isShrink = true;
  // daiWidth stays as measured at load, so the drag limits keep the full ground's reach.
  if (auto ground = daiObject.lock())
    runtime().tweens().Scale(*ground, {groundScaleX, groundScaleY}, kShrinkDuration).SetEase(engine::Ease::InOutBack);
}

void MatchStage::SetIceModeGround(float groundFriction) {
  // A second call would start the tweens and timers again and measure the ground anew.
  if (isIceMode) return;
  engine::Runtime& rt = runtime();
  auto ice = iceGroundDai.lock();
  if (!ice) {
    rt.log().Warning("stage: ice ground requested but the scene has none");
    return;
  }
  // Set only once the ice ground is known to exist, so a request that failed above leaves the
  // normal ground and its measurements in force.
  isIceMode = true;
  SetActive(iceModeObjects, true);
  if (auto normal = normalDaiObject.lock()) {
    rt.tweens().Scale(*normal, 0.0f, kIceNormalGroundShrink);
    // The delay equals the length of the shrink, 0.3 s, so the ground is switched off when its
    // scale reaches zero. Change the two constants together.
    DelayMethod(*this, kIceNormalGroundHide, [this] { SetActive(normalDaiObject, false); });
  }
  if (auto* snow = Particles(snowParticle)) snow->Play();

  // From here on the ground in play is the ice, so a later ShrinkGround2 would scale the ice as
  // well. The rise started below changes only y, which keeps the x measured here valid.
  daiObject = iceGroundDai;
  daiWidth = SpriteWidth(*ice);
  daiPosX = ice->transform().position().x;
  SetGroundFriction(*ice, groundFriction);

  DelayMethod(*this, kIceStageRiseDelay, [this] {
    if (auto stageObjects = iceModeObjects.lock())
      runtime().tweens().MoveY(*stageObjects, kIceStageRestY, kIceStageRiseDuration);
  });
}

GroundChoice MatchStage::DecideGroundAtStart(bool legacyNaming) {
  engine::Runtime& rt = runtime();
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  GroundDecisionInput in;
  in.gameMode = config.gameMode;
  in.isEventFriendBattle = config.isEventFriendBattle;
  // This and the keyword are views into the config's strings; they are used only within this call.
  in.eventID = config.eventID;
  in.friendWord = config.friendWord;
  in.ratedRating = core::keys::Read(core::StoresOf(rt), core::keys::RecordKey(core::keys::Rating, core::keys::Season7Scope()));
  in.iceModeRandomNumber = config.iceModeRandomNumber;
  in.iceGroundFriction = config.iceGroundFriction;
  in.legacyNaming = legacyNaming;
  in.doEventShrinkGround = doEventShrinkGround;
  return DecideGround(in, rt.random());
}

void MatchStage::SetupDayNight() {
  engine::Runtime& rt = runtime();
  // Only a stored 1 means night; any other value gives the day stage.
  const bool night = core::keys::Read(core::StoresOf(rt), core::keys::NightMode) == 1;
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  engine::Camera* camera = nullptr;
  if (engine::GameObject* cam = rt.FindIncludingInactive(stage_names::kMainCamera))
    camera = cam->GetComponent<engine::Camera>();

  SetActive(nightObjects, night);
  SetActive(daylightObjects, !night);
  if (camera) camera->backgroundColor = night ? config.darkSkyColor : config.skyColor;
  if (!night) return;
  // Reached only at night. A 2048 x 1536 screen (1.33) gets the stars rescaled, while 1920 x 1080
  // (1.78) leaves them as authored.
  if (core::QZCommonAction::Instance(rt).GetScreenTateYokoRation() > kStarsShrinkRatioAtMost) return;
  if (auto stars = starObjects.lock())
    for (engine::Transform* star : stars->transform().children())
      star->SetLocalScale({stage_layout::kWideScreenStarScale, stage_layout::kWideScreenStarScale});
}

bool MatchStage::CheckChristmasDate() {
  // The end is a local time: each device reads it in its own zone.
  const auto end = core::ParseLocalDateTime(kChristmasEnd, runtime().timeZone());
  // A date that cannot be parsed counts as over, and so does the exact moment of the end.
  return end && runtime().wallClock().Now() < *end;
}

void MatchStage::PlayChristmasAction() {
  if (!CheckChristmasDate()) return;
  FadeOut(runtime(), christmasTree);
  FadeOut(runtime(), christmasSnowman);
  if (auto* snow = Particles(snowParticle)) snow->Play();
}

void MatchStage::PlaySakuraAfterStart() {
  DelayMethod(*this, kSakuraDelay, [this] {
    // Looked up after the delay rather than before it, as the object may have gone in those two
    // seconds.
    auto* sakura = Particles(sakuraParticle);
    if (!sakura) return;
    // The load silenced the petals while waiting; the start brings back the authored rate.
    sakura->emissionRate = sakuraEmissionRate_;
    sakura->Play();
  });
}

// Called with the frame time; makes at most one chick per call while the pointer is held outside
// the interface.
void MatchStage::HiyokoStep(float deltaTime) {
  if (!isCreateHiyoko) return;
  // Time also adds up while nothing is held, so the first press after a pause gives a chick at
  // once. With an interval of 0.1 and frames of 0.016 s, a held pointer gives one on every seventh
  // frame (0.112).
  hiyokoDelta += deltaTime;
  engine::Runtime& rt = runtime();
  const PointerState pointer = ReadPointer(rt);
  if (!pointer.held || hiyokoDelta <= hiyokoInterval || pointer.overInterface) return;
  // Reset before the chick is made, so a missing camera or template also waits a full interval
  // before the next try. The remainder is dropped, so a long frame is not followed by a burst.
  hiyokoDelta = 0.0f;

  engine::Camera* camera = engine::Camera::Main(rt);
  if (!camera) return;
  // One chick in 25 is big. The scale is drawn before the rotation, and a seeded generator repeats
  // the chicks only while that order stays.
  const float scale = rt.random().Range(0, kHiyokoBigOneIn) == 0 ? kHiyokoBigScale : kHiyokoSmallScale;
  const engine::Vec2 at = camera->ScreenToWorldPoint(pointer.screenPosition);
  const float rotation = static_cast<float>(rt.random().Range(0, kHiyokoRotations));
  engine::GameObject* chick = rt.Instantiate(kHiyokoTemplateName, at, rotation);
  if (!chick) return;
  chick->transform().SetLocalScale({scale, scale});
  chick->SetTag(std::string(stage_names::kHiyokoTag));
  // Added only if the template lacks one: two controllers on a chick would each take a point back
  // when it falls.
  if (!chick->GetComponent<HiyokoController>()) chick->AddComponent<HiyokoController>();
  // Counted only once the chick exists, so each point has a chick that OnHiyokoLost can take it
  // back for.
  ++hiyokoScore;
  RefreshHiyokoLabel();
}

void MatchStage::StopChicks() {
  // Creation is turned off first, so HiyokoStep adds no new chick after the sweep. The score is
  // left as it stands.
  isCreateHiyoko = false;
  DestroyChicks();
}

void MatchStage::DestroyChicks() {
  engine::Runtime& rt = runtime();
  for (engine::GameObject* chick : rt.FindGameObjectsWithTag(stage_names::kHiyokoTag)) rt.Destroy(*chick);
}

void MatchStage::OnHiyokoLost() {
  --hiyokoScore;
  RefreshHiyokoLabel();
}

void MatchStage::HideHiyokoLabel() { SetActive(hiyokoLabel, false); }

void MatchStage::RefreshHiyokoLabel() {
  auto go = hiyokoLabel.lock();
  if (!go) return;
  if (auto* label = go->GetComponent<engine::Label>()) label->text = std::to_string(hiyokoScore);
}

}  // namespace zt::match
