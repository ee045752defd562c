/*
 * Checks the table of properties a player publishes to a match room. A small fixture pairs a phone
 * runtime with ready-made inputs; the tests write saved values into that runtime's stores, build
 * the table and compare its entries. Name, record and counts are looked up in the stores during
 * the build, while mode, identifiers, version and badges arrive through the inputs. Random text is
 * passed in as a function, so a test can swap in a predictable one. The last test takes its inputs
 * from a live runtime and its GameId instead, and feeds them to the same builder.
 */
#include "match/matchmaking/player_properties.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config/device_fixture.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"

namespace zt::match {
namespace {

namespace keys = core::keys;
using platform::GetProperty;
using platform::Properties;

// Predictable "random" text: the length is what the caller asked for.
std::string Xs(int length) { return std::string(static_cast<size_t>(length), 'x'); }

struct PropertiesWorld {
  std::unique_ptr<engine::Runtime> rt = core::testing::MakePhone();
  platform::Stores& stores() { return core::StoresOf(*rt); }

  // The inputs refer to this world's live stores, not to a snapshot, so a value written after this
  // call still shows in the next build, and the world must outlive the inputs. The two identifiers
  // differ, so mixing them up fails a comparison.
  PlayerPropertyInputs Inputs(core::GameModeType mode, std::string eventID = "dinosaur") {
    return {.stores = stores(),
            .gameMode = mode,
            .eventID = std::move(eventID),
            .userId = "UserId123456789",
            .idForBan = "Keychain1234567",
            .osstring = "iOS",
            .versionStr = "2.3.4",
            .playfabid = "PF42",
            .badges = "3,7,-1"};
  }

