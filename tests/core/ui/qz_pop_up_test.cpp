/*
 * Checks the pop-up panel, the shared alert built on it, and the segmented tabs. The alert sets
 * its label and buttons and then opens the pop-up on the same object, which scales the contents
 * panel and shows the dimming background. Calls take effect in two stages: text, background state
 * and haptics change during the call, while scale and fade need frames, so the tests step the
 * clock before reading those. The tabs are tested on a small scene of their own and share only the
 * frame length.
 */
#include "core/ui/qz_pop_up.h"

#include <gtest/gtest.h>

#include "../config/device_fixture.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/ui/qz_segment_controller.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/ui/image.h"

namespace zt::core {
namespace {

using platform::HapticKind;
using testing::ComponentOf;
using testing::DeviceSpec;
using testing::MakePhone;

// Short steps keep the halfway readings close to the ideal value. Opening to 0.8 in 0.4 s moves
// the scale by 0.02 a frame, so a tolerance of 0.03 allows for one frame of difference.
constexpr float kFrame = 0.01f;

// A pop-up panel as the scenes build it: the panel object with a dimming background and a
// contents panel as children. The shared alert adds its label, back panel and close button.
class PopUpPanel : public ::testing::Test {
 protected:
  // Builds a new phone each time, so a test can run through several devices. haptics_ is a plain
  // pointer to the recorder of the current phone and is fetched again here, because the old one
  // must not be used after rt_ is replaced.
  void Make(const DeviceSpec& device = {}) {
    rt_ = MakePhone(device);
    rt_->RegisterScene("S", [](engine::Runtime& r) {
      engine::GameObject& panel = r.CreateObject("SimpleAlert");
      engine::GameObject& background = r.CreateObject("Background", &panel.transform());
      background.AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.6f};
      // The panel starts closed: background inactive and contents at scale 0. A check for an open
      // panel therefore cannot pass by accident.
      background.SetActive(false);
      engine::GameObject& contents = r.CreateObject("Contents", &panel.transform());
      contents.transform().SetLocalScale({0, 0});
      engine::GameObject& title = r.CreateObject("Title", &contents.transform());
      engine::GameObject& close = r.CreateObject("Close", &contents.transform());

      auto* popUp = panel.AddComponent<QZPopUp>();
      popUp->backgroundPanel = background.weak();
      popUp->contents = contents.weak();
      auto* alert = panel.AddComponent<QZSimpleAlert>();
      alert->titleText = title.AddComponent<engine::Label>();
      alert->backPanel = background.AddComponent<engine::Button>();
      alert->closeButton = close.weak();
    });
    ASSERT_TRUE(rt_->LoadSceneNow("S"));
    haptics_ = RecordingHapticsOf(*rt_);
    ASSERT_NE(haptics_, nullptr);
  }

  QZPopUp& popUp() { return ComponentOf<QZPopUp>(*rt_, "SimpleAlert"); }
  QZSimpleAlert& alert() { return ComponentOf<QZSimpleAlert>(*rt_, "SimpleAlert"); }
  // The lookup includes inactive objects because the background is inactive while the pop-up is
  // closed, and the tests have to read it then as well.
  engine::GameObject& contents() { return *rt_->FindIncludingInactive("Contents"); }
  engine::GameObject& background() { return *rt_->FindIncludingInactive("Background"); }
  float scale() { return contents().transform().localScale().x; }

