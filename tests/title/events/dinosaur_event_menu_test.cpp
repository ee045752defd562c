// The event on the title screen: when its button shows (stored state at start, fresh title
// data later), the end date on it, the menu it opens, and the event match's entry at the
// very end of the period.
#include "title/events/dinosaur_event_menu.h"

#include <gtest/gtest.h>

#include "backend/playfab_manager.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "engine/ui/input_field.h"
#include "../title_screen.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using platform::HapticKind;
using testing::TitleScreen;

// Drives a whole title screen through the stages of the event: the button as the stored keys
// describe it, the button again when title data arrives, the menu, and the entry into a match.
// Keys written before ShowTitle decide how the title first looks; later changes reach it through
// PlayfabManager's notice or a call on the manager. A press on an entry shows its result only
// after Advance, when the scene's name tells whether it went through.
TEST(EventButton, AtStartItFollowsThePreviousTitleData) {
  struct Case {
    bool period, end7, shown;
  };
  // All four combinations: only a running period without the end flag shows the button.
  for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}, Case{false, true, false}}) {
    TitleScreen phone;
    keys::Write(phone.stores(), keys::isEventModePeriodDinosaur, c.period);
    keys::Write(phone.stores(), keys::EventEnd7, c.end7);
    keys::Write(phone.stores(), keys::EventEndTextDinosaur, "〜1/10");
    phone.ShowTitle();
    EXPECT_EQ(phone.Shown(events::kEventButton), c.shown) << c.period << c.end7;
    // The label takes the stored text even in the three cases where the button stays hidden.
    EXPECT_EQ(phone.Label(events::kEventEndDateText), "〜1/10");
  }
}

// What the title-data load leaves behind, then its notice to the title.
void TitleDataArrives(TitleScreen& phone, bool serverOn, bool inPeriod, std::string_view endText) {
  core::QZMrxConfig::Instance(*phone.rt).isEventModeServer = serverOn;
  keys::Write(phone.stores(), keys::EventEnd7, !serverOn);
  keys::Write(phone.stores(), keys::isEventModePeriodDinosaur, inPeriod);
  keys::Write(phone.stores(), keys::EventEndTextDinosaur, endText);
  backend::PlayfabManager& playfab = backend::PlayfabManager::Instance(*phone.rt);
  playfab.eventPeriodOfTitleData = inPeriod;
  playfab.onTitleDataApplied.Invoke();
}

TEST(EventButton, OnAFirstLaunchItAppearsWithTheTitleData) {
  TitleScreen phone;
  phone.ShowTitle();
  EXPECT_FALSE(phone.Shown(events::kEventButton));
  TitleDataArrives(phone, true, true, "〜2/3");
  EXPECT_TRUE(phone.Shown(events::kEventButton));
  EXPECT_EQ(phone.Label(events::kEventEndDateText), "〜2/3");
}

TEST(EventButton, AnEventOnButOverStaysHiddenNowAndAtTheNextLaunch) {
  TitleScreen phone;
  phone.ShowTitle();
  TitleDataArrives(phone, true, false, "〜2/3");
  EXPECT_FALSE(phone.Shown(events::kEventButton));
  // Showing the title again stands for the next launch: it works from the keys the title data has
  // just stored, where the period is false.
  phone.ShowTitle();
  EXPECT_FALSE(phone.Shown(events::kEventButton));
}

TEST(EventButton, FreshTitleDataWithoutADateKeepsTheShownOne) {
  TitleScreen phone;
  keys::Write(phone.stores(), keys::isEventModePeriodDinosaur, true);
  keys::Write(phone.stores(), keys::EventEndTextDinosaur, "〜1/10");
  phone.ShowTitle();
  phone.manager().EventDinosaurButtonSettingAfterReceiveServer(true, false);
  EXPECT_EQ(phone.Label(events::kEventEndDateText), "〜1/10");
  // An empty stored text must not blank the label. The date shown before, 〜1/10, stays until there
  // is another to put there.
  keys::Write(phone.stores(), keys::EventEndTextDinosaur, "");
  phone.manager().EventDinosaurButtonSettingAfterReceiveServer(true, false);
  EXPECT_EQ(phone.Label(events::kEventEndDateText), "〜1/10");
  phone.manager().EventDinosaurButtonSettingAfterReceiveServer(false, false);
  EXPECT_FALSE(phone.Shown(events::kEventButton));
}

TEST(EventButton, ALeftTitleHearsNoMoreTitleData) {
  TitleScreen phone;
  phone.ShowTitle();
  phone.rt->LoadSceneNow("GameScene");
  phone.rt->Tick(0.01f);
  TitleDataArrives(phone, true, true, "〜2/3");  // must not reach the destroyed title
  // The title has to take its listener off when it goes; one left behind would be called for a
  // destroyed object.
  EXPECT_EQ(backend::PlayfabManager::Instance(*phone.rt).onTitleDataApplied.listenerCount(), 0u);
}