  // One distinct record per scope: season 7, season 1 (never read by a match), the friend
  // room "neko" and the event "dinosaur".
  void WriteRecords() {
    WriteRecord(keys::Season7Scope(), 10);
    // Should a match read this season by mistake, the result would be 91 wins and a rating of
    // 1090, numbers that no expectation contains.
    WriteRecord(*keys::SeasonScope(1), 90);
    WriteRecord(keys::FriendScope("neko"), 20);
    WriteRecord(keys::EventScope("dinosaur"), 30);
  }
  // Spreads one base over four fields so that a number tells both its scope and its field: base 20
  // gives 21 wins, 22 losses, a rensyo of -23 and a rating of 1020.
  void WriteRecord(const keys::RecordScope& scope, int base) {
    keys::Write(stores(), keys::RecordKey(keys::WinCount, scope), base + 1);
    keys::Write(stores(), keys::RecordKey(keys::LoseCount, scope), base + 2);
    keys::Write(stores(), keys::RecordKey(keys::Rensyo, scope), -(base + 3));
    keys::Write(stores(), keys::RecordKey(keys::Rating, scope), 1000 + base);
  }
};

// Compares the complete map, so an entry that is added or dropped fails here just like a wrong
// value. A new published property therefore needs a line in the expected table.
TEST(PlayerProperties, TheWholeTableOfARatedPlayer) {
  PropertiesWorld w;
  w.WriteRecords();
  keys::Write(w.stores(), keys::PlayerName, "Hana");
  keys::Write(w.stores(), keys::kiregati_count, 4);
  keys::Write(w.stores(), keys::EmoteMyAnimal, 5);
  keys::Write(w.stores(), keys::IconAnimalNumber, 6);
  keys::Write(w.stores(), keys::EmoteGoodNumber, 7);
  keys::Write(w.stores(), keys::EmoteHeartNumber, 8);
  keys::Write(w.stores(), keys::EmoteAseriNumber, 9);
  keys::Write(w.stores(), keys::EmoteFireNumber, 10);

  // The record is season 7's, written with base 10. animalPublishVersion, animalBoxNumber and
  // XWVersion are set nowhere in this test, so changing what the builder publishes for them means
  // changing these numbers too.
  const Properties expected{
      {"userName", std::string("Hana")},
      {"userId", std::string("UserId123456789")},
      {"totalWin", int32_t{11}},
      {"totalLose", int32_t{12}},
      {"rensyo", int32_t{-13}},
      {"rating", int32_t{1010}},
      {"animalPublishVersion", int32_t{4}},
      {"animalBoxNumber", int32_t{3}},
      {"os", std::string("iOS")},
      {"kirewin", int32_t{4}},
      {"playfabid", std::string("PF42")},
      {"versionStr", std::string("2.3.4")},
      {"emoteAnimalNumber", int32_t{5}},
      {"iconAnimalNumber", int32_t{6}},
      {"emoteGoodNumber", int32_t{7}},
      {"emoteHeartNumber", int32_t{8}},
      {"emoteAseriNumber", int32_t{9}},
      {"emoteFireNumber", int32_t{10}},
      {"XWVersion", int32_t{2}},
      {"mrxid_user_ban", std::string("Keychain1234567")},
      {"badges", std::string("3,7,-1")},
  };
  EXPECT_EQ(BuildPlayerProperties(w.Inputs(core::GameModeType::Rate), Xs), expected);

  // Only the room's creator adds the match's identifier.
  PlayerPropertyInputs creator = w.Inputs(core::GameModeType::Rate);
  creator.withGameplayId = true;
  Properties withId = BuildPlayerProperties(creator, Xs);
  EXPECT_EQ(GetProperty(withId, "gameplayid", ""), Xs(15));
  // With the one extra entry removed, the second comparison shows that the flag alters nothing
  // else in the table.
  withId.erase("gameplayid");
  EXPECT_EQ(withId, expected);
}

struct ScopeCase {
  const char* what;
  core::GameModeType mode;
  const char* roomname;
  const char* eventID;
  int win, lose, rensyo, rating;
};

// The rows set a room keyword and an event whatever the mode, so the mode alone has to pick the
// record: the rated row still expects 11 wins although "neko" and "dinosaur" have records of their
// own.
TEST(PlayerProperties, TheRecordOfTheModeBeingPlayed) {
  const ScopeCase cases[] = {
      {"rated: season 7", core::GameModeType::Rate, "neko", "dinosaur", 11, 12, -13, 1010},
      {"friend: the room's keyword", core::GameModeType::Friend, "neko", "dinosaur", 21, 22, -23, 1020},
      {"event: the event's record", core::GameModeType::Event, "neko", "dinosaur", 31, 32, -33, 1030},
      {"friend room never played: defaults", core::GameModeType::Friend, "inu", "dinosaur", 0, 0, 0, 1500},
      {"event never played: defaults", core::GameModeType::Event, "neko", "ice", 0, 0, 0, 1500},
  };
  for (const ScopeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each row keeps the previous row's keyword out of the stores.
    PropertiesWorld w;
    w.WriteRecords();
    keys::Write(w.stores(), keys::roomname, c.roomname);
    const Properties p = BuildPlayerProperties(w.Inputs(c.mode, c.eventID), Xs);
    // The fallback of -1 tells a missing entry from a real zero, which the never-played rows
    // expect.
    EXPECT_EQ(GetProperty(p, "totalWin", int32_t{-1}), c.win);
    EXPECT_EQ(GetProperty(p, "totalLose", int32_t{-1}), c.lose);
    EXPECT_EQ(GetProperty(p, "rensyo", int32_t{-1}), c.rensyo);
    EXPECT_EQ(GetProperty(p, "rating", int32_t{-1}), c.rating);
  }
}

// In a friend match the identifier is replaced by the letter "b" and ten random characters, here
// "bxxxxxxxxxx"; rated and event matches send it unchanged.
TEST(PlayerProperties, FriendMatchesHideTheUserIdentifier) {
  PropertiesWorld w;
  const Properties friendProps = BuildPlayerProperties(w.Inputs(core::GameModeType::Friend), Xs);
  EXPECT_EQ(GetProperty(friendProps, "userId", ""), "b" + Xs(10));
  // The identifier ban lists match is still sent.
  EXPECT_EQ(GetProperty(friendProps, "mrxid_user_ban", ""), "Keychain1234567");
  for (auto mode : {core::GameModeType::Rate, core::GameModeType::Event})
    EXPECT_EQ(GetProperty(BuildPlayerProperties(w.Inputs(mode), Xs), "userId", ""), "UserId123456789");
}

TEST(PlayerProperties, ANameBannedPlayerPublishesNoName) {
  PropertiesWorld w;
  PlayerPropertyInputs in = w.Inputs(core::GameModeType::Rate);
  EXPECT_EQ(GetProperty(BuildPlayerProperties(in, Xs), "userName", ""), "No name");  // the default
  keys::Write(w.stores(), keys::PlayerName, "Hana");
  EXPECT_EQ(GetProperty(BuildPlayerProperties(in, Xs), "userName", ""), "Hana");
  // The ban wins over the saved "Hana", and its text ends in a full stop, which sets it apart from
  // the default "No name".
  in.namebanme = true;
  EXPECT_EQ(GetProperty(BuildPlayerProperties(in, Xs), "userName", ""), "No name.");
}

TEST(PlayerProperties, InputsOfTheDeviceComeFromGameIdConfigAndDevice) {
  auto rt = core::testing::MakePhone({.platform = platform::PlatformKind::IPhone});
  // Version, mode and event must be in place before the inputs are taken below, since they are
  // read from the device and the configuration at that point.
  core::DeviceOf(*rt).appVersion = "9.8.7";
  core::QZMrxConfig::Instance(*rt).gameMode = core::GameModeType::Event;
  core::QZMrxConfig::Instance(*rt).eventID = "ice";
  core::GameId& gameId = core::GameId::Instance(*rt);

  const PlayerPropertyInputs in = PlayerPropertyInputsOf(*rt, gameId, true, "iOS", "PF1", "", true);
  EXPECT_EQ(in.gameMode, core::GameModeType::Event);
  EXPECT_EQ(in.eventID, "ice");
  // Each identifier is compared with its own store entry, and the two must differ, so filling both
  // from one source would fail.
  EXPECT_EQ(in.userId, keys::Read(core::StoresOf(*rt), keys::mrxid));
  EXPECT_EQ(in.idForBan, keys::Read(core::StoresOf(*rt), keys::keychain::keychainmrxid));
  EXPECT_NE(in.userId, in.idForBan);
  EXPECT_EQ(in.versionStr, "9.8.7");
  EXPECT_TRUE(in.namebanme);
  EXPECT_TRUE(in.withGameplayId);

  // With the game's own random text: 15 characters of the shared alphabet.
  const core::QZCommonAction& common = core::QZCommonAction::Instance(*rt);
  const Properties p = BuildPlayerProperties(in, [&common](int n) { return common.GenerateRandomStr(n); });
  const std::string gameplayId = GetProperty(p, "gameplayid", "");
  EXPECT_EQ(gameplayId.size(), 15u);
  // No position found means that no character falls outside the alphabet.
  EXPECT_EQ(gameplayId.find_first_not_of(core::QZCommonAction::passwordChars), std::string::npos);
  EXPECT_EQ(GetProperty(p, "badges", "?"), "-1,-1,-1");
  // Chosen badges go out as given.
  EXPECT_EQ(PlayerPropertyInputsOf(*rt, gameId, false, "iOS", "PF1", "3,7,-1", false).badges, "3,7,-1");
}

}  // namespace
}  // namespace zt::match
