// The settings panel as the player meets it: every switch writes its own stored key and
// has its effect, the panel reads the stored values when it opens, the links go where
// they should, and a new language redraws the title in it.
#include <gtest/gtest.h>

#include <functional>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/localisation/localize_manager.h"
#include "core/sound/main_sound_script.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "platform/haptics.h"
#include "tests/title/settings/title_fixture.h"
#include "title/settings/setting_colors.h"
#include "title/settings/setting_panel.h"
#include "title/settings/setting_view_director.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using testing::TitlePhone;

// Operates the settings panel on a full title screen and checks three results of each action: the
// stored key, the look of the options and the effect on sound, camera, haptics or links. SetUp
// only shows the title; a test calls Open when it needs the panel, and can write stored values
// before that to see them read. Some actions go through a named button and others call the
// director directly. Tests that vary the device or the language build their own phone.
struct SettingsFixture : ::testing::Test {
  TitlePhone phone;
  void SetUp() override { phone.ShowTitle(); }
  SettingViewDirector& director() { return phone.Get<SettingViewDirector>("SettingPanel"); }
  // A failed ASSERT in here leaves only this helper, not the test that called it, so later checks
  // would still run and fail as well.
  void Open() {
    ASSERT_TRUE(phone.Click("SettingButton"));
    phone.Frames(20);
  }
  // No switch writes -99, so that result means the key was never stored.
  int StoredInt(const char* key) { return phone.stores().prefs->GetInt(key, -99); }
  bool Selected(const std::string& option) {
    const engine::Color c = phone.Get<engine::Image>(option).color;
    return c == segmentActiveColor;
  }
};

