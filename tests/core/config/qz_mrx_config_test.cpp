/*
 * Checks the game's configuration object: its starting values, the flags it reads from the key
 * stores, and the decisions it derives from them about leaderboards, replay and the event period.
 * Each test sets up a simulated phone, changes stores, fields, device or clock, and asks the one
 * QZMrxConfig of that runtime again. Most answers are worked out anew at each call, so a change
 * shows without recreating the object. The leaderboard question is different, because its first
 * answer is written to the store and shapes the later ones.
 */
#include "core/config/qz_mrx_config.h"

#include <gtest/gtest.h>

#include "core/config/local_date_time.h"

#include <optional>
#include <string>

#include "core/config/build_settings.h"
#include "core/keys/key_index.h"
#include "device_fixture.h"

namespace zt::core {
namespace {

using platform::PlatformKind;
using testing::DeviceSpec;
using testing::MakePhone;

// Covers creation and the one-instance rule. The first Instance call yields the object, later
// calls return the same address, and a second component must give way to it.
TEST(QZMrxConfig, StartsFromTheInitialValuesUnderItsOwnName) {
  auto rt = MakePhone();
  BuildSettings settings;
  settings.vexcuplink50 = "https://news.example/cup";
  // Goes in before the first Instance call, because the config's own vexcuplink50 field is
  // expected to start with this link.
  SetBuildSettings(*rt, settings);

  QZMrxConfig& config = QZMrxConfig::Instance(*rt);
  EXPECT_EQ(config.gameObject().name(), "QZMrxConfig");
  EXPECT_EQ(&QZMrxConfig::Instance(*rt), &config);
  EXPECT_EQ(config.seasonNumberLocal, 7);
  EXPECT_EQ(config.gameMode, GameModeType::Rate);
  EXPECT_EQ(config.eventID, "dinosaur");
  EXPECT_TRUE(config.night);
  EXPECT_EQ(config.skyColor, engine::Color::FromBytes(49, 208, 251, 255));
  EXPECT_EQ(config.fileServer, "sakura");
  EXPECT_EQ(config.iceModeRandomNumber, 3);
  EXPECT_EQ(config.vexcuplink50, "https://news.example/cup") << "the link comes from the build settings";
  EXPECT_FALSE(config.screenRecorderAvailable) << "the desktop build has no screen recorder";

  // A copy placed in a scene that is loaded again destroys itself and leaves the values alone.
  config.gameMode = GameModeType::Friend;
  engine::GameObject& copy = rt->CreateObject("QZMrxConfig");
  QZMrxConfig* duplicate = copy.AddComponent<QZMrxConfig>();
  // Read before the Tick below, since the copy destroys itself and the pointer must not be used
  // after that.
  EXPECT_TRUE(duplicate->isDuplicate());
  rt->Tick(0.016f);
  EXPECT_EQ(&QZMrxConfig::Instance(*rt), &config);
  // The initial mode is Rate, so finding Friend here shows that the copy did not write the
  // starting values back.
  EXPECT_EQ(config.gameMode, GameModeType::Friend);
}

// The local season is 7. A server value of 8 fails, while 6 passes, and so does the value the
// field holds before any server answer.
TEST(QZMrxConfig, SeasonCheckFailsOnceTheServerIsAhead) {
  auto rt = MakePhone();
  QZMrxConfig& config = QZMrxConfig::Instance(*rt);
  EXPECT_TRUE(config.isCurrentSeasonVersiionOK());
  config.seasonNumberServer = 8;
  EXPECT_FALSE(config.isCurrentSeasonVersiionOK());
  config.seasonNumberServer = 6;
  EXPECT_TRUE(config.isCurrentSeasonVersiionOK());
}

TEST(QZMrxConfig, IceModeRandomNumberBelowTwoStoresOne) {
  auto rt = MakePhone();
  QZMrxConfig& config = QZMrxConfig::Instance(*rt);
  // Only the first entry names std::pair. The list's element type is deduced from it and the
  // braced entries convert to it, so it cannot be shortened like the others.
  for (auto [given, stored] : {std::pair{0, 1}, {1, 1}, {-5, 1}, {2, 2}, {7, 7}}) {
    config.SetIceModeRandomNumber(given);
    EXPECT_EQ(config.iceModeRandomNumber, stored) << "title data value " << given;
  }
}

TEST(QZMrxConfig, StopCoinAndSaveGameDataFollowTheObscuredFlags) {
  auto rt = MakePhone();
  QZMrxConfig& config = QZMrxConfig::Instance(*rt);
  platform::Stores& stores = StoresOf(*rt);
  EXPECT_FALSE(config.isStopCoinAndShop());
  keys::Write(stores, keys::stop_coin_and_shop, true);
  EXPECT_TRUE(config.isStopCoinAndShop());

  // One call has to update two places: the field used while running and the stored flag that
  // outlives the object.
  config.SetReadySaveGameDataToPlayfab(true);
  EXPECT_TRUE(config.isReadySaveGameDataToPlayfab);
  EXPECT_TRUE(keys::Read(stores, keys::IsReadySaveGameDataToPlayfab)) << "login reads the obscured flag";
}

// ---- leaderboard permission --------------------------------------------------------

TEST(QZMrxConfigLeaderboard, AndroidAlwaysMayUseLeaderboards) {
  auto rt = MakePhone({.platform = PlatformKind::Android, .model = "Pixel 7"});
  QZMrxConfig& config = QZMrxConfig::Instance(*rt);
  EXPECT_TRUE(config.isUseLeaderboard());
  // Android returns before the consent step, so the key that marks the question as asked stays
  // unset.
  EXPECT_FALSE(keys::Read(StoresOf(*rt), keys::leaderboard_firstcheck)) << "no consent check off iPhone";
}

// With 10 matches the first question is refused and marked as asked. Reaching 30 matches later
// does not reopen it, although 30 would have been enough the first time. Only the consent key,
// written from elsewhere, turns the answer to yes.
TEST(QZMrxConfigLeaderboard, IPhoneAsksOnceAndAnEarlyNoStays) {
  auto rt = MakePhone();
  QZMrxConfig& config = QZMrxConfig::Instance(*rt);
  platform::Stores& stores = StoresOf(*rt);
  keys::Write(stores, keys::PlayCount, 10);
  EXPECT_FALSE(config.isUseLeaderboard());
  EXPECT_TRUE(keys::Read(stores, keys::leaderboard_firstcheck));
  EXPECT_FALSE(keys::Read(stores, keys::leaderboard_consent_ok));

  keys::Write(stores, keys::PlayCount, 30);
  EXPECT_FALSE(config.isUseLeaderboard()) << "the automatic consent is asked only once";

  keys::Write(stores, keys::leaderboard_consent_ok, true);  // the consent dialog
  EXPECT_TRUE(config.isUseLeaderboard());
}

// Pins the limit from both sides: 14 matches are refused, 15 are granted.
TEST(QZMrxConfigLeaderboard, IPhoneGrantsAtTheFirstQuestionFromFifteenMatches) {
  for (auto [playCount, granted] : {std::pair{14, false}, {15, true}, {16, true}}) {
    // A new phone for each count, because the first answer is stored and would decide the
    // following rows on a shared one.
    auto rt = MakePhone();
    keys::Write(StoresOf(*rt), keys::PlayCount, playCount);
    QZMrxConfig& config = QZMrxConfig::Instance(*rt);
    EXPECT_EQ(config.isUseLeaderboard(), granted) << "PlayCount " << playCount;
    EXPECT_EQ(keys::Read(StoresOf(*rt), keys::leaderboard_consent_ok), granted) << "PlayCount " << playCount;
    // The second call goes by the stored consent and no longer by the match count, and has to
    // agree with the first.
    EXPECT_EQ(config.isUseLeaderboard(), granted) << "the answer holds at the next question";
  }
}

// ---- device quirks and replay ------------------------------------------------------

struct QuirkCase {
  // The platform is part of each row because a listed model name counts on Android only. The same
  // text on iPhone or Other expects false for both lists.
  PlatformKind platform;
  const char* model;
  // Expected result of IsSHARPDevice(). Despite the name, rows from several makers expect true.
  bool sharp;
  bool noReplay;
};

// Entries match anywhere in the model string, in upper or lower case. One family appears both as a
// match and as a miss, so a list entry can be more specific than the family name.
TEST(QZMrxConfigQuirks, ModelListsApplyOnAndroidIgnoringCase) {
  const QuirkCase cases[] = {
      {PlatformKind::Android, "SH-M24", true, false},
      {PlatformKind::Android, "docomo D-02H", true, false},
      {PlatformKind::Android, "AQUOS sense7", true, false},
      {PlatformKind::Android, "KYOCERA KYV48", true, false},
      {PlatformKind::Android, "FUJITSU arrows", true, false},
      {PlatformKind::Android, "HXY-01", true, false},
      {PlatformKind::Android, "Sony Xperia 10 IV", false, true},
      {PlatformKind::Android, "Xiaomi REDMI NOTE 11", false, true},
      {PlatformKind::Android, "Pixel 7", false, false},
      {PlatformKind::Android, "Redmi 9", false, false},
      {PlatformKind::IPhone, "SH-M24", false, false},
      {PlatformKind::IPhone, "Xperia", false, false},
      {PlatformKind::Other, "aquos", false, false},
  };
  for (const QuirkCase& c : cases) {
    auto rt = MakePhone({.platform = c.platform, .model = c.model});
    QZMrxConfig& config = QZMrxConfig::Instance(*rt);
    EXPECT_EQ(config.IsSHARPDevice(), c.sharp) << c.model;
    EXPECT_EQ(config.IsNotForReplayDevice(), c.noReplay) << c.model;
  }
}

// Starts from a state where only the recorder is absent, then breaks one condition at a time and
// restores it before the next. Each false therefore has a single cause.
TEST(QZMrxConfigQuirks, ReplayNeedsRecorderSwitchesAndAnUnlistedDevice) {
  auto rt = MakePhone({.platform = PlatformKind::Android, .model = "Pixel 7"});
  QZMrxConfig& config = QZMrxConfig::Instance(*rt);
  platform::Stores& stores = StoresOf(*rt);
  keys::Write(stores, keys::RecordMode, 1);
  EXPECT_FALSE(config.isUseReplayFunction()) << "no recorder on this build";

  // Set by hand, as this build reports no recorder and the other conditions could not be reached
  // otherwise.
  config.screenRecorderAvailable = true;
  EXPECT_TRUE(config.isUseReplayFunction());
  config.StopRecordGameMovieFromServer = true;
  EXPECT_FALSE(config.isUseReplayFunction());
  config.StopRecordGameMovieFromServer = false;
  keys::Write(stores, keys::RecordMode, 0);
  EXPECT_FALSE(config.isUseReplayFunction()) << "the player has not switched recording on";
  keys::Write(stores, keys::RecordMode, 1);
  DeviceOf(*rt).model = "Xperia 5";
  EXPECT_FALSE(config.isUseReplayFunction());
  // This model belongs to the other list, the one behind IsSHARPDevice(), so replay is refused by
  // either list.
  DeviceOf(*rt).model = "AQUOS R8";
  EXPECT_FALSE(config.isUseReplayFunction());
}

// ---- event period ------------------------------------------------------------------

constexpr int kTokyo = 9 * 60;

// Turns a Tokyo wall time into an absolute moment: 2024-03-31 23:59:59 at UTC+9 is 14:59:59 UTC.
// The result is dereferenced unchecked, so pass only dates that exist.
engine::TimePoint TokyoTime(int year, int month, int day, int hour, int minute, int second) {
  return *core::LocalDateTime(engine::TimeZone::FixedOffset(kTokyo), year, month, day, hour, minute, second);
}

// Holds a phone in Tokyo time whose clock stands one second before midnight, where inclusive ends,
// bare dates and minute precision all give different answers.
class EventPeriod : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test and the runtime share this clock, so moving it here moves the phone's time.
    clock_ = std::make_shared<engine::ManualWallClock>(TokyoTime(2024, 3, 31, 23, 59, 59), false);
    rt_ = MakePhone({.utcOffsetMinutes = kTokyo}, clock_);
    rt_->log().SetLevel(engine::LogLevel::Debug);
    rt_->log().SetSink({});  // the lines go to the captures only
  }
  // Overwrites the stored end and asks again, so one phone can try many strings in a row.
  bool EnabledWith(const std::string& stored) {
    keys::Write(StoresOf(*rt_), keys::EventEndDateStr, stored);
    return QZMrxConfig::Instance(*rt_).IsEnableEventPlay();
  }
  std::shared_ptr<engine::ManualWallClock> clock_;
  std::unique_ptr<engine::Runtime> rt_;
};

