/*
 * Checks the key index against the on-disk stores of an empty profile. A key is reached in two
 * ways that have to agree: through its typed constant with Read, Write, Has and Delete, or through
 * its row in kFixedKeys with ReadStoredValue and WriteStoredValue. Records for a season, an event
 * or a friend room get their names from RecordKey, which joins a base name and a scope suffix, and
 * LookUpKey takes such a name apart again. The fixture opens new stores for each test, so nothing
 * written in one is seen in another.
 */
#include "core/keys/key_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/log.h"
#include "platform/profile.h"
#include "platform/test_support/temp_dir.h"

namespace zt::core::keys {
namespace {

using platform::StoredValue;

// A fresh install: the on-disk stores of an empty profile.
class FreshInstall : public ::testing::Test {
 protected:
  // The order of these members matters: sqlite_ needs profile_ and log_, profile_ needs dir_, and
  // destruction in reverse lets go of the stores before the directory.
  testing::TempDir dir_;
  engine::Log log_{"test"};
  platform::Profile profile_{dir_.path()};
  platform::SqliteStores sqlite_ = profile_.OpenSqlite(log_);
  platform::Stores stores_ = sqlite_.AsStores();
};

std::vector<RecordScope> EveryScope() {
  std::vector<RecordScope> scopes;
  // Walks the modes by number, which takes in all of them only while DinosaurEvent stays the last
  // and the values run without gaps from 0.
  for (int m = 0; m <= static_cast<int>(GameEventMode::DinosaurEvent); ++m)
    scopes.push_back(RecordScopeOf(static_cast<GameEventMode>(m)));
  scopes.push_back(FriendScope("abc"));
  scopes.push_back(FriendScope("ともだち"));
  return scopes;
}

TEST_F(FreshInstall, ReadsTheDefaultsOfTheIndex) {
  // The values are spelled out rather than taken from the constants, so a changed default fails
  // here.
  EXPECT_EQ(Read(stores_, coin_count), 100);
  EXPECT_EQ(Read(stores_, PlayerName), "No name");
  EXPECT_EQ(Read(stores_, Rating_aite), 1500);
  EXPECT_EQ(Read(stores_, lastgamemode), "rate");
  EXPECT_EQ(Read(stores_, myplayfabid_s), "error");
  EXPECT_EQ(Read(stores_, HikitsugiRandomString), "ttttAAAA");
  EXPECT_EQ(Read(stores_, FriendRoomConnectPrefix), "ZipTumble10");
  EXPECT_EQ(Read(stores_, TodayStr_server), "2000");
  EXPECT_EQ(Read(stores_, MatchingWaitDuration), 15.0f);
  EXPECT_EQ(Read(stores_, soundvolume), 1.0f);
  EXPECT_EQ(Read(stores_, bgmvolume), 0.8f);
  EXPECT_EQ(Read(stores_, isUseHaptic), 1);
  EXPECT_EQ(Read(stores_, BGMSelect), 1);
  EXPECT_EQ(Read(stores_, FavoriteBadge0), -1);
  EXPECT_EQ(Read(stores_, LastGetGiftCoinBoxTime), 0);
  EXPECT_FALSE(Read(stores_, ban));
  EXPECT_TRUE(Read(stores_, MyEmoteListIcon).empty());
  // This keychain key has no default: a missing entry reads as an empty optional, not as an empty
  // text.
  EXPECT_FALSE(Read(stores_, keychain::keychainmrxid));

  // Every record of every scope: ratings 1500, counters 0, the day "2000".
  for (const RecordScope& scope : EveryScope()) {
    SCOPED_TRACE(scope.suffix);
    EXPECT_EQ(Read(stores_, RecordKey(Rating, scope)), 1500);
    EXPECT_EQ(Read(stores_, RecordKey(RatingMax, scope)), 1500);
    for (const auto& counter : {WinCount, LoseCount, TodayWin, TodayLose, Rensyo, RensyoRecord, TotalAnimal})
      EXPECT_EQ(Read(stores_, RecordKey(counter, scope)), 0) << counter.name;
    EXPECT_EQ(Read(stores_, RecordKey(TodayStr, scope)), "2000");
  }

  // And each fixed key through the table, the way the store tool and backups read them.
  for (const KeyInfo& k : kFixedKeys) {
    const auto def = DefaultValue(k);
    if (!def) continue;
    // The default is supplied by the caller and has to come back unchanged, since nothing is
    // stored.
    EXPECT_EQ(platform::ReadStoredValue(stores_, k.store, k.name, *def), *def) << k.name;
  }
}

TEST_F(FreshInstall, ReadingEveryKeyLeavesTheStoresEmpty) {
  for (const KeyInfo& k : kFixedKeys)
    platform::ReadStoredValue(stores_, k.store, k.name, DefaultValue(k).value_or(std::string()));
  for (const RecordScope& scope : EveryScope()) Read(stores_, RecordKey(Rating, scope));
  EXPECT_TRUE(sqlite_.prefs->Entries().empty());
  EXPECT_TRUE(sqlite_.obscured->Entries().empty());
  EXPECT_TRUE(sqlite_.keychain->Entries().empty());
  EXPECT_FALSE(std::filesystem::exists(profile_.saveFile()));
}

TEST_F(FreshInstall, RotateModeSelectDefaultsToOneForTheMatchAndZeroForTheBackup) {
  // Two constants share one name with different defaults, so the difference shows while nothing is
  // stored; the 2 written below is seen by both.
  EXPECT_EQ(Read(stores_, RotateModeSelect), 1);
  EXPECT_EQ(Read(stores_, RotateModeSelectForBackup), 0);
  EXPECT_EQ(RotateModeSelect.name, RotateModeSelectForBackup.name);
  Write(stores_, RotateModeSelect, 2);
  EXPECT_EQ(Read(stores_, RotateModeSelectForBackup), 2);
}

TEST_F(FreshInstall, OrthographicSizeTakesTheCamerasSizeUntilChosen) {
  EXPECT_EQ(ReadOr(stores_, OrthographicSize, 7.2f), 7.2f);
  // The fallback passed to ReadOr is returned but not stored, so a later call could pass another
  // size.
  EXPECT_FALSE(Has(stores_, OrthographicSize));
  Write(stores_, OrthographicSize, 5.5f);
  EXPECT_EQ(ReadOr(stores_, OrthographicSize, 7.2f), 5.5f);
}

TEST_F(FreshInstall, TypedHelpersReachTheRightStore) {
  Write(stores_, PlayingNow2, 1);
  Write(stores_, NightMode, 1);
  Write(stores_, keychain::banmrx, "true");
  Write(stores_, DailyChallenge_Got_List, {true, false});
  // Read by raw name from the store itself, so a constant bound to the wrong store cannot confirm
  // its own write.
  EXPECT_EQ(stores_.obscured->GetInt("PlayingNow2"), 1);
  EXPECT_EQ(stores_.prefs->GetInt("NightMode"), 1);
  EXPECT_EQ(stores_.keychain->Get("banmrx"), "true");
  EXPECT_TRUE(Has(stores_, DailyChallenge_Got_List));
  // "ban" is a name in two stores; each constant reaches only its own.
  Write(stores_, ban, true);
  EXPECT_FALSE(Has(stores_, keychain::ban));
  Delete(stores_, PlayingNow2);
  EXPECT_FALSE(Has(stores_, PlayingNow2));
}

// Restoring a backup and deleting the local data: every key of the two preference stores
// reads its default again, the save file is gone, the keychain keeps what was not deleted.
TEST_F(FreshInstall, ErasingTheAppDataResetsEveryKey) {
  const auto changed = [](const KeyInfo& k) -> StoredValue {
    // A key without a default starts from 6 for a float or "d" otherwise, so it ends up as 13 or
    // "dchanged".
    const StoredValue def = DefaultValue(k).value_or(k.type == ValueType::Float ? StoredValue{6.0f}
                                                                                 : StoredValue{std::string("d")});
    return std::visit(
        [](const auto& v) -> StoredValue {
          using T = std::decay_t<decltype(v)>;
          // bool has to come before the arithmetic branch, where true + 7 cast back to bool would
          // be true again and not a change.
          if constexpr (std::is_same_v<T, bool>) return !v;
          else if constexpr (std::is_same_v<T, std::string>) return v + "changed";
          else if constexpr (std::is_same_v<T, std::vector<int>>) return std::vector<int>{1, 2};
          else if constexpr (std::is_same_v<T, std::vector<bool>>) return std::vector<bool>{true};
          else return static_cast<T>(v + 7);
        },
        def);
  };
  for (const KeyInfo& k : kFixedKeys) ASSERT_TRUE(platform::WriteStoredValue(stores_, k.store, k.name, changed(k)));
  for (const RecordScope& scope : EveryScope()) Write(stores_, RecordKey(Rating, scope), 1720);
  ASSERT_EQ(Read(stores_, coin_count), 107);
  ASSERT_TRUE(std::filesystem::exists(profile_.saveFile()));

  platform::EraseAppData(stores_);
  // EraseAppData leaves the keychain alone, so these two entries are deleted by hand; the others
  // are expected to survive.
  Delete(stores_, keychain::UserID);
  Delete(stores_, keychain::UserUUID);

  for (const KeyInfo& k : kFixedKeys) {
    if (k.store == StoreKind::Keychain) continue;
    // A float without a default was written as 13, so getting the 6 back shows that the entry is
    // gone.
    const StoredValue def = DefaultValue(k).value_or(StoredValue{6.0f});
    EXPECT_EQ(platform::ReadStoredValue(stores_, k.store, k.name, def), def) << k.name;
  }
  for (const RecordScope& scope : EveryScope()) EXPECT_EQ(Read(stores_, RecordKey(Rating, scope)), 1500);
  EXPECT_FALSE(std::filesystem::exists(profile_.saveFile()));
  EXPECT_EQ(Read(stores_, keychain::keychainmrxid), "dchanged");
  EXPECT_EQ(Read(stores_, keychain::banmrx), "dchanged");
  EXPECT_FALSE(Read(stores_, keychain::UserID));
}

TEST(RecordKeys, BaseNameThenScopeSuffix) {
  struct Case {
    std::string made;
    const char* expected;
  };
  // Season 1 has an empty suffix and uses the bare base name; a room adds "room" and its name, an
  // event "event" and its identifier.
  const Case cases[] = {
      {RecordKey(WinCount, Season7Scope()).name, "WinCount_Season7"},
      {RecordKey(WinCount, *SeasonScope(1)).name, "WinCount"},
      {RecordKey(RatingMax, *SeasonScope(2)).name, "RatingMax_Season2"},
      {RecordKey(Rating, FriendScope("abc")).name, "Ratingroomabc"},
      {RecordKey(TodayStr, EventScope("dinosaur")).name, "TodayStreventdinosaur"},
      {RecordKey(Rating, RecordScopeOf(GameEventMode::Season1)).name, "Rating"},
      {RecordKey(Rating, RecordScopeOf(GameEventMode::Season6)).name, "Rating_Season6"},
      {RecordKey(Rating, RecordScopeOf(GameEventMode::XWEvent)).name, "RatingeventXW2021"},
      {RecordKey(Rating, RecordScopeOf(GameEventMode::IceEvent)).name, "Ratingeventicemode"},
      {RecordKey(Rensyo, RecordScopeOf(GameEventMode::PandaEvent)).name, "Rensyoeventpanda"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.made, c.expected);
  EXPECT_FALSE(SeasonScope(0));
  EXPECT_FALSE(SeasonScope(8));
  EXPECT_EQ(RecordKey(TodayStr, Season7Scope()).def, "2000");
}

TEST(KeyTable, EveryFixedKeyOnceInAStoreThatHoldsItsType) {
  std::set<std::pair<std::string_view, StoreKind>> seen;
  for (const KeyInfo& k : kFixedKeys) {
    // The store is part of the identity, because a name such as ban may appear once in each of two
    // stores.
    EXPECT_TRUE(seen.emplace(k.name, k.store).second) << "listed twice: " << k.name;
    EXPECT_TRUE(platform::StoreHoldsType(k.store, k.type)) << k.name;
    if (auto def = DefaultValue(k)) {
      EXPECT_EQ(platform::TypeOf(*def), k.type) << k.name;
    }
  }
}

TEST(KeyTable, LookUpFindsFixedAndRecordKeys) {
  const auto banKeys = LookUpKey("ban");
  ASSERT_EQ(banKeys.size(), 2u);
  EXPECT_EQ(banKeys[0].store, StoreKind::Obscured);
  EXPECT_EQ(banKeys[1].store, StoreKind::Keychain);

  // The longer base name has to win: read as Rating, the rest would be Max_Season7, which is no
  // scope.
  const auto ratingMax = LookUpKey("RatingMax_Season7");
  ASSERT_EQ(ratingMax.size(), 1u);
  EXPECT_EQ(ratingMax[0].type, ValueType::Int);
  EXPECT_EQ(DefaultValue(ratingMax[0]), StoredValue{1500});

  const auto today = LookUpKey("TodayStrroom my room");
  ASSERT_EQ(today.size(), 1u);
  EXPECT_EQ(today[0].type, ValueType::String);

  // Although the name begins with TodayStr, _server is no scope suffix, so just the fixed key is
  // returned.
  const auto server = LookUpKey("TodayStr_server");  // a fixed key, not a record
  ASSERT_EQ(server.size(), 1u);
  EXPECT_EQ(DefaultValue(server[0]), StoredValue{std::string("2000")});

  EXPECT_EQ(LookUpKey("WinCount").size(), 1u);  // the season-1 record
  // Seasons end at 7 and season 1 carries no suffix, so _Season8 and _Season1 name nothing; case
  // counts too, as in coin_Count.
  for (const char* unknown : {"Rating_Season8", "Rating_Season1", "RatingX", "coin_Count", "WinCount_Season"})
    EXPECT_TRUE(LookUpKey(unknown).empty()) << unknown;
}

}  // namespace
}  // namespace zt::core::keys