  std::unique_ptr<engine::Runtime> rt_;
  platform::RecordingHaptics* haptics_ = nullptr;
};

// After 0.2 s of 0.4 s the scale is half of 0.8, which is 0.4; at 0.45 s it rests at the target.
// Closing takes 0.1 s, so the contents are still visible after 0.05 s and gone after 0.13 s.
TEST_F(PopUpPanel, OpensLinearlyOverTheGivenTimeAndClosesInATenth) {
  Make();
  popUp().PopUp(0.8f, 0.4f);
  EXPECT_TRUE(background().activeSelf());
  EXPECT_FLOAT_EQ(scale(), 0.0f);
  rt_->Advance(0.2f, kFrame);
  EXPECT_NEAR(scale(), 0.4f, 0.03f) << "half way, linearly";
  rt_->Advance(0.25f, kFrame);
  EXPECT_FLOAT_EQ(scale(), 0.8f);

  popUp().Close();
  EXPECT_FALSE(background().activeSelf()) << "the background goes before the animation ends";
  rt_->Advance(0.05f, kFrame);
  EXPECT_GT(scale(), 0.0f);
  rt_->Advance(0.08f, kFrame);
  EXPECT_FLOAT_EQ(scale(), 0.0f);
}

TEST_F(PopUpPanel, DefaultOpenReachesOneInAFifthAndShowNoPopUpIsImmediate) {
  Make();
  popUp().PopUp();
  rt_->Advance(0.1f, kFrame);
  EXPECT_LT(scale(), 1.0f);
  rt_->Advance(0.15f, kFrame);
  EXPECT_FLOAT_EQ(scale(), 1.0f);

  popUp().Close();
  // Lets the close finish first, so the contents are at scale 0 and the full scale read next,
  // without a frame in between, must come from ShowNoPopUp.
  rt_->Advance(0.2f, kFrame);
  popUp().ShowNoPopUp();
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_TRUE(background().activeSelf());
}

// The close is 0.03 s into its 0.1 s when the panel opens again. If it kept running beside the new
// opening, it would pull the contents towards 0 or leave the wrong final scale.
TEST_F(PopUpPanel, ReopeningDuringTheCloseIsNotShrunkByIt) {
  Make();
  popUp().PopUp();
  rt_->Advance(0.3f, kFrame);
  popUp().Close();
  rt_->Advance(0.03f, kFrame);
  popUp().PopUp();
  rt_->Advance(0.3f, kFrame);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_TRUE(background().activeSelf());
}

// Each opening sets the alpha to 0 and fades it to the 0.6 given by the scene. The second round
// shows that the reset does not become the new target. It also starts straight after Close, with
// no frame between them.
TEST_F(PopUpPanel, BackgroundFadesInAgainOnEveryOpen) {
  Make();
  auto* dim = background().GetComponent<engine::Image>();
  ASSERT_NE(dim, nullptr);
  for (int open = 0; open < 2; ++open) {
    popUp().PopUp();
    EXPECT_FLOAT_EQ(dim->color.a, 0.0f) << "open " << open;
    rt_->Advance(0.3f, kFrame);
    EXPECT_FLOAT_EQ(dim->color.a, 0.6f) << "open " << open;
    popUp().Close();
  }
}

TEST_F(PopUpPanel, HapticsFollowOnlyThePlayersSwitch) {
  // The pop-up does not ask the platform: an Android phone gets the calls too (its plugin
  // does nothing with them).
  Make({.platform = platform::PlatformKind::Android, .model = "Pixel 7"});
  popUp().PopUp();
  popUp().Close();
  popUp().ShowNoPopUp();
  // No frame has run between the three calls, so the haptics come from the calls themselves and
  // not from the animations.
  EXPECT_EQ(haptics_->triggered(),
            (std::vector{HapticKind::SelectionChange, HapticKind::LightImpact, HapticKind::SelectionChange}));

  haptics_->Clear();
  // The switch is written after the pop-up was built and used, so it has to be read at the time of
  // each call, not once at the start.
  keys::Write(StoresOf(*rt_), keys::isUseHaptic, 0);
  popUp().PopUp(0.8f);
  popUp().Close();
  EXPECT_TRUE(haptics_->triggered().empty());
  rt_->Advance(0.3f, kFrame);
  EXPECT_FLOAT_EQ(scale(), 0.0f) << "the animations run without haptics";
}

// ---- the shared alert --------------------------------------------------------------

TEST_F(PopUpPanel, AlertSpeaksJapaneseOnlyToAJapaneseInterface) {
  Make();
  EXPECT_EQ(QZSimpleAlert::InScene(*rt_), &alert());
  const struct {
    MRXLanguage language;
    const char* shown;
  } cases[] = {
      {MRXLanguage::Japanese, "通信エラー"},
      {MRXLanguage::English, "Network error"},
      {MRXLanguage::Korean, "Network error"},
      {MRXLanguage::Deutsch, "Network error"},
  };
  for (const auto& c : cases) {
    // The phone and the alert stay the same while the language changes, so Show must ask for the
    // language each time. The label is read without a frame in between, so the text is set during
    // the call.
    LocalizeManager::Instance(*rt_).language = c.language;
    alert().Show("通信エラー", "Network error");
    EXPECT_EQ(alert().titleText->text, c.shown) << static_cast<int>(c.language);
  }
}

TEST_F(PopUpPanel, AlertOpensSmallerOnTablets) {
  for (auto [device, full] : {std::pair{DeviceSpec{.model = "iPad8,1", .width = 1668, .height = 2388}, 0.8f},
                              {DeviceSpec{}, 1.0f}}) {
    Make(device);
    alert().Show("あ", "a");
    rt_->Advance(0.3f, kFrame);
    EXPECT_FLOAT_EQ(scale(), full) << device.model;
  }
}

// The stored action must be used up by the first tap; otherwise the second tap, made before the
// alert has closed, would run it again. The later parts check the other ways an action could be
// left over: after the close button and after a plain Show.
TEST_F(PopUpPanel, OkRunsTheActionOnceAndCloses) {
  Make();
  int runs = 0;
  alert().Show("はい", "Yes", [&] { ++runs; });
  rt_->Advance(0.3f, kFrame);
  alert().OkButtonPressed();
  alert().OkButtonPressed();  // a second tap while the alert closes
  EXPECT_EQ(runs, 1);
  rt_->Advance(0.2f, kFrame);
  EXPECT_FLOAT_EQ(scale(), 0.0f);
  EXPECT_FALSE(background().activeSelf());

  alert().Show("はい", "Yes");
  alert().OkButtonPressed();  // no action: simply closes
  EXPECT_EQ(runs, 1);

  alert().Show("はい", "Yes", [&] { ++runs; });
  alert().CloseButtonPressed();
  EXPECT_EQ(runs, 1) << "the close button never runs the action";
  alert().Show("はい", "Yes");
  alert().OkButtonPressed();
  EXPECT_EQ(runs, 1) << "a plain Show clears the earlier action";
}

// The second alert opens from inside the first one's OkButtonPressed. Closing the first and
// clearing its action must therefore be done before the action runs. Closing afterwards would shut
// the second alert, and clearing afterwards would drop its action, so the last tap would leave the
// count at 0.
TEST_F(PopUpPanel, AnActionMayOpenTheNextAlert) {
  Make();
  int second = 0;
  alert().Show("一つ目", "First", [&] { alert().Show("二つ目", "Second", [&] { ++second; }); });
  alert().OkButtonPressed();
  rt_->Advance(0.3f, kFrame);
  EXPECT_EQ(alert().titleText->text, "Second");
  EXPECT_FLOAT_EQ(scale(), 1.0f) << "the second alert stays open";
  EXPECT_TRUE(background().activeSelf());
  alert().OkButtonPressed();
  EXPECT_EQ(second, 1);
}

// Both variants share one alert, so a plain Show has to undo what the other one set: it hides the
// close button and lets the back panel take taps again.
TEST_F(PopUpPanel, CloseButtonVariantDisablesTheBackPanel) {
  Make();
  engine::GameObject& close = *rt_->FindIncludingInactive("Close");
  alert().ShowWithCloseButton("閉じる", "Close");
  EXPECT_TRUE(close.activeSelf());
  EXPECT_FALSE(alert().backPanel->interactable);
  alert().Show("閉じる", "Close");
  EXPECT_FALSE(close.activeSelf());
  EXPECT_TRUE(alert().backPanel->interactable);
}

// ---- segmented tabs ----------------------------------------------------------------

TEST(QZSegmentController, PressPaintsTheChosenTabAndReportsIt) {
  // A tab's index is its place in the buttons list, so the order in which the tabs are pushed
  // decides what is reported.
  auto rt = MakePhone();
  rt->RegisterScene("S", [](engine::Runtime& r) {
    engine::GameObject& bar = r.CreateObject("Tabs");
    auto* segments = bar.AddComponent<QZSegmentController>();
    for (const char* name : {"Tab0", "Tab1", "Tab2"}) {
      engine::GameObject& tab = r.CreateObject(name, &bar.transform());
      tab.AddComponent<engine::Image>();
      segments->buttons.push_back(tab.AddComponent<engine::Button>());
    }
  });
  ASSERT_TRUE(rt->LoadSceneNow("S"));
  rt->Tick(kFrame);  // Start binds the tabs
  // The level is set to Info before capturing starts, so that messages of that level can be
  // recorded for the check on the segment line.
  rt->log().SetLevel(engine::LogLevel::Info);
  rt->log().SetSink({});
  engine::LogCapture lines(rt->log());

  QZSegmentController& segments = ComponentOf<QZSegmentController>(*rt, "Tabs");
  std::vector<int> reported;
  segments.onSegmentChanged.AddListener([&](int index) { reported.push_back(index); });
  // Returns the colour by value and looks the tab up each time, so each check sees the colour
  // after the latest press.
  auto color = [&](const char* tab) { return ComponentOf<engine::Image>(*rt, tab).color; };
  const engine::Color active = engine::Color::FromBytes(0, 223, 255, 255);
  const engine::Color inactive = engine::Color::FromBytes(192, 192, 192, 255);

  EXPECT_TRUE(ComponentOf<engine::Button>(*rt, "Tab2").Click());
  EXPECT_EQ(segments.selectedSegmentNum, 2);
  EXPECT_EQ(color("Tab2"), active);
  EXPECT_EQ(color("Tab0"), inactive);
  EXPECT_EQ(color("Tab1"), inactive);
  EXPECT_TRUE(lines.Contains("Segment: 2"));

  ComponentOf<engine::Button>(*rt, "Tab2").Click();
  EXPECT_EQ(reported, std::vector<int>{2}) << "pressing the selected tab changes nothing";

  // Moving from tab 2 to tab 0 must also paint the tab just left as inactive. The list then holds
  // 2 and 0, one entry per change, with nothing for the repeated press.
  ComponentOf<engine::Button>(*rt, "Tab0").Click();
  EXPECT_EQ(segments.selectedSegmentNum, 0);
  EXPECT_EQ(color("Tab0"), active);
  EXPECT_EQ(color("Tab2"), inactive);
  EXPECT_EQ(reported, (std::vector<int>{2, 0}));
}

}  // namespace
}  // namespace zt::core