TEST(EventMenu, OpensWithTheLastKeywordAndOnlyTheEntriesThatExist) {
  for (bool tablet : {false, true}) {
    testing::DeviceSpec device;
    // The second pass is a tablet, where the menu is expected at three quarters of its size.
    if (tablet) device = {platform::PlatformKind::IPhone, "iPad8,1", 1668, 2388};
    TitleScreen phone(device);
    keys::Write(phone.stores(), keys::WordEventFriend, "kyoryu");
    phone.ShowTitle();
    EXPECT_FALSE(phone.Shown(events::kEventMenu));
    // Drops what was recorded while the title opened, so the counts below are the menu's alone:
    // one for opening, two after closing.
    core::RecordingHapticsOf(*phone.rt)->Clear();

    phone.manager().ShowDinosaurModeEventMenu();
    EXPECT_TRUE(phone.Shown(events::kEventMenu));
    EXPECT_FLOAT_EQ(phone.Object(events::kEventMenu).transform().localScale().x, tablet ? 0.75f : 1.0f);
    EXPECT_EQ(phone.Get<engine::InputField>(events::kEventWordField).text(), "kyoryu");
    EXPECT_TRUE(phone.Shown(events::kEventStartButton));
    EXPECT_TRUE(phone.Shown(events::kEventRankingButton)) << "the event board is behind it";
    EXPECT_TRUE(phone.Shown(events::kEventFriendEntry));
    EXPECT_EQ(core::RecordingHapticsOf(*phone.rt)->triggered(), std::vector{HapticKind::LightImpact});

    phone.Get<engine::Button>(events::kEventMenuCloseButton).Click();
    EXPECT_FALSE(phone.Shown(events::kEventMenu));
    EXPECT_EQ(core::RecordingHapticsOf(*phone.rt)->triggered().size(), 2u);
  }
}

TEST(EventMatch, EntersUpToTheEndSecondAndNotAfter) {
  // Noon UTC is 21:00 in Tokyo, the phone's zone.
  for (auto [seconds, enters] : {std::pair{0, true}, std::pair{1, false}}) {
    TitleScreen phone;
    keys::Write(phone.stores(), keys::EventEndDateStr, "2026/12/24 21:00:00");
    phone.ShowTitle();
    // Gets past the first 0.3 s, in which an event entry is refused silently. Without the wait the
    // case at the end second would fail, and the one after it would be refused for the wrong
    // reason.
    phone.Advance(0.4f);
    // Set after the wait, so the press comes at 21:00:00 or at 21:00:01. The end second itself
    // still counts as inside the event.
    phone.clock->Set(testing::Noon() + std::chrono::seconds(seconds));
    core::RecordingHapticsOf(*phone.rt)->Clear();
    phone.manager().ShowDinosaurModeEventMenu();
    phone.Get<engine::Button>(events::kEventStartButton).Click();
    phone.Advance(0.3f);
    EXPECT_EQ(phone.scene(), enters ? "GameScene" : std::string(names::kTitleScene)) << seconds;
    if (enters) {
      EXPECT_EQ(core::QZMrxConfig::Instance(*phone.rt).gameMode, core::GameModeType::Event);
      EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::lastgamemode)), "event");
    } else {
      EXPECT_EQ(core::RecordingHapticsOf(*phone.rt)->triggered().size(), 1u) << "only the menu's own haptic";
    }
  }
}

TEST(EventMenu, TheEventFriendRoomNeedsTheServersSwitchEvenWithTheMenuOpen) {
  for (bool serverOn : {false, true}) {
    TitleScreen phone;
    // The end date is far ahead, so the server switch alone decides between the two passes.
    keys::Write(phone.stores(), keys::EventEndDateStr, "2027/06/01 00:00:00");
    phone.ShowTitle();
    phone.Advance(0.4f);
    core::QZMrxConfig::Instance(*phone.rt).isEventModeServer = serverOn;
    phone.manager().ShowDinosaurModeEventMenu();
    phone.Get<engine::InputField>(events::kEventWordField).SetTextFromUser("kyoryu");
    // The click is taken in both passes: the button stays usable with the switch off, and the
    // refusal comes from the entry checks behind it.
    EXPECT_TRUE(phone.Get<engine::Button>(events::kEventFriendButton).Click());
    phone.Advance(0.3f);
    EXPECT_EQ(phone.scene(), serverOn ? "GameScene" : std::string(names::kTitleScene)) << serverOn;
    if (!serverOn) continue;
    EXPECT_TRUE(core::QZMrxConfig::Instance(*phone.rt).isEventFriendBattle);
    EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::WordEventFriend)), "kyoryu");
  }
}

}  // namespace
}  // namespace zt::title
