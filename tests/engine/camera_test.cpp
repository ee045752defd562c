/*
 * Checks how an orthographic camera maps screen pixels to world units and back, which camera
 * counts as the main one, and the box a sprite covers in the world. The fixture puts a camera with
 * a half height of 7 at (0.5, 3) on a screen of 1125 by 2436, so 14 units fill the height. The
 * expected values of the camera tests come from those numbers.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/sprite_renderer.h"

namespace zt::engine {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    rt.SetScreenSize({1125, 2436});
    GameObject& go = rt.CreateObject("Main Camera");
    go.SetTag("MainCamera");
    go.transform().SetPosition({0.5f, 3.0f});
    camera = go.AddComponent<Camera>();
    camera->orthographicSize = 7.0f;
  }
  Runtime rt;
  Camera* camera;
};

TEST_F(CameraTest, MainIsTheCameraOnTheTaggedObject) {
  EXPECT_EQ(Camera::Main(rt), camera);
  GameObject& other = rt.CreateObject("Other Camera");
  other.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(rt), camera);
  // With the tagged object inactive the result is null, although an active untagged camera is
  // still there. Callers have to be ready for null.
  camera->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(rt), nullptr);
}

struct MappingCase {
  Vec2 screen;
  Vec2 world;
};

TEST_F(CameraTest, ScreenEdgesMapToTheVisibleWorldAndBack) {
  // The half width is the half height times the aspect ratio, about 3.23 units. The bottom left
  // corner is therefore near (-2.73, -4).
  const float halfWidth = 7.0f * 1125.0f / 2436.0f;
  const MappingCase cases[] = {
      {{562.5f, 1218.0f}, {0.5f, 3.0f}},                // centre: the camera's position
      {{562.5f, 2436.0f}, {0.5f, 10.0f}},               // top edge: half the height up
      {{0.0f, 0.0f}, {0.5f - halfWidth, -4.0f}},        // bottom left corner
      {{1125.0f, 1218.0f}, {0.5f + halfWidth, 3.0f}},   // right edge
  };
  for (const auto& c : cases) {
    const Vec2 world = camera->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(world.x, c.world.x, 1e-4f);
    EXPECT_NEAR(world.y, c.world.y, 1e-4f);
    const Vec2 back = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
  }
  const Rect view = camera->viewRect();
  EXPECT_NEAR(view.size.y, 14.0f, 1e-5f);
  EXPECT_NEAR(view.size.x, 2.0f * halfWidth, 1e-4f);
}

TEST_F(CameraTest, TheMappingFollowsTheCameraAndItsZoom) {
  const Vec2 world{1.0f, 5.0f};
  const Vec2 before = camera->WorldToScreenPoint(world);
  camera->transform().Translate({0.0f, 2.0f});  // the camera rises with the tower
  // A unit is 2436 / 14 = 174 pixels, so raising the camera by 2 moves a fixed point down the
  // screen by 348.
  EXPECT_NEAR(camera->WorldToScreenPoint(world).y, before.y - 2.0f * 2436.0f / 14.0f, 1e-2f);
  camera->orthographicSize = 14.0f;  // zoomed out: the same point sits closer to the centre
  const Vec2 zoomed = camera->WorldToScreenPoint(world);
  EXPECT_NEAR(zoomed.y - 1218.0f, 0.0f, 1e-2f);  // it is level with the camera now
  const Vec2 round = camera->ScreenToWorldPoint(zoomed);
  EXPECT_NEAR(round.x, world.x, 1e-4f);
  EXPECT_NEAR(round.y, world.y, 1e-4f);
}

TEST_F(CameraTest, AScreenWithoutHeightDoesNotDivideByZero) {
  // Without a height there is no scale to divide by, so fixed results are expected: the camera's
  // position, a zero screen point and an aspect of 1.
  rt.SetScreenSize({0, 0});
  EXPECT_EQ(camera->ScreenToWorldPoint({10, 10}), (Vec2{0.5f, 3.0f}));
  EXPECT_EQ(camera->WorldToScreenPoint({9, 9}), (Vec2{0, 0}));
  EXPECT_EQ(camera->aspect(), 1.0f);
}

TEST(SpriteRenderer, BoundsCoverTheScaledAndRotatedSprite) {
  Runtime rt;
  GameObject& go = rt.CreateObject("dai");
  go.transform().SetPosition({1, -2});
  go.transform().SetLocalScale({2, 1});
  SpriteRenderer* s = go.AddComponent<SpriteRenderer>();
  s->size = {3, 1};
  Rect b = s->bounds();
  EXPECT_EQ(b.center, (Vec2{1, -2}));
  EXPECT_NEAR(b.size.x, 6.0f, 1e-5f);
  EXPECT_NEAR(b.size.y, 1.0f, 1e-5f);
  go.transform().SetRotation(90.0f);
  b = s->bounds();
  EXPECT_NEAR(b.size.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.size.y, 6.0f, 1e-5f);
  // The sprite is still turned by 90 degrees, so its width of 3 times 2 lies along y. The sign of
  // the scale must not make the size negative.
  go.transform().SetLocalScale({-2, 1});  // mirrored by a negative scale: same box
  EXPECT_NEAR(s->bounds().size.y, 6.0f, 1e-5f);
}

}  // namespace
}  // namespace zt::engine
