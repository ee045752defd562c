// The backup panel in the game's window on SDL's dummy driver: the player clicks through to
// the restore view and types the id and password into their fields, and the panel and an
// alert are drawn where their objects say.
#include <gtest/gtest.h>

#include "app/frontend/game_window.h"
#include "app/game_setup.h"
#include "backup/back_up_aciton_manager.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "tests/app/frontend/dummy_window.h"
#include "tests/app/frontend/screen_picture.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::backup {
namespace {

namespace keys = core::keys;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;

// Only queues the text; it reaches a field at the next Deliver(). SDL copies the event, so the
// local one may go out of scope. SDL_strlcpy cuts text that does not fit the event's small fixed
// buffer, so keep the strings short.
void TypeText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  SDL_PushEvent(&e);
}

// Input takes the same way as a player's: events are queued in SDL, Deliver() hands them to the
// game window, and a frame lets the interface act on them.
class BackUpPanelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    app::GameOptions options;
    options.profileDir = (dir_.path() / "p").string();
    // Every server address is port 9 of this machine, where the test runs nothing. The game
    // depends on no outside service, and the flags below are written by hand because no remote
    // configuration arrives to set them.
    options.rooms = "127.0.0.1:9";
    options.backend = options.reports = options.files = "http://127.0.0.1:9";
    options.timeServers = {"127.0.0.1:9"};
    rt_ = app::CreateGameRuntime(options);
    ASSERT_TRUE(rt_);
    rt_->log().SetSink({});
    keys::Write(core::StoresOf(*rt_), keys::dataTranferEnable, true);
    keys::Write(core::StoresOf(*rt_), keys::latestVersionJsonSetting, true);
    rt_->LoadSceneNow("BootScene");
    // At most 60 frames, one second of game time, so a boot that never reaches the title ends in
    // failed checks and not in an endless loop.
    for (int i = 0; i < 60 && rt_->activeScene().name() != "TitleScene"; ++i) rt_->Tick(kFrame);
    rt_->Advance(0.1f);  // the title's start-up builds the panel
    ASSERT_TRUE(window_.ok()) << SDL_GetError();
    game_ = std::make_unique<app::GameWindow>(*rt_, window_.renderer(), app::GameWindowOptions{});
  }
  // The frame after the events is needed: a test reads the objects straight afterwards and expects
  // the input to have taken effect.
  void Deliver() {
    window_.Deliver([&](const SDL_Event& e) { game_->Handle(e); });
    game_->Frame(kFrame);
  }
  // Finds the object's centre on the game's screen and converts it to a window pixel, since the
  // two sizes may differ. Press and release go to the same pixel. A failed ASSERT leaves only this
  // helper, so the test itself carries on.
  void ClickOn(const char* name) {
    engine::GameObject* go = rt_->Find(name);
    ASSERT_NE(go, nullptr) << name;
    const auto rect = go->GetComponent<engine::Graphic>()->screenRect();
    ASSERT_TRUE(rect) << name;
    const Vec2 at = window_.WindowPixel(rt_->screenSize(), rect->center);
    window_.MouseButton(at, true);
    window_.MouseButton(at, false);
    Deliver();
  }

  zt::testing::TempDir dir_;
  std::unique_ptr<engine::Runtime> rt_;
  app::testing::DummyWindow window_{506, 900};
  // Declared last and so destroyed first, because it works on both the runtime and the window's
  // renderer.
  std::unique_ptr<app::GameWindow> game_;
};

