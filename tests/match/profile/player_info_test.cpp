/*
 * Checks how a map of published properties is copied into a PlayerInfo. The first test passes a
 * full map, the second a sparse one over a filled struct, which shows what survives when a
 * property is missing or has the wrong type.
 */
#include "match/profile/player_info.h"

#include <gtest/gtest.h>

namespace zt::match {
namespace {

TEST(PlayerInfo, FillsEveryPublishedField) {
  PlayerInfo info;
  // The numbers all differ, so two swapped fields cannot pass unnoticed.
  FillPlayerInfo(info, {{"userId", std::string("u1")},
                        {"userName", std::string("Hana")},
                        {"rating", int32_t{1532}},
                        {"totalWin", int32_t{12}},
                        {"totalLose", int32_t{3}},
                        {"rensyo", int32_t{-2}},
                        {"os", std::string("Android")},
                        {"playfabid", std::string("PF")},
                        {"kirewin", int32_t{4}},
                        {"versionStr", std::string("1.2.3")},
                        {"mrxid_user_ban", std::string("ban1")}});
  EXPECT_EQ(info.userid, "u1");
  EXPECT_EQ(info.username, "Hana");
  EXPECT_EQ(info.rate, 1532);
  EXPECT_EQ(info.totalwin, 12);
  EXPECT_EQ(info.totallose, 3);
  EXPECT_EQ(info.rensyo, -2);
  EXPECT_EQ(info.os, "Android");
  EXPECT_EQ(info.playfabid, "PF");
  EXPECT_EQ(info.kirewin, 4);
  EXPECT_EQ(info.appversion, "1.2.3");
  EXPECT_EQ(info.mrxid_user_ban, "ban1");
  // The map has no entry for today's tallies, so they stay at zero.
  EXPECT_EQ(info.todaywin, 0);
  EXPECT_EQ(info.todaylose, 0);
}

TEST(PlayerInfo, AbsentOrMistypedPropertiesKeepTheFieldButTheNameGoes) {
  PlayerInfo info;
  info.userid = "old";
  info.username = "Old";
  info.rate = 1600;
  info.totalwin = 5;
  // The rating comes as a string where an int32_t is expected, so 1600 stays; totalWin has the
  // right type and goes from 5 to 6. With both texts absent, userid is kept but username is
  // emptied.
  FillPlayerInfo(info, {{"rating", std::string("1700")}, {"totalWin", int32_t{6}}});
  EXPECT_EQ(info.userid, "old");
  EXPECT_FALSE(info.username.has_value());
  EXPECT_EQ(info.rate, 1600);
  EXPECT_EQ(info.totalwin, 6);
}

}  // namespace
}  // namespace zt::match
