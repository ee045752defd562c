// Every pop-up opened over the busiest screens: a title at night (stars, coins, the header
// and bottom buttons) on a phone and a tablet, and a night match in play and at its result.
// Its dim layer covers the screen and nothing but the pop-up's own pieces is drawn above it,
// in the renderer's draw order; and a pop-up opened over others comes in front of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/game_setup.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "match/game_scene_names.h"
#include "tests/app/frontend/layering.h"
#include "tests/app/title_runtime.h"
#include "tests/match/two_client_harness.h"
#include "core/config/qz_mrx_config.h"
#include "tests/platform/test_support/temp_dir.h"
#include "title/title_manager.h"
#include "title/title_scene.h"

namespace zt::app {
namespace {

namespace keys = core::keys;

// Every pop-up with a dim layer in a runtime's scene, shown or not, except those inside
// another panel (they open only with it).
std::vector<core::QZPopUp*> DimmingPopUps(engine::Runtime& rt) {
  std::vector<core::QZPopUp*> out;
  rt.ForEachObject([&](engine::GameObject& go) {
    auto* p = go.GetComponent<core::QZPopUp>();
    if (p && !go.destroyed() && go.activeInHierarchy() && p->backgroundPanel.lock()) out.push_back(p);
  });
  return out;
}

void ExpectNoFaults(const std::vector<std::string>& faults, const std::string& what) {
  for (const std::string& f : faults) ADD_FAILURE() << what << ": " << f;
}

// Opens each pop-up in turn over what `rt` shows, checks it and closes it; how many opened.
int OpenEachAlone(engine::Runtime& rt, const std::function<void(float)>& advance) {
  int opened = 0;
  for (core::QZPopUp* popUp : DimmingPopUps(rt)) {
    auto* dim = popUp->backgroundPanel.lock()->GetComponent<engine::Graphic>();
    if (!dim) {
      ADD_FAILURE() << popUp->gameObject().name() << " dims with nothing drawn";
      continue;
    }
    popUp->PopUp();
    advance(0.5f);
    ExpectNoFaults(testing::LayeringFaults(rt, popUp->gameObject(), *dim), popUp->gameObject().name());
    popUp->Close();
    advance(0.5f);
    ++opened;
  }
  return opened;
}

struct Shape {
  const char* device;
  const char* lang;
};

class TitleLayering : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    GameOptions options;
    options.profileDir = (dir_.path() / "p").string();
    options.rooms = "127.0.0.1:9";
    options.device = GetParam().device;
    options.lang = GetParam().lang;
    rt_ = testing::TitleRuntime(options, [](engine::Runtime& rt) {
      keys::Write(core::StoresOf(rt), keys::NightMode, 1);  // the stars are out
    });
    ASSERT_TRUE(rt_);
    ASSERT_EQ(rt_->activeScene().name(), match::scene_names::kTitleScene);
    rt_->Advance(1.0f);
  }
  // Panels that open by being shown, with the dim layer each carries.
  std::vector<std::pair<engine::GameObject*, engine::Graphic*>> ShownPanels() {
    std::vector<std::pair<engine::GameObject*, engine::Graphic*>> out;
    rt_->ForEachObject([&](engine::GameObject& go) {
      if (go.destroyed() || !go.GetComponent<engine::BringToFrontOnEnable>() || go.activeSelf()) return;
      for (engine::Transform* child : go.transform().children())
        if (auto* dim = child->gameObject().GetComponent<engine::Image>(); dim && dim->size.x >= 1000.0f && dim->color.a > 0.3f &&
                                                                           dim->color.r == 0.0f) {
          out.push_back({&go, dim});
          break;
        }
    });
    return out;
  }
  zt::testing::TempDir dir_;
  std::unique_ptr<engine::Runtime> rt_;
};

TEST_P(TitleLayering, EveryPopUpCoversTheWholeTitle) {
  int opened = OpenEachAlone(*rt_, [&](float s) { rt_->Advance(s); });
  for (auto [panel, dim] : ShownPanels()) {
    panel->SetActive(true);
    rt_->Advance(0.5f);
    ExpectNoFaults(testing::LayeringFaults(*rt_, *panel, *dim), panel->name());
    panel->SetActive(false);
    ++opened;
  }
  EXPECT_GE(opened, 15) << "the title has lost pop-ups";
}

TEST_P(TitleLayering, TheNamePanelCoversTheTitle) {
  auto* manager = title::TitleManager::Find(*rt_);
  ASSERT_TRUE(manager);
  manager->showNamePanel();
  rt_->Advance(0.5f);
  engine::GameObject* back = rt_->Find(title::names::kNamePanelBack);
  engine::GameObject* panel = rt_->Find(title::names::kNamePanel);
  ASSERT_TRUE(back && panel);
  ExpectNoFaults(testing::LayeringFaults(*rt_, *back, *back->GetComponent<engine::Graphic>(), {panel}), "name panel");
}

TEST_P(TitleLayering, EachPopUpOpensInFrontOfAllThatAreOpen) {
  std::vector<core::QZPopUp*> popUps = DimmingPopUps(*rt_);
  ASSERT_GE(popUps.size(), 10u);
  // Stacked one over another in both orders: each covers all opened before it, wherever they live.
  for (bool reversed : {false, true}) {
    if (reversed) std::reverse(popUps.begin(), popUps.end());
    for (size_t i = 0; i < popUps.size(); ++i) {
      popUps[i]->PopUp();
      rt_->Advance(0.25f);
      auto* dim = popUps[i]->backgroundPanel.lock()->GetComponent<engine::Graphic>();
      ExpectNoFaults(testing::LayeringFaults(*rt_, popUps[i]->gameObject(), *dim),
                     popUps[i]->gameObject().name() + (i ? " over " + popUps[i - 1]->gameObject().name() : ""));
    }
    for (core::QZPopUp* p : popUps) p->Close();
    rt_->Advance(0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TitleLayering,
                         ::testing::Values(Shape{"iphone-x", "English"}, Shape{"ipad", "Japanese"}),
                         [](const auto& shape) { return std::string(shape.param.device) == "ipad" ? "Tablet" : "Phone"; });

// A night match on a desktop window and on a phone: pop-ups over the match in play, then
// over the result screen with its falling animals, coin counter and end menu.
TEST(MatchLayering, EveryPopUpCoversTheMatchAndItsResult) {
  match::testing::HarnessOptions o;
  o.deviceB = "iphone-x";
  o.prepare = [](engine::Runtime& rt, int) {
    keys::Write(core::StoresOf(rt), keys::NightMode, 1);
    core::QZMrxConfig::Instance(rt).night = true;
  };
  match::testing::TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  ASSERT_GE(h.WaitForAnyTurn(30.0), 0);
  auto advance = [&](float s) { h.Advance(s); };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("in play, client " + std::to_string(i));
    EXPECT_GE(OpenEachAlone(h.rt(i), advance), 1);
  }
  ASSERT_GE(h.FirstMoverDropsIntoTheWater(), 0);
  h.Advance(1.5);  // past the result's entrance
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("result, client " + std::to_string(i));
    EXPECT_GE(OpenEachAlone(h.rt(i), advance), 2);
  }
}

}  // namespace
}  // namespace zt::app
