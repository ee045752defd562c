// The game scene's stage, as its editor would lay it out: every object by name, with the
// numbers of stage_layout.h.
#include <string>

#include "core/config/qz_mrx_config.h"
#include "engine/camera.h"
#include "engine/particle_system.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "match/stage/camera_controller.h"
#include "match/stage/match_stage.h"
#include "match/stage/stage_layout.h"
#include "match/stage/stage_objects.h"

namespace zt::match {

namespace {

namespace L = stage_layout;
using engine::GameObject;
using engine::Vec2;

// The position is local when there is a parent and a world position otherwise, so a layout number
// has to be read with its parent in mind: the ice ground's (0, -1) under a parent at (0, -12) puts
// it at world y -13.
GameObject& Make(engine::Runtime& rt, std::string_view name, Vec2 position, GameObject* parent = nullptr) {
  GameObject& go = rt.CreateObject(std::string(name), parent ? &parent->transform() : nullptr);
  if (parent) {
    go.transform().SetLocalPosition(position);
  } else {
    go.transform().SetPosition(position);
  }
  return go;
}

engine::SpriteRenderer& Sprite(GameObject& go, std::string_view picture, Vec2 size, int order) {
  auto* sprite = go.AddComponent<engine::SpriteRenderer>();
  sprite->sprite = std::string(picture);
  sprite->size = size;
  sprite->sortingOrder = order;
  return *sprite;
}

GameObject& Decoration(engine::Runtime& rt, std::string_view name, std::string_view picture, Vec2 position,
                       Vec2 size, int order, GameObject* parent = nullptr) {
  GameObject& go = Make(rt, name, position, parent);
  Sprite(go, picture, size, order);
  return go;
}

// A ground: tagged "Dai", its collider the size of its sprite.
GameObject& Ground(engine::Runtime& rt, std::string_view name, std::string_view picture, Vec2 position,
                   Vec2 spriteSize, Vec2 scale, GameObject* parent = nullptr) {
  GameObject& go = Decoration(rt, name, picture, position, spriteSize, L::kGroundOrder, parent);
  go.SetTag(std::string(stage_names::kGroundTag));
  go.transform().SetLocalScale(scale);
  // The collider takes the size before scaling, as the sprite does, and the transform's scale
  // shrinks both: 16 x 4 at (0.3, 0.25) gives 4.8 by 1 m. Passing the scaled size here would
  // shrink it twice.
  go.AddComponent<engine::BoxCollider2D>(spriteSize);
  return go;
}

Vec2 OnScreen(const engine::Runtime& rt, Vec2 fraction) { return L::OnScreen(rt.screenSize(), fraction); }

// The caller adds a CameraController when it wants one: the full stage does, the preview does not.
GameObject& BuildCamera(engine::Runtime& rt) {
  GameObject& go = Make(rt, stage_names::kMainCamera, L::kCameraStart);
  go.SetTag(std::string(stage_names::kMainCameraTag));
  auto* camera = go.AddComponent<engine::Camera>();
  camera->orthographicSize = L::kEditorOrthographicSize;
  camera->backgroundColor = core::QZMrxConfig::Instance(rt).skyColor;
  return go;
}

// Kept apart from the ice stage and the fall trigger so the preview can show ground and water
// without them.
void BuildNormalGroundAndWater(engine::Runtime& rt) {
  Ground(rt, stage_names::kNormalGround, "dai", L::kGroundPosition, L::kGroundSpriteSize, L::kGroundScale);
  Decoration(rt, stage_names::kWater, "water", L::kWaterPosition, L::kWaterSize, L::kWaterOrder);
}

void BuildGrounds(engine::Runtime& rt) {
  BuildNormalGroundAndWater(rt);

  // The ice stage waits below the screen, hidden, until SetIceModeGround raises it.
  GameObject& ice = Make(rt, stage_names::kIceModeObjects, L::kIceStageHiddenPosition);
  // Parented to the ice stage, so it moves with it: once the stage stands at y = 0, the local y of
  // -1 matches the normal ground's height. Its width is 18 x 0.3 = 5.4 m against the normal 4.8 m.
  GameObject& iceGround = Ground(rt, stage_names::kIceGround, "ice_dai", L::kIceGroundLocalPosition,
                                 L::kIceGroundSpriteSize, L::kIceGroundScale, &ice);
  // A body of its own, so the stage can carry it and its material can be set.
  iceGround.AddComponent<engine::Rigidbody2D>(engine::RigidbodyType2D::Static);
  Decoration(rt, "IceDecoration", "ice_block", L::kIceDecorationLocalPosition, L::kIceDecorationSize,
             L::kDecorationOrder, &ice);
  ice.SetActive(false);

  // Separate from the drawn water: 1 m high around y = -4.6, it spans -5.1 to -4.1, so its top
  // lies 0.1 m under the drawn water's top edge at -4.0 and a falling animal reaches the picture
  // of the water first.
  GameObject& trigger = Make(rt, stage_names::kWaterTrigger, L::kWaterTriggerPosition);
  trigger.SetTag(std::string(stage_names::kWaterTag));
  trigger.AddComponent<engine::BoxCollider2D>(L::kWaterTriggerSize)->SetTrigger(true);
}

// Both skies are built and the night one starts inactive; SetupDayNight picks between them later.
// The group parents sit at the origin, so their children's local positions equal world positions.
void BuildSky(engine::Runtime& rt) {
  GameObject& day = Make(rt, stage_names::kDaylightObjects, {});
  Decoration(rt, stage_names::kSunImage, "sun", L::kSunPosition, L::kSunSize, L::kMoonOrder, &day);
  Decoration(rt, "Clouds", "clouds", L::kCloudsPosition, L::kCloudsSize, L::kSkyOrder, &day);

  GameObject& night = Make(rt, stage_names::kNightObjects, {});
  // Same centre as the moon but larger, 2.0 m against 1.2 m, and drawn at order -30, beneath the
  // stars (-29) and the moon (-28), so it shows around the moon's edge.
  Decoration(rt, stage_names::kMoonBack, "moon_back", L::kMoonPosition, L::kMoonBackSize, L::kSkyOrder, &night);
  Decoration(rt, stage_names::kMoon, "moon", L::kMoonPosition, L::kMoonSize, L::kMoonOrder, &night);
  GameObject& stars = Make(rt, stage_names::kStarObjects, {}, &night);
  int i = 0;
  for (Vec2 at : L::kStarPositions)
    Decoration(rt, "Star" + std::to_string(i++), "star", at, L::kStarSize, L::kStarOrder, &stars);
  night.SetActive(false);
}

// The tree and snowman are created visible whatever the date; MatchStage hides them in its Awake
// when out of date.
void BuildSeasonal(engine::Runtime& rt) {
  Decoration(rt, stage_names::kChristmasTree, "christmas_tree", L::kChristmasTreePosition, L::kChristmasTreeSize,
             L::kDecorationOrder);
  Decoration(rt, stage_names::kChristmasSnowman, "christmas_snowman", L::kChristmasSnowmanPosition,
             L::kChristmasSnowmanSize, L::kDecorationOrder);

  auto particles = [&](std::string_view name, Vec2 at, float rate) {
    auto* ps = Make(rt, name, at).AddComponent<engine::ParticleSystem>();
    ps->emissionRate = rate;
    ps->loop = true;
    // Neither effect starts by itself at load: MatchStage plays them at the match start.
    ps->playOnAwake = false;
  };
  particles(stage_names::kSnowParticle, L::kSnowParticlePosition, L::kSnowEmissionRate);
  particles(stage_names::kSakuraParticle, L::kSakuraParticlePosition, L::kSakuraEmissionRate);
}

void BuildInterface(engine::Runtime& rt) {
  GameObject& canvas = Make(rt, "StageCanvas", {});
  canvas.AddComponent<engine::Canvas>()->screenSpace = true;
  // Markers only mark a height on the screen: nothing to draw or hit.
  Make(rt, stage_names::kMaxEmergePos, OnScreen(rt, L::kMaxEmergePosFraction), &canvas);
  Make(rt, stage_names::kMaxEmergePosTablet, OnScreen(rt, L::kMaxEmergePosTabletFraction), &canvas);

  GameObject& labelObject = Make(rt, stage_names::kHiyokoLabel, OnScreen(rt, L::kHiyokoLabelFraction), &canvas);
  auto* label = labelObject.AddComponent<engine::Label>();
  label->size = OnScreen(rt, L::kHiyokoLabelSizeFraction);
  label->fontSize = L::kHiyokoLabelFontSize;
  // The label must not swallow the taps that spawn chicks.
  label->raycastTarget = false;
}

}  // namespace

void BuildStageObjects(engine::Runtime& runtime) {
  BuildCamera(runtime).AddComponent<CameraController>();
  BuildGrounds(runtime);
  BuildSky(runtime);
  BuildSeasonal(runtime);
  BuildInterface(runtime);
}

void BuildStagePreview(engine::Runtime& runtime) {
  BuildCamera(runtime);
  BuildNormalGroundAndWater(runtime);
}

}  // namespace zt::match
