// The news panel: its cells by interface language, its links by platform, and its own copy
// of the recording switch.
#include <gtest/gtest.h>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "engine/ui/image.h"
#include "tests/title/settings/title_fixture.h"
#include "title/news/news_manager.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using testing::TitlePhone;

// Builds the title on a simulated phone and checks the news panel through its objects, the links
// it opens and the preferences it writes. The language is set before ShowTitle, so the panel is
// built in it. The other tests call the manager's methods directly and then read the recorded
// links, button looks and haptics.
TEST(NewsPanel, CellsAndSeasonTextFollowTheInterfaceLanguage) {
  const struct {
    core::MRXLanguage language;
    bool japanese;
  } cases[] = {{core::MRXLanguage::Japanese, true}, {core::MRXLanguage::English, false}, {core::MRXLanguage::Korean, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    TitlePhone phone;
    core::LocalizeManager::Instance(*phone.rt).language = c.language;
    phone.ShowTitle();
    EXPECT_EQ(phone.Object("NewsCellJapan").activeSelf(), c.japanese);
    EXPECT_EQ(phone.Object("NewsCellWorld").activeSelf(), !c.japanese);
    EXPECT_EQ(phone.Text("NewsSeasonText"), c.japanese ? NewsManager::kSeasonTextJp : NewsManager::kSeasonTextEn);
  }
}

TEST(NewsPanel, TheOtherGamesStorePageIsThePlatformsAndTheTournamentPageTheConfiguredOne) {
  const struct {
    const char* device;
    bool android;
  } cases[] = {{"iphone-x", false}, {"ipad", false}, {"android", true}, {"desktop", false}};
  // Only the android row expects the Play Store address; the desktop row expects the App Store
  // one, as the Apple devices do.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    TitlePhone phone(c.device);
    phone.ShowTitle();
    const core::BuildSettings& settings = core::BuildSettingsOf(*phone.rt);
    NewsManager& news = phone.Get<NewsManager>("NewsObjects");
    news.OpenWobblerockStoreLink();
    news.OpenVexcupPage();
    // A link in the config wins over the build setting while it is there, and clearing it brings
    // the build setting back. The page is therefore chosen at each call and not kept from the
    // first.
    core::QZMrxConfig::Instance(*phone.rt).vexcuplink50 = "https://ziptumble.example/news/from-title-data";
    news.OpenVexcupPage();
    core::QZMrxConfig::Instance(*phone.rt).vexcuplink50.clear();
    news.OpenVexcupPage();
    // Comparing the whole list checks order and number too: one store page, then three tournament
    // pages.
    EXPECT_EQ(phone.links->opened(),
              (std::vector<std::string>{c.android ? settings.otherGamePlayStoreUrl : settings.otherGameAppStoreUrl, settings.vexcuplink50,
                                        "https://ziptumble.example/news/from-title-data", settings.vexcuplink50}));
  }
}

TEST(NewsPanel, ItsRecordingSwitchStoresTheModeWithoutTheSettingsDescription) {
  TitlePhone phone;
  phone.ShowTitle();
  NewsManager& news = phone.Get<NewsManager>("NewsObjects");
  news.ShowNews();
  auto& on = phone.Get<engine::Image>("NewsRecordOnButton");
  auto& off = phone.Get<engine::Image>("NewsRecordOffButton");
  // Nothing has been stored yet, so the panel starts with recording off.
  EXPECT_EQ(off.color, kNewsRecordSelected);
  EXPECT_FLOAT_EQ(on.gameObject().transform().localScale().x, kNewsRecordUnselectedScale);

  auto* haptics = core::RecordingHapticsOf(*phone.rt);
  haptics->Clear();
  news.RecordGameModeOn();
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(phone.stores().prefs->GetInt("RecordMode", -1), 1);
  EXPECT_EQ(on.color, kNewsRecordSelected);
  EXPECT_FLOAT_EQ(on.gameObject().transform().localScale().x, 1.0f);
  EXPECT_EQ(off.color, kNewsRecordUnselected);
  // The switch in the settings panel opens this description; the one in the news panel must leave
  // it closed.
  EXPECT_FALSE(phone.Object("RecordDescription").activeSelf());
  EXPECT_EQ(haptics->triggered().size(), 1u);
  news.RecordGameModeOn();
  EXPECT_EQ(haptics->triggered().size(), 1u) << "already on: nothing happens";

  // The haptic setting is changed while the panel is open, so it has to be read at each press. The
  // mode still goes to 0 and the count stays at 1.
  keys::Write(phone.stores(), keys::isUseHaptic, 0);
  news.RecordGameModeOff();
  EXPECT_EQ(phone.stores().prefs->GetInt("RecordMode", -1), 0);
  EXPECT_EQ(haptics->triggered().size(), 1u) << "no haptic while haptics are off";
}

}  // namespace
}  // namespace zt::title
