// Everything a player reads or presses lies inside the screen's safe area, on every device
// shape: the title in two languages, and a match in play and at its result. Controls the
// match parks below the screen between turns are exempt while parked there.
#include <gtest/gtest.h>

#include <memory>

#include "app/game_setup.h"
#include "core/services.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/label.h"
#include "match/game_scene_names.h"
#include "tests/app/frontend/layering.h"
#include "tests/app/title_runtime.h"
#include "tests/match/two_client_harness.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app {
namespace {

namespace names = match::scene_names;

// Parked below the bottom edge while it is not the owner's turn.
bool Parked(const engine::GameObject& go, const engine::Rect& rect) {
  if (rect.center.y - rect.size.y * 0.5f >= 0.0f) return false;
  for (const engine::Transform* t = &go.transform(); t; t = t->parent()) {
    const std::string& n = t->gameObject().name();
    if (n == names::kRotateButton || n == names::kRotateButton2 || n == names::kOpponentTurnImages) return true;
  }
  return false;
}

// Each shown text and button that leaves the safe area, as a line.
std::vector<std::string> OutsideSafeArea(engine::Runtime& rt) {
  const engine::Rect safe = core::DeviceOf(rt).safeArea;
  const engine::Vec2 lo = safe.center - safe.size * 0.5f, hi = safe.center + safe.size * 0.5f;
  std::vector<std::string> out;
  for (engine::Graphic* g : engine::InterfaceDrawOrder(rt)) {
    auto* label = dynamic_cast<engine::Label*>(g);
    const bool reads = label && !label->text.empty();
    const bool presses = g->raycastTarget && g->gameObject().GetComponent<engine::Button>();
    if ((!reads && !presses) || !testing::DrawsOnScreen(rt, *g)) continue;
    const engine::Rect r = *g->screenRect();
    if (Parked(g->gameObject(), r)) continue;
    constexpr float kSlack = 1.0f;
    const engine::Vec2 a = r.center - r.size * 0.5f, b = r.center + r.size * 0.5f;
    if (a.x < lo.x - kSlack || a.y < lo.y - kSlack || b.x > hi.x + kSlack || b.y > hi.y + kSlack)
      out.push_back(testing::PathOf(g->gameObject()) + (reads ? " \"" + label->text + "\"" : std::string()) + " spans (" +
                    std::to_string(static_cast<int>(a.x)) + ", " + std::to_string(static_cast<int>(a.y)) + ") to (" +
                    std::to_string(static_cast<int>(b.x)) + ", " + std::to_string(static_cast<int>(b.y)) + ")");
  }
  return out;
}

constexpr const char* kDevices[] = {"iphone-x", "ipad", "android", "desktop"};

TEST(SafeArea, TheTitleOnEveryDeviceShapeInTwoLanguages) {
  zt::testing::TempDir dir;
  int n = 0;
  for (const char* device : kDevices)
    for (const char* lang : {"English", "Japanese"}) {
      SCOPED_TRACE(std::string(device) + " " + lang);
      GameOptions options;
      options.profileDir = (dir.path() / ("p" + std::to_string(n++))).string();
      options.rooms = "127.0.0.1:9";
      options.device = device;
      options.lang = lang;
      auto rt = testing::TitleRuntime(options);
      ASSERT_TRUE(rt);
      rt->Advance(1.0f);
      for (const std::string& line : OutsideSafeArea(*rt)) ADD_FAILURE() << line;
    }
}

TEST(SafeArea, AMatchInPlayAndAtItsResultOnEveryDeviceShape) {
  for (auto [a, b] : {std::pair{"desktop", "iphone-x"}, std::pair{"ipad", "android"}}) {
    SCOPED_TRACE(std::string(a) + " against " + b);
    match::testing::HarnessOptions o;
    o.deviceA = a;
    o.deviceB = b;
    match::testing::TwoClientHarness h(o);
    ASSERT_TRUE(h.StartMatch());
    const int mover = h.WaitForAnyTurn(30.0);
    ASSERT_GE(mover, 0);
    h.Advance(1.0);  // the controls have risen
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(std::string(i == mover ? "own" : "the other's") + " turn, client " + std::to_string(i));
      for (const std::string& line : OutsideSafeArea(h.rt(i))) ADD_FAILURE() << line;
    }
    ASSERT_GE(h.FirstMoverDropsIntoTheWater(), 0);
    h.Advance(2.0);  // past the result's entrance
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE("result, client " + std::to_string(i));
      for (const std::string& line : OutsideSafeArea(h.rt(i))) ADD_FAILURE() << line;
    }
  }
}

}  // namespace
}  // namespace zt::app
