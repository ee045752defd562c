// The Android back key on the title: the friend menu closes first, then the settings panel,
// and with neither open the app quits; other platforms have no back key.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "title/friend/friend_menu.h"
#include "title/friend/friend_rooms.h"
#include "title/settings/setting_view_director.h"
#include "title_screen.h"

namespace zt::title {
namespace {

using testing::TitleScreen;

TEST(TitleBackKey, ClosesTheFriendMenuThenTheSettingsThenQuits) {
  TitleScreen phone({platform::PlatformKind::Android, "Pixel 7", 1080, 2400});
  InstallFriendRooms(*phone.rt);
  phone.ShowTitle();
  phone.Advance(0.4f);
  auto& settings = *phone.rt->FindObjectOfType<SettingViewDirector>(true);

  ASSERT_TRUE(phone.Get<engine::Button>("SettingButton").Click());
  ASSERT_TRUE(settings.showingSettingView);
  ASSERT_TRUE(OpenFriendMenu(*phone.rt));
  EXPECT_FALSE(phone.manager().BackKeyPressed());
  EXPECT_FALSE(CloseFriendMenuIfOpen(*phone.rt)) << "the friend menu was closed";
  EXPECT_TRUE(settings.showingSettingView) << "and only the friend menu";

  EXPECT_FALSE(phone.manager().BackKeyPressed());
  EXPECT_FALSE(settings.showingSettingView);
  EXPECT_TRUE(phone.manager().BackKeyPressed()) << "nothing open: the app quits";
}

TEST(TitleBackKey, OnlyAndroidHasOne) {
  TitleScreen phone;
  InstallFriendRooms(*phone.rt);
  phone.ShowTitle();
  EXPECT_FALSE(phone.manager().BackKeyPressed());
}

}  // namespace
}  // namespace zt::title