TEST_F(EventPeriod, RunsUpToAndIncludingTheEnd) {
  engine::LogCapture lines(rt_->log());
  EXPECT_TRUE(EnabledWith("2024/03/31 23:59:59")) << "exactly at the end is still on";
  EXPECT_TRUE(lines.Contains("event mode on"));
  clock_->AdvanceBy(std::chrono::seconds(1));
  EXPECT_FALSE(EnabledWith("2024/03/31 23:59:59"));
  EXPECT_TRUE(lines.Contains("end event mode"));
  // Moving the clock back turns the event on again, so having ended once is not remembered.
  clock_->Set(TokyoTime(2024, 2, 29, 12, 0, 0));
  EXPECT_TRUE(EnabledWith("2024/03/31 23:59:59"));
}

// The clock reads 23:59:59, so " 2024/04/01 " ends one second ahead and is still on, surrounding
// spaces included.
TEST_F(EventPeriod, AcceptsTheUsualDateTimeForms) {
  for (const char* stored : {"2024/03/31 23:59:59", "2024-03-31 23:59:59", "2024-03-31T23:59:59",
                             "2024/3/31 23:59:59", " 2024/04/01 ", "2024/04/01 0:00"}) {
    EXPECT_TRUE(EnabledWith(stored)) << stored;
  }
  EXPECT_FALSE(EnabledWith("2024/03/31 23:59")) << "a minute-precision end has passed at :59";
  EXPECT_FALSE(EnabledWith("2024/03/31")) << "a bare date ends at its midnight";
}

