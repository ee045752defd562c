/*
 * Covers what a new match room is created with and how long a search waits between checks of it.
 * The options follow the game's configuration and the name comes from QZCommonAction. Friend rooms
 * draw their waits from the generator handed in, while rated matches read theirs from a saved
 * setting.
 */
#include "match/matchmaking/room_settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/config/device_fixture.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/random.h"
#include "match/matchmaking/room_check_duration.h"

namespace zt::match {
namespace {

namespace keys = core::keys;

TEST(RoomSettings, TwoOpenVisibleSeatsWithTheStrictModeTuning) {
  auto rt = core::testing::MakePhone();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(*rt);
  config.isStrictModeOn = true;
  // Both numbers are exact in binary floating point, so the whole-map comparison below can use
  // plain equality.
  config.strictModeDelayTime = 1.25f;
  config.strictModeCheckDuration = 0.5f;

  const platform::RoomOptions options = BuildRoomOptions(config);
  EXPECT_EQ(options.maxPlayers, 2);
  EXPECT_TRUE(options.isOpen);
  EXPECT_TRUE(options.isVisible);
  const platform::Properties expected{
      {"Stage", std::string()},
      {"Difficulty", std::string()},
      {"StrictMode2", true},
      {"StrictModeDelayTime", 1.25f},
      {"StrictModeCheckDuration", 0.5f},
  };
  EXPECT_EQ(options.customProperties, expected);
}

TEST(RoomSettings, PhonesSeededAlikeStillNameDifferentRooms) {
  // The game scene seeds the shared generator with the millisecond, so two phones often share it.
  auto a = core::testing::MakePhone();
  auto b = core::testing::MakePhone();
  // With equal seeds, names drawn from these generators would be identical, so the differing names
  // below show that the text comes from elsewhere.
  a->random().Seed(7);
  b->random().Seed(7);
  const std::string name = NewRoomName(core::QZCommonAction::Instance(*a));
  EXPECT_EQ(name.size(), 15u);
  EXPECT_EQ(name.find_first_not_of(core::QZCommonAction::passwordChars), std::string::npos);
  EXPECT_NE(NewRoomName(core::QZCommonAction::Instance(*b)), name);
  EXPECT_EQ(a->random().NextU32(), b->random().NextU32()) << "the match's own draws are left alone";
}

TEST(RoomCheckDuration, FriendRoomsWaitWholeSecondsInTheirRanges) {
  engine::Random random(3);
  std::set<float> first;
  std::set<float> next;
  // Comparing sets checks both ends of each range and rules out fractions. With 200 draws over
  // three values a gap is very unlikely, and the fixed seed makes the run repeatable.
  for (int i = 0; i < 200; ++i) {
    first.insert(FirstFriendRoomCheckDuration(random));
    next.insert(NextFriendRoomCheckDuration(random));
  }
  EXPECT_EQ(first, (std::set<float>{7.0f, 8.0f, 9.0f}));
  EXPECT_EQ(next, (std::set<float>{5.0f, 6.0f, 7.0f}));
}

TEST(RoomCheckDuration, RatedMatchesWaitTheSettingButAtLeastFiveSeconds) {
  auto rt = core::testing::MakePhone();
  platform::Stores& s = core::StoresOf(*rt);
  // Has to run before the loop, whose first write would replace the default.
  EXPECT_EQ(RateModeRoomCheckDuration(s), 15.0f);  // never set
  const struct {
    float stored;
    float wait;
  } cases[] = {{-1.0f, 5.0f}, {0.0f, 5.0f}, {4.9f, 5.0f}, {5.0f, 5.0f}, {8.5f, 8.5f}, {30.0f, 30.0f}};
  // The larger of the setting and 5 wins: 4.9 is raised to 5, while 8.5 and 30 pass through
  // unchanged.
  for (const auto& c : cases) {
    keys::Write(s, keys::MatchingWaitDuration, c.stored);
    EXPECT_EQ(RateModeRoomCheckDuration(s), c.wait) << c.stored;
  }
}

}  // namespace
}  // namespace zt::match