TEST_F(SettingsFixture, EverySwitchStoresItsKeyAndPaintsItsOption) {
  Open();
  using Press = void (SettingViewDirector::*)();
  // All rows run on the same open panel, and the order matters: the option named as the other one
  // is mostly the one chosen just before. Each press then has to clear the old colour as well as
  // set its own. For the opponent's name the numbers run the other way from the rest: 1 hides it
  // and 0 shows it.
  const struct {
    Press press;
    const char* key;
    int stored;
    const char* selected;  // the option painted in the selected colour
    const char* other;     // an option of the same switch that is not
  } cases[] = {
      {&SettingViewDirector::BGMSelectButton2Pressed, "BGMSelect", 2, "BGMSelectButton2", "BGMSelectButton1"},
      {&SettingViewDirector::BGMSelectButton1Pressed, "BGMSelect", 1, "BGMSelectButton1", "BGMSelectButton2"},
      {&SettingViewDirector::RotateSelectButton2Pressed, "RotateModeSelect", 2, "RotateSelectButton2", "RotateSelectButton1"},
      {&SettingViewDirector::RotateSelectButton1Pressed, "RotateModeSelect", 1, "RotateSelectButton1", "RotateSelectButton2"},
      {&SettingViewDirector::EmoteFriendOnlyButtonPressed, "EmoteMode", 1, "EmoteFriendOnlyButton", "EmoteOnButton"},
      {&SettingViewDirector::EmoteOffButtonPressed, "EmoteMode", 2, "EmoteOffButton", "EmoteFriendOnlyButton"},
      {&SettingViewDirector::EmoteOnButtonPressed, "EmoteMode", 0, "EmoteOnButton", "EmoteOffButton"},
      {&SettingViewDirector::BackgroundNightButton, "NightMode", 1, "BackgroundNightButton", "BackgroundDayButton"},
      {&SettingViewDirector::BackgroundDayButton, "NightMode", 0, "BackgroundDayButton", "BackgroundNightButton"},
      {&SettingViewDirector::RecordGameModeOn, "RecordMode", 1, "RecordGameModeOnButton", "RecordGameModeOffButton"},
      {&SettingViewDirector::RecordGameModeOff, "RecordMode", 0, "RecordGameModeOffButton", "RecordGameModeOnButton"},
      {&SettingViewDirector::ShowOpponentNameOff, "DisplayOpponentName", 1, "ShowOpponentNameOffButton", "ShowOpponentNameOnButton"},
      {&SettingViewDirector::ShowOpponentNameOn, "DisplayOpponentName", 0, "ShowOpponentNameOnButton", "ShowOpponentNameOffButton"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    (director().*c.press)();
    EXPECT_EQ(StoredInt(c.key), c.stored);
    EXPECT_TRUE(Selected(c.selected));
    EXPECT_FALSE(Selected(c.other));
  }
}

TEST_F(SettingsFixture, SwitchesHaveTheirEffectsAtOnce) {
  Open();
  engine::AudioSource& music = *core::sound::MainMusicSource(*phone.rt);
  SettingViewDirector& d = director();

  d.BGMSelectButton2Pressed();
  phone.Frames(1);
  EXPECT_EQ(music.clip, "bgm2");
  EXPECT_TRUE(music.isPlaying());
  ASSERT_FALSE(phone.audio->VoicesOf("bgm2").empty()) << "the second track is heard";
  // A restarted track would also report that it is playing, so the number of starts is compared
  // instead.
  const int plays = music.playCount();
  d.BGMSelectButton2Pressed();
  EXPECT_EQ(music.playCount(), plays) << "the selected track again does not restart the music";

  const auto& config = core::QZMrxConfig::Instance(*phone.rt);
  d.BackgroundNightButton();
  // The sky colour must change on the camera at once, without a reload of the title.
  EXPECT_EQ(engine::Camera::Main(*phone.rt)->backgroundColor, config.darkSkyColor);
  d.BackgroundDayButton();
  EXPECT_EQ(engine::Camera::Main(*phone.rt)->backgroundColor, config.skyColor);

  EXPECT_FALSE(phone.Object("RecordDescription").activeSelf());
  d.RecordGameModeOn();
  EXPECT_TRUE(phone.Object("RecordDescription").activeSelf()) << "switching recording on explains it";
  EXPECT_TRUE(phone.Click("RecordDescriptionCloseButton"));
  EXPECT_FALSE(phone.Object("RecordDescription").activeSelf());

  // Music volume at once; effect volume once the panel closes.
  phone.Get<engine::Slider>("BGMSlider").SetValue(0.3f);
  // The music slider acts on both sides straight away: the stored value and the running source
  // become 0.3.
  EXPECT_FLOAT_EQ(phone.stores().prefs->GetFloat("bgmvolume", -1.0f), 0.3f);
  EXPECT_FLOAT_EQ(music.volume(), 0.3f);
  phone.Get<engine::Slider>("SoundSlider").SetValue(0.6f);
  EXPECT_FLOAT_EQ(phone.stores().prefs->GetFloat("soundvolume", -1.0f), 0.6f);
  auto& bubble = phone.Get<engine::AudioSource>("BubbleButtonSound");
  // The effect volume is already stored as 0.6, yet the button sound still plays at 1.0. Closing
  // the panel is what applies it.
  EXPECT_FLOAT_EQ(bubble.volume(), 1.0f);
  ASSERT_TRUE(phone.Click("SettingCloseButton"));
  EXPECT_FALSE(d.showingSettingView);
  EXPECT_FLOAT_EQ(bubble.volume(), 0.6f);
  // Applying 0.6 on closing must pass over the music source, which would otherwise lose its 0.3.
  EXPECT_FLOAT_EQ(music.volume(), 0.3f) << "the music keeps its own volume";
}

TEST_F(SettingsFixture, OpeningReadsTheStoredValuesAndShowsTheUserId) {
  // These go into the store before the panel opens, because opening is when the switches and
  // sliders are set from it.
  keys::Write(phone.stores(), keys::BGMSelect, 2);
  keys::Write(phone.stores(), keys::RotateModeSelect, 0);  // 1 or less is the first mode
  keys::Write(phone.stores(), keys::EmoteMode, 2);
  keys::Write(phone.stores(), keys::soundvolume, 0.4f);
  Open();
  EXPECT_TRUE(director().showingSettingView);
  EXPECT_TRUE(Selected("BGMSelectButton2"));
  EXPECT_TRUE(Selected("RotateSelectButton1"));
  EXPECT_TRUE(Selected("EmoteOffButton"));
  // No music volume was stored, so the slider falls back to 0.8, while the effect slider takes the
  // stored 0.4.
  EXPECT_FLOAT_EQ(phone.Get<engine::Slider>("BGMSlider").value(), 0.8f);
  EXPECT_FLOAT_EQ(phone.Get<engine::Slider>("SoundSlider").value(), 0.4f);
  EXPECT_TRUE(keys::Has(phone.stores(), keys::bgmvolume)) << "the defaults are written back";
  // The identifier is asked for after the panel has shown it, so the two match only if a later
  // call returns the same one.
  const std::string id = core::GameId::Instance(*phone.rt).GetAndGenerateUserId();
  EXPECT_EQ(phone.Text("UserIdLabel"), "ID: " + id);
  EXPECT_FALSE(keys::Read(phone.stores(), keys::mrxplayfabid2).empty()) << "the login identifier exists";
  EXPECT_GT(phone.Object("SettingPanelContents").transform().localScale().x, 0.0f);
}

TEST_F(SettingsFixture, ValuesTheSwitchesNeverWriteLeaveThemAsTheyWere) {
  Open();
  // Both switches are first put in a known position, so that an option left alone can be told from
  // one repainted.
  director().RecordGameModeOn();
  director().ShowOpponentNameOff();
  keys::Write(phone.stores(), keys::RecordMode, 7);
  keys::Write(phone.stores(), keys::DisplayOpponentName, -3);
  // Pressing the button again makes the panel read the store once more. A rotate mode of 0 counts
  // as the first option, but 7 and -3 match no option here and change nothing.
  director().SettingButtonPressed();
  EXPECT_TRUE(Selected("RecordGameModeOnButton"));
  EXPECT_TRUE(Selected("ShowOpponentNameOffButton"));
}

// Each row builds a fresh phone, so neither the layout nor the haptic setting carries over from
// one device to the next.
TEST(SettingsDevices, EachDeviceShapeGetsItsButtonsAndTheHapticSwitchIsAnIPhoneOne) {
  const struct {
    const char* device;
    bool offered, tablet, leaderboard, notched;
  } devices[] = {{"iphone-x", true, false, true, true},
                 {"ipad", false, true, true, false},
                 {"android", false, false, false, false},
                 {"desktop", false, false, true, false}};
  for (const auto& dev : devices) {
    SCOPED_TRACE(dev.device);
    TitlePhone phone(dev.device);
    phone.ShowTitle();
    EXPECT_EQ(phone.Object("ReviewButton_tablet").activeSelf(), dev.tablet);
    EXPECT_EQ(phone.Object("ReviewButton").activeSelf(), !dev.tablet);
    EXPECT_EQ(phone.Object("GameCenterButton").activeSelf(), dev.leaderboard);
    const float idY = phone.Object("UserIdLabel").transform().localPosition().y;
    const float debugY = phone.Object("DebugLabel").transform().localPosition().y;
    // The debug line stays 70 below the identifier on every device: -380 gives -450, and with a
    // notch -480 gives -550.
    EXPECT_FLOAT_EQ(debugY - idY, -70.0f);
    EXPECT_FLOAT_EQ(idY, dev.notched ? -480.0f : -380.0f) << "a notch moves the identifier down 100";
    ASSERT_TRUE(phone.Click("SettingButton"));
    // The haptic switch is on this tab. Opening the tab first means that an inactive switch is due
    // to the device and not to a closed tab.
    phone.Get<SettingPanelNewDirector>("SettingPanel").SegmentTabButtonPressed(1);
    EXPECT_EQ(phone.Object("HapticSwitch").activeInHierarchy(), dev.offered);
    EXPECT_EQ(keys::Read(phone.stores(), keys::isUseHaptic), 1) << "hidden or not, haptics stay as stored";
    // The remaining checks click the haptic button, which only the iphone-x row offers.
    if (!dev.offered) continue;
    auto* haptics = core::RecordingHapticsOf(*phone.rt);
    ASSERT_TRUE(phone.Click("HapticButton"));
    EXPECT_EQ(keys::Read(phone.stores(), keys::isUseHaptic), 0);
    EXPECT_TRUE(phone.Object("HapticOffMark").activeSelf());
    // Earlier presses may have left entries, so the list is emptied before checking that a press
    // adds none.
    haptics->Clear();
    phone.Get<SettingViewDirector>("SettingPanel").EmoteOffButtonPressed();
    EXPECT_TRUE(haptics->triggered().empty()) << "no haptic while haptics are off";
    ASSERT_TRUE(phone.Click("HapticButton"));
    EXPECT_EQ(keys::Read(phone.stores(), keys::isUseHaptic), 1);
    EXPECT_FALSE(phone.Object("HapticOffMark").activeSelf());
    // Turning haptics on gives a tick itself, so the new setting is already in force when the
    // button's own feedback is chosen.
    EXPECT_EQ(haptics->triggered().back(), platform::HapticKind::SelectionChange);

    // A slider gives a tick at either end only.
    auto& slider = phone.Get<engine::Slider>("BGMSlider");
    haptics->Clear();
    // The middle value gives no tick; 0 and 1 then give one each, so the list must hold exactly
    // two.
    slider.SetValue(0.5f);
    EXPECT_TRUE(haptics->triggered().empty());
    slider.SetValue(0.0f);
    slider.SetValue(1.0f);
    EXPECT_EQ(haptics->triggered(), (std::vector<platform::HapticKind>{platform::HapticKind::SelectionChange,
                                                                         platform::HapticKind::SelectionChange}));
  }
}

TEST_F(SettingsFixture, LinksOpenTheConfiguredPagesAndTheStageSettings) {
  Open();
  const core::BuildSettings& settings = core::BuildSettingsOf(*phone.rt);
  phone.Get<SettingPanelNewDirector>("SettingPanel").SegmentTabButtonPressed(3);
  ASSERT_TRUE(phone.Click("PrivacyButton"));
  ASSERT_TRUE(phone.Click("TwitterButton"));
  ASSERT_TRUE(phone.Click("ReviewButton"));
  // The list is compared in click order, and on this phone the review button leads to the App
  // Store address.
  EXPECT_EQ(phone.links->opened(),
            (std::vector<std::string>{settings.privacyPolicyUrl, settings.socialPageUrl, settings.appStoreUrl}));
  EXPECT_FALSE(phone.Object("ReviewButton_tablet").activeSelf()) << "a phone shows the phone variants";
  // The dimmer is found through its parent because "Background" alone is too general a name for a
  // search. It is checked as hidden first, so the click is what shows it.
  engine::GameObject& requestDim = phone.Object("GoyoubouObjects").transform().Find("Background")->gameObject();
  EXPECT_FALSE(requestDim.activeInHierarchy());
  ASSERT_TRUE(phone.Click("RequestButton"));
  EXPECT_TRUE(requestDim.activeInHierarchy()) << "the request form opens";
  EXPECT_TRUE(phone.Object(std::string(kBackUpButtonName)).activeInHierarchy());
  // This step comes last because it leaves the title for another scene, and the checks on title
  // objects have to be done by then.
  ASSERT_TRUE(phone.Click("GroundSettingButton"));
  phone.Frames(1);
  EXPECT_EQ(phone.rt->activeScene().name(), match::kGroundSettingSceneName);
}

TEST(SettingsLanguage, ALanguageButtonRedrawsTheTitleInThatLanguage) {
  const struct {
    const char* button;
    const char* stored;
    const char* settingsTitle;
    const char* playLabel;
  } cases[] = {{"LanguageJapaneseButton", "Japanese", "設定", "対戦する"},
               {"LanguageKoreanButton", "Korean", "설정", "대전하기"},
               {"LanguageDeutschButton", "Deutsch", "Einstellungen", "Spielen"},
               {"LanguageEnglishButton", "English", "Settings", "Play"}};
  // One phone goes through all four languages, so each round starts from a title drawn in the
  // previous one. English comes last and has to replace German text, not just match a default.
  TitlePhone phone;
  phone.ShowTitle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The reload builds the title anew, so the panel has to be opened again in each round.
    ASSERT_TRUE(phone.Click("SettingButton"));
    phone.Get<SettingPanelNewDirector>("SettingPanel").SegmentTabButtonPressed(2);
    ASSERT_TRUE(phone.Click(c.button));
    EXPECT_EQ(phone.stores().prefs->GetString("LanguageString", ""), c.stored);
    // The marker belongs to the title that is about to go. If the labels were only rewritten in
    // place it would survive, so its absence proves a real reload.
    phone.rt->CreateObject("OldTitleMarker");
    phone.Frames(20);  // the title reloads 0.2 s later
    EXPECT_EQ(phone.rt->Find("OldTitleMarker"), nullptr) << "the title scene was built again";
    EXPECT_EQ(phone.Text("SettingTitleText"), c.settingsTitle);
    EXPECT_EQ(phone.Text("PlayButtonLabel"), c.playLabel);
    EXPECT_TRUE(phone.Get<engine::Image>(c.button).color == segmentActiveColor) << "the chosen language is marked";
  }
}

}  // namespace
}  // namespace zt::title