// An end that cannot be read switches the event off instead of leaving it open-ended. "2024/04/31"
// would lie in the future if it rolled over to May, so only rejecting it gives false.
TEST_F(EventPeriod, MissingOrMalformedEndsAreOff) {
  // Has to come before the loop, which writes the key and so ends the state of having no stored
  // end.
  EXPECT_FALSE(QZMrxConfig::Instance(*rt_).IsEnableEventPlay()) << "no stored end";
  for (const char* stored : {"", "soon", "2024/13/01 00:00:00", "2023/02/29 10:00:00", "2024/04/31 00:00:00",
                             "2024/03/31 24:00:00", "2024/03/31 23:60:00", "2024/03/31 23:59:59 extra",
                             "24/03/31 23:59:59", "2024/03-31 23:59:59", "2024/03/31 23:5"}) {
    EXPECT_FALSE(EnabledWith(stored)) << "\"" << stored << "\"";
  }
}

// The stored end is the device's local time: one moment is after the end in Tokyo (UTC+9)
// and before it in London, two phones in one process.
TEST(EventPeriodTimeZone, EndIsReadInTheDevicesZone) {
  const auto midnightUtc = std::chrono::system_clock::from_time_t(1704067200);  // 2024-01-01T00:00:00Z
  struct Case {
    int utcOffsetMinutes;
    // The last absolute moment at which the event must still be on for a phone with this offset.
    engine::TimePoint lastMomentOn;
  };
  // The stored end is 09:00 local time in each case. At UTC+9 that is 00:00 UTC, at UTC 09:00, and
  // at UTC-5 14:00, hence the added 0, 9 and 14 hours.
  for (const Case& c : {Case{kTokyo, midnightUtc}, Case{0, midnightUtc + std::chrono::hours(9)},
                        Case{-5 * 60, midnightUtc + std::chrono::hours(14)}}) {
    SCOPED_TRACE(c.utcOffsetMinutes);
    auto clock = std::make_shared<engine::ManualWallClock>(c.lastMomentOn, false);
    auto rt = MakePhone({.utcOffsetMinutes = c.utcOffsetMinutes}, clock);
    keys::Write(StoresOf(*rt), keys::EventEndDateStr, "2024/01/01 09:00:00");
    EXPECT_TRUE(QZMrxConfig::Instance(*rt).IsEnableEventPlay());
    clock->AdvanceBy(std::chrono::seconds(1));
    EXPECT_FALSE(QZMrxConfig::Instance(*rt).IsEnableEventPlay());
  }
}

}  // namespace
}  // namespace zt::core
