// The backup payload between stores and text: a fully stocked profile survives the trip to
// a fresh device key for key, the defaults and the documented per-field skips hold, and a
// hostile payload is refused before anything on the device changes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backup/game_data_stores.h"
#include "backup/mrx_game_data.h"
#include "backup/restore_journal.h"
#include "core/keys/key_index.h"
#include "engine/log.h"
#include "platform/stores/memory/memory_stores.h"

namespace zt::backup {
namespace {

namespace keys = core::keys;
using core::GameEventMode;

constexpr GameEventMode kEvents[] = {GameEventMode::PandaEvent,   GameEventMode::OnekindEvent,
                                     GameEventMode::Cow2021Event, GameEventMode::XWEvent,
                                     GameEventMode::Cow2023Event, GameEventMode::IceEvent,
                                     GameEventMode::DinosaurEvent};

// Gives 14 scopes, seven seasons and seven events. SeasonScope returns something that may be empty
// and is dereferenced unchecked, so the loop must stay within the seasons it knows.
std::vector<keys::RecordScope> EveryBackedUpScope() {
  std::vector<keys::RecordScope> scopes;
  for (int season = 1; season <= 7; ++season) scopes.push_back(*keys::SeasonScope(season));
  for (GameEventMode mode : kEvents) scopes.push_back(keys::RecordScopeOf(mode));
  return scopes;
}

// Distinct values in every key the payload carries, so a value landing under the wrong
// key shows.
void StockProfile(platform::Stores& s) {
  // The 14 scopes take five numbers each, so n runs from 1600 to 1669. The extra 100 puts the
  // highest ratings at 1701 to 1766, clear of all the others. It also keeps each above its own
  // rating, so the rule that raises a low event maximum never alters a value here.
  int n = 1600;
  for (const keys::RecordScope& scope : EveryBackedUpScope()) {
    keys::Write(s, keys::RecordKey(keys::Rating, scope), n++);
    keys::Write(s, keys::RecordKey(keys::RatingMax, scope), n++ + 100);
    keys::Write(s, keys::RecordKey(keys::WinCount, scope), n++);
    keys::Write(s, keys::RecordKey(keys::LoseCount, scope), n++);
    keys::Write(s, keys::RecordKey(keys::RensyoRecord, scope), n++);
  }
  keys::Write(s, keys::coin_count, 4321);
  keys::Write(s, keys::blue_ruby_count, 12);
  keys::Write(s, keys::red_ruby_count, 34);
  // The total agrees with its two parts below, 50 and 6.
  keys::Write(s, keys::red_paid_ruby_count, 56);
  keys::Write(s, keys::red_paid_ruby_count_ios, 50);
  keys::Write(s, keys::red_paid_ruby_count_android, 6);
  keys::Write(s, keys::PlayerName, "ぱんだ Panda");
  keys::Write(s, keys::MyEmoteListIcon, {7, 11});
  keys::Write(s, keys::MyEmoteListGood, {8});
  keys::Write(s, keys::MyEmoteListHeart, {9, 10, 12});
  // An empty list is stocked on purpose, beside lists of one, two and three entries.
  keys::Write(s, keys::MyEmoteListAseri, {});
  keys::Write(s, keys::MyEmoteListFire, {16});
  keys::Write(s, keys::IconAnimalNumber, 11);
  keys::Write(s, keys::EmoteGoodNumber, 8);
  keys::Write(s, keys::EmoteHeartNumber, 12);
  keys::Write(s, keys::EmoteAseriNumber, 3);
  keys::Write(s, keys::EmoteFireNumber, 16);
  keys::Write(s, keys::FavoriteBadge0, 4);
  // The same as the default for an empty badge place, between two places that are filled.
  keys::Write(s, keys::FavoriteBadge1, -1);
  keys::Write(s, keys::FavoriteBadge2, 9);
  keys::Write(s, keys::RotateModeSelect, 2);
  keys::Write(s, keys::EmoteMode, 1);
}

// Adds the identity members, for which StockProfile writes nothing. The restore puts
// playfabLoginID under mrxplayfabid2 and mrxgameid under both mrxid and userid, so these texts can
// be followed to their keys.
MRXGameData WithIdentity(MRXGameData d) {
  d.os = "ios";
  d.mrxgameid = "Qm3xT9pLk2vB7cZ";
  d.playfabLoginID = "Kq8ZpW3mN5xT7vR2";
  d.playfabid = "00AB12CD34EF5678";
  d.hikitsugiRandomString = "Mk3Q9z";
  return d;
}

TEST(GameData, AFullyStockedProfileArrivesKeyForKeyOnAFreshDevice) {
  platform::Stores old = platform::MakeMemoryStores();
  StockProfile(old);
  const std::string payload = GameDataToJson(WithIdentity(ReadStoredGameData(old)));

  platform::Stores fresh = platform::MakeMemoryStores();
  keys::Write(fresh, keys::coin_count, 1);  // the new device's own progress is replaced
  std::string why;
  ASSERT_TRUE(RestoreGameData(fresh, payload, why)) << why;

  for (const keys::RecordScope& scope : EveryBackedUpScope()) {
    SCOPED_TRACE(scope.suffix);
    // Five record keys for each of the 14 scopes make 70 comparisons. As the stocked numbers all
    // differ, two swapped keys cannot cancel out.
    for (const auto* base : {&keys::Rating, &keys::RatingMax, &keys::WinCount, &keys::LoseCount, &keys::RensyoRecord})
      EXPECT_EQ(keys::Read(fresh, keys::RecordKey(*base, scope)), keys::Read(old, keys::RecordKey(*base, scope)))
          << base->name;
  }
  for (const auto& key : {keys::coin_count, keys::blue_ruby_count, keys::red_ruby_count, keys::red_paid_ruby_count,
                          keys::red_paid_ruby_count_ios, keys::red_paid_ruby_count_android, keys::IconAnimalNumber,
                          keys::EmoteGoodNumber, keys::EmoteHeartNumber, keys::EmoteAseriNumber, keys::EmoteFireNumber,
                          keys::FavoriteBadge0, keys::FavoriteBadge1, keys::FavoriteBadge2})
    EXPECT_EQ(keys::Read(fresh, key), keys::Read(old, key)) << key.name;
  // StockProfile never writes this key, so 11 can only have been derived from the icon number.
  EXPECT_EQ(keys::Read(fresh, keys::EmoteMyAnimal), 11) << "the favourite animal follows the icon";
  EXPECT_EQ(keys::Read(fresh, keys::PlayerName), "ぱんだ Panda");
  EXPECT_EQ(keys::Read(fresh, keys::RotateModeSelect), 2);
  EXPECT_EQ(keys::Read(fresh, keys::EmoteMode), 1);
  EXPECT_EQ(keys::Read(fresh, keys::mrxplayfabid2), "Kq8ZpW3mN5xT7vR2") << "the next login enters the old account";
  EXPECT_EQ(keys::Read(fresh, keys::mrxid), "Qm3xT9pLk2vB7cZ");
  EXPECT_EQ(keys::Read(fresh, keys::userid), "Qm3xT9pLk2vB7cZ");
  EXPECT_EQ(keys::Read(fresh, keys::MyEmoteListIcon), (std::vector<int>{7, 11}));
  EXPECT_EQ(keys::Read(fresh, keys::MyEmoteListHeart), (std::vector<int>{9, 10, 12}));
  EXPECT_EQ(keys::Read(fresh, keys::MyEmoteListFire), (std::vector<int>{16}));
  for (const auto& flag : {keys::DoFinishHikitsugiAction, keys::EndCheckSeason4EndReward, keys::EndCheckSeason5EndReward,
                           keys::EndCheckSeason6EndReward})
    EXPECT_TRUE(keys::Read(fresh, flag)) << flag.name;
  // The payload is kept under this key while a restore runs. Left behind, it would make the next
  // start apply the restore again.
  EXPECT_FALSE(keys::Has(fresh, keys::keychain::PendingFukugenData)) << "the restore finished";
}

TEST(GameData, TheTextIsOneObjectOf35MembersInOrderWithoutWhiteSpace) {
  const std::string text = GameDataToJson(WithIdentity(ReadStoredGameData(platform::MakeMemoryStores())));
  // rfind with position 0 matches only at the very start, so this checks a prefix. A season puts
  // the highest rating second, as in [1500,1500,0,0,0].
  EXPECT_EQ(text.rfind("{\"season1\":[1500,1500,0,0,0],\"season2\":", 0), 0u) << text;
  // An event puts the highest rating last, unlike a season, so one reader cannot serve both kinds.
  EXPECT_NE(text.find("\"XWEvent\":[1500,0,0,0,1500]"), std::string::npos) << "a device that never played";
  EXPECT_NE(text.find("\"coinCount\":100,"), std::string::npos);
  EXPECT_NE(text.find("\"badgeSetting\":[-1,-1,-1]"), std::string::npos);
  EXPECT_NE(text.find("\"rotateModeSelect\":0"), std::string::npos) << "the backup's own default";
  EXPECT_TRUE(text.ends_with("\"hikitsugiRandomString\":\"Mk3Q9z\"}")) << text;
  // ordered_json keeps the members as they were written. The plain json type sorts them by name,
  // and the dump below could not equal the text.
  const auto parsed = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(parsed.size(), 35u);
  EXPECT_EQ(parsed.dump(), text) << "no white space between tokens";
  std::string why;
  const auto read = ReadGameData(text, why);
  ASSERT_TRUE(read) << why;
  // Reading and writing again must give the same bytes, so neither direction drops or rounds a
  // member.
  EXPECT_EQ(GameDataToJson(*read), text);
}

TEST(GameData, AnEventsHighestRatingIsNeverBelowItsRating) {
  platform::Stores s = platform::MakeMemoryStores();
  const keys::RecordScope panda = keys::RecordScopeOf(GameEventMode::PandaEvent);
  keys::Write(s, keys::RecordKey(keys::Rating, panda), 1655);
  keys::Write(s, keys::RecordKey(keys::RatingMax, panda), 1620);
  // The stored maximum of 1620 is below the rating of 1655, so the last entry is raised to 1655.
  EXPECT_EQ(GetEventRecord(s, GameEventMode::PandaEvent), (std::vector<int>{1655, 0, 0, 0, 1655}));
  // Pins the spelling of the stored name: under another one, ratings already on a device would no
  // longer be found.
  EXPECT_EQ(keys::RecordKey(keys::Rating, panda).name, "Ratingeventpanda");
}

// A field of the wrong length costs only itself, while the rest of the payload is still restored.
// That differs from a field of the wrong type, which refuses the whole payload.
TEST(GameData, FieldsOfAnotherLengthAreSkippedOneByOne) {
  platform::Stores s = platform::MakeMemoryStores();
  MRXGameData d = WithIdentity(ReadStoredGameData(s));
  // Five entries, the full length, so this season is restored while season 3 with its four is not.
  d.season2 = std::vector<int>{1700, 1750, 3, 4, 5};
  d.season3 = std::vector<int>{1800, 1850, 6, 7};
  d.pandaEvent = std::vector<int>{1610, 8, 9, 2};
  d.currentIconAndEmoteSetting = std::vector<int>{11, 8, 12, 3};
  d.badgeSetting = std::vector<int>{4, 5};
  d.iconArray = std::vector<int>{11, 0, 1, 2, 3, 4, 5};
  d.coinCount = 777;
  std::string why;
  ASSERT_TRUE(RestoreGameData(s, GameDataToJson(d), why)) << why;
  EXPECT_EQ(keys::Read(s, keys::RecordKey(keys::Rating, *keys::SeasonScope(2))), 1700);
  // Asks whether the key exists and not what it reads, because a missing key also reads as a
  // default and would hide the difference.
  EXPECT_FALSE(keys::Has(s, keys::RecordKey(keys::Rating, *keys::SeasonScope(3)))) << "4 entries: season 3 skipped";
  const keys::RecordScope panda = keys::RecordScopeOf(GameEventMode::PandaEvent);
  EXPECT_EQ(keys::Read(s, keys::RecordKey(keys::Rating, panda)), 1610) << "4 entries are enough for an event";
  EXPECT_FALSE(keys::Has(s, keys::RecordKey(keys::RatingMax, panda))) << "the highest rating comes only with 5";
  EXPECT_FALSE(keys::Has(s, keys::IconAnimalNumber)) << "a profile of 4 entries leaves the defaults";
  EXPECT_FALSE(keys::Has(s, keys::FavoriteBadge0));
  EXPECT_EQ(keys::Read(s, keys::coin_count), 777);
  EXPECT_EQ(keys::Read(s, keys::red_paid_ruby_count), 0);
  EXPECT_EQ(keys::Read(s, keys::MyEmoteListIcon), (std::vector<int>{11, 0, 1, 2, 3, 4, 5})) << "stored unchanged";
}

TEST(GameData, HostilePayloadsAreRefusedAndChangeNothing) {
  // A valid payload is the base, and most cases replace a single member of it, so that the refusal
  // has one cause.
  const std::string good = GameDataToJson(WithIdentity(ReadStoredGameData(platform::MakeMemoryStores())));
  auto with = [&](const std::string& member, const std::string& value) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(good);
    j[member] = nlohmann::ordered_json::parse(value);
    return j.dump();
  };
  // Builds an array of ones without spaces: Ones(3) gives [1,1,1].
  auto Ones = [](int count) {
    std::string array = "[";
    for (int i = 0; i < count; ++i) array += i ? ",1" : "1";
    return array + "]";
  };
  // 100000 ones make a text of 200001 characters, far beyond the 32768 bytes allowed. Ones(300) is
  // only 601 long and gets past that limit to reach the one on entries.
  const std::string hugeArray = Ones(100000);
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  // The sizes are picked to reach the check that is meant. 5000 brackets each way are 10000 bytes,
  // under the overall limit, so the nesting is what gets refused. 4294967296 is 2 to the power of
  // 32, one more than 32 bits can hold.
  const Case cases[] = {
      {"not JSON", "{\"coinCount\":", "not valid JSON"},
      {"an array", "[1,2,3]", "not a JSON object"},
      {"a string", "\"hello\"", "not a JSON object"},
      {"empty", "", "not valid JSON"},
      {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "nests deeper"},
      {"nesting inside an array", with("season1", "[[1500],1500,0,0,0]"), "nests deeper"},
      {"an object for a text", with("os", "{\"a\":1}"), "\"os\" is not text"},
      {"coins as text", with("coinCount", "\"9999\""), "\"coinCount\" is not an integer"},
      {"coins as a fraction", with("coinCount", "1.5"), "\"coinCount\" is not an integer"},
      {"negative coins", with("coinCount", "-5"), "\"coinCount\" is not an integer from 0"},
      {"coins beyond 32 bits", with("coinCount", "4294967296"), "\"coinCount\" is not an integer"},
      {"a boolean for a number", with("emoteMode", "true"), "\"emoteMode\""},
      {"an unknown emote mode", with("emoteMode", "7"), "\"emoteMode\" is not an integer from 0 to 2"},
      {"a record as text", with("season7", "\"1500\""), "\"season7\" is not an array"},
      {"a huge array", with("iconArray", hugeArray), "longer than"},
      {"a long owned list", with("iconArray", Ones(300)), "\"iconArray\" holds more than 256"},
      {"a number beyond any integer", "{\"coinCount\":" + std::string(400, '9') + "}", "not valid JSON"},
      {"an animal out of range", with("goodEmoteArray", "[0,1,100]"), "\"goodEmoteArray\" holds an entry"},
      {"a string in a record", with("season2", "[1500,\"x\",0,0,0]"), "\"season2\" holds an entry"},
      {"null for a text", with("userName", "null"), "\"userName\" is not text"},
      {"a very long name", with("userName", "\"" + std::string(300, 'a') + "\""), "\"userName\" is longer"},
      {"a login id with a newline", with("playfabLoginID", "\"abc\\ndef\""), "\"playfabLoginID\" holds characters"},
      {"too long overall", "{\"userName\":\"" + std::string(40000, 'a') + "\"}", "longer than 32768 bytes"},
  };
  // Each case starts from newly stocked stores, so a change caused by one payload cannot pass
  // unseen into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Stores s = platform::MakeMemoryStores();
    StockProfile(s);
    keys::Write(s, keys::mrxplayfabid2, "MyOwnLoginId0001");
    // The payload has no member for this key, so its survival shows that the wipe before a restore
    // was never started.
    keys::Write(s, keys::keychain::UserID, "kept");
    const MRXGameData before = ReadStoredGameData(s);
    std::string why;
    EXPECT_FALSE(RestoreGameData(s, c.text, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_EQ(ReadStoredGameData(s), before) << "nothing of the device changed";
    EXPECT_EQ(keys::Read(s, keys::mrxplayfabid2), "MyOwnLoginId0001");
    EXPECT_EQ(keys::Read(s, keys::keychain::UserID), "kept") << "nothing was wiped";
    // A refused payload must not be kept either, or the next start would take it for an
    // interrupted restore.
    EXPECT_FALSE(keys::Has(s, keys::keychain::PendingFukugenData));
  }
}

TEST(GameData, MissingMembersReadAsDefaultsAndUnknownOnesAreIgnored) {
  std::string why;
  // The two cases are treated differently: a number or text that is missing takes its default,
  // while a missing array stays empty as an optional, so its part of the device is left alone.
  const auto d = ReadGameData(R"({"coinCount":12,"futureMember":[1,2],"userName":"Ann"})", why);
  ASSERT_TRUE(d) << why;
  EXPECT_EQ(d->coinCount, 12);
  EXPECT_EQ(d->userName, "Ann");
  EXPECT_EQ(d->blueGemCount, 0);
  EXPECT_EQ(d->playfabLoginID, "");
  EXPECT_FALSE(d->season1) << "a missing array skips its restore step";
}

TEST(GameData, ARestoreCutShortIsFinishedAtTheNextStart) {
  platform::Stores old = platform::MakeMemoryStores();
  StockProfile(old);
  const std::string payload = GameDataToJson(WithIdentity(ReadStoredGameData(old)));
  platform::Stores s = platform::MakeMemoryStores();
  // What a run that died mid-restore leaves: the kept payload and a half-written device.
  keys::Write(s, keys::keychain::PendingFukugenData, payload);
  // Only the coins had been written when the run ended. The records are still missing and must
  // come from the kept payload.
  keys::Write(s, keys::coin_count, 4321);
  // This key is not part of the payload, so only the wipe can remove it. Finishing therefore
  // repeats the restore from its beginning and does not carry on from where it stopped.
  keys::Write(s, keys::PlayingNow2, 1);
  engine::Log log("test");
  ASSERT_TRUE(FinishInterruptedRestore(s, log));
  EXPECT_EQ(ReadStoredGameData(s).season5, ReadStoredGameData(old).season5);
  EXPECT_EQ(keys::Read(s, keys::mrxplayfabid2), "Kq8ZpW3mN5xT7vR2");
  EXPECT_FALSE(keys::Has(s, keys::PlayingNow2)) << "the wipe ran before the payload was applied";
  // The first call removed the kept payload, so the second finds nothing to finish and returns
  // false.
  EXPECT_FALSE(FinishInterruptedRestore(s, log)) << "once";
}

}  // namespace
}  // namespace zt::backup