TEST_F(BackUpPanelWindow, ThePlayerClicksToTheRestoreViewAndTypesTheIdAndPassword) {
  OpenBackUpPanel(*rt_);
  rt_->Advance(0.4f);
  ClickOn("BackUpRestoreButton");
  rt_->Advance(0.1f);
  ASSERT_NE(rt_->Find("BackUpIdField"), nullptr) << "the click opened the restore view";
  EXPECT_EQ(rt_->Find("BackUpRestoreButton"), nullptr) << "only one view shows";

  // The click gives the field the focus, and the text that follows goes to the focused field. The
  // second click moves the focus on, so the password does not end up behind the id.
  ClickOn("BackUpIdField");
  TypeText("8C3F0A11D2E4B756");
  Deliver();
  ClickOn("BackUpPassField");
  TypeText("k7Qm2x");
  Deliver();
  // The field's own text and the label that draws it are separate objects, so both are checked for
  // the password.
  EXPECT_EQ(rt_->Find("BackUpIdField")->GetComponent<engine::InputField>()->text(), "8C3F0A11D2E4B756");
  EXPECT_EQ(rt_->Find("BackUpPassField")->GetComponent<engine::InputField>()->text(), "k7Qm2x");
  EXPECT_EQ(rt_->Find("BackUpPassFieldText")->GetComponent<engine::Label>()->text, "k7Qm2x") << "what is drawn";
}

TEST_F(BackUpPanelWindow, ThePanelAndAnAlertAreDrawnOverTheTitle) {
  const Vec2 screen = rt_->screenSize();
  // A point of the panel that no label or button covers: its upper left.
  engine::GameObject* contents = rt_->FindIncludingInactive("BackUpPanelContents");
  ASSERT_NE(contents, nullptr);
  const Vec2 size = contents->GetComponent<engine::Image>()->size;
  // The panel is centred, so its edges lie half its size from the middle and 0.45 stays just
  // inside. For a panel 1000 wide and 600 high the point is 450 left of the middle and 270 above
  // it, with the edges at 500 and 300.
  const Vec2 corner = screen * 0.5f + Vec2{-size.x * 0.45f, size.y * 0.45f};
  const engine::Color panel = contents->GetComponent<engine::Image>()->color;
  {
    // The same point is sampled while the panel is closed. Without this, a title that already had
    // the panel's colour there would let the later check pass.
    app::testing::Picture before(*rt_);
    ASSERT_TRUE(before.ok());
    EXPECT_FALSE(app::testing::Near(before.At(corner), panel)) << "closed at first";
  }
  OpenBackUpPanel(*rt_);
  rt_->Advance(0.4f);
  app::testing::Picture open(*rt_);
  ASSERT_TRUE(open.ok());
  EXPECT_TRUE(app::testing::Near(open.At(corner), panel)) << "the panel covers the title";
  open.Save(dir_.path(), "backup_panel.png");

  // With transfers off, opening the panel brings up the maintenance alert instead. The open panel
  // is closed first, so the second call starts from a closed one.
  keys::Write(core::StoresOf(*rt_), keys::dataTranferEnable, false);
  BackUpAcitonManager::InScene(*rt_)->menu->CloseNormalMenu();
  rt_->Advance(0.4f);
  OpenBackUpPanel(*rt_);
  rt_->Advance(0.4f);
  core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(*rt_);
  ASSERT_NE(alert, nullptr);
  const auto rect = alert->titleText->screenRect();
  ASSERT_TRUE(rect);
  app::testing::Picture withAlert(*rt_);
  ASSERT_TRUE(withAlert.ok());
  // Text is drawn in the label's ink somewhere across its line.
  bool inked = false;
  // Walks the middle line of the text one unit at a time and stops at the first match, because a
  // single fixed point could fall between two letters. The tolerance of 40 allows for blended
  // glyph edges.
  for (float x = rect->center.x - rect->size.x * 0.5f; x < rect->center.x + rect->size.x * 0.5f && !inked; x += 1.0f)
    inked = app::testing::Near(withAlert.At({x, rect->center.y}), alert->titleText->color, 40);
  EXPECT_TRUE(inked) << "the maintenance text is drawn";
  withAlert.Save(dir_.path(), "backup_alert.png");
}

}  // namespace
}  // namespace zt::backup
