/*
 * Runs GameId on simulated phones and compares its answers with the entries in the key stores.
 * Helpers build a runtime from a platform, an OS identifier and a seed, in memory or on a profile
 * directory; a test then takes the component from Instance. The stores are the shared state, so a
 * value written there directly has to show in an existing instance's next answer. The profile
 * tests close one runtime before the next opens the same directory, so only what reached the disk
 * carries over. Expectations split by platform because iPhone also records bans in the keychain.
 */
#include "core/identity/game_id.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "platform/profile.h"
#include "platform/stores/memory/memory_stores.h"
#include "platform/test_support/temp_dir.h"

namespace zt::core {
namespace {

using platform::PlatformKind;

// 32 characters, well over the 14 that go into an Android identifier after its leading A.
constexpr const char* kLongOsId = "0123456789abcdef0123456789abcdef";

platform::DeviceInfo Device(PlatformKind platform, std::string osId) {
  platform::DeviceInfo device;
  device.platform = platform;
  device.model = platform == PlatformKind::IPhone ? "iPhone14,5" : "Pixel 7";
  device.uniqueIdentifier = std::move(osId);
  return device;
}

// Starts with empty in-memory stores. Phones share a seed unless told otherwise, so a test that
// needs two different random identifiers passes two seeds.
std::unique_ptr<engine::Runtime> Phone(PlatformKind platform, std::string osId = kLongOsId, uint64_t seed = 1) {
  auto rt = CreateDeviceRuntime(
      {.name = "T", .seed = seed, .inMemoryStores = true, .deviceOverride = Device(platform, std::move(osId))});
  rt->log().SetLevel(engine::LogLevel::Warning);
  return rt;
}

// The OS identifier is fixed while the seed is chosen for each run: a random identifier that comes
// back under another seed was read from the files, not drawn again.
std::unique_ptr<engine::Runtime> ProfilePhone(const std::filesystem::path& dir, PlatformKind platform, uint64_t seed) {
  auto rt = CreateDeviceRuntime({.name = "T", .profileDir = dir, .seed = seed, .deviceOverride = Device(platform, kLongOsId)});
  rt->log().SetLevel(engine::LogLevel::Warning);
  return rt;
}

// Counts saves of the obscured store and gives -1 when that store is not the in-memory one, so a
// comparison such as at least 1 fails there instead of passing unnoticed.
int SaveCount(engine::Runtime& rt) {
  auto* obscured = dynamic_cast<platform::MemoryObscuredStore*>(StoresOf(rt).obscured.get());
  return obscured ? obscured->saveCount() : -1;
}

// An empty text passes as well, so each caller also checks the length.
bool FromAlphabet(const std::string& text) {
  return text.find_first_not_of(QZCommonAction::passwordChars) == std::string::npos;
}

// ---- the user identifier ------------------------------------------------------------

struct UserIdCase {
  const char* what;
  PlatformKind platform;
  std::string osId;
  std::string expected;  // empty: random characters of `length`
  size_t length;
};

TEST(GameIdUserId, ByPlatformAndDeviceIdentifier) {
  // With a usable OS identifier the result is A plus at most 14 of its characters: 32 characters
  // give 1 + 14 = 15, ten give 11. Five is the shortest that counts; below that ten random
  // characters are drawn instead, which makes 11. iPhone ignores the OS identifier and draws 15.
  const UserIdCase cases[] = {
      {"iPhone: 15 random characters", PlatformKind::IPhone, kLongOsId, "", 15},
      {"Android, long OS id: A + its first 14", PlatformKind::Android, kLongOsId, "A0123456789abcd", 15},
      {"Android, 10-character OS id: all of it", PlatformKind::Android, "abcdefghij", "Aabcdefghij", 11},
      {"Android, 5 characters is still usable", PlatformKind::Android, "abcde", "Aabcde", 6},
      {"Android, 4 characters is not", PlatformKind::Android, "abcd", "", 11},
      {"Android, no OS id", PlatformKind::Android, "", "", 11},
      {"desktop, long OS id", PlatformKind::Other, kLongOsId, "A0123456789abcd", 15},
  };
  for (const UserIdCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto rt = Phone(c.platform, c.osId);
    GameId& gameId = GameId::Instance(*rt);
    const platform::Stores& s = StoresOf(*rt);
    const bool ios = c.platform == PlatformKind::IPhone;

    const std::string id = gameId.GetAndGenerateUserId();
    EXPECT_EQ(id.size(), c.length);
    if (!c.expected.empty()) {
      EXPECT_EQ(id, c.expected);
    }
    if (ios) {
      EXPECT_TRUE(FromAlphabet(id));
      EXPECT_EQ(keys::Read(s, keys::mrxid), id);
      EXPECT_EQ(gameId.mymrxid, id);
      EXPECT_FALSE(keys::Has(s, keys::userid));
      EXPECT_FALSE(keys::Has(s, keys::uuid));
    } else {
      ASSERT_EQ(id.substr(0, 1), "A");
      EXPECT_EQ(keys::Read(s, keys::userid), id);
      EXPECT_FALSE(keys::Has(s, keys::mrxid));
      const std::string uuid = keys::Read(s, keys::uuid);
      if (c.expected.empty()) {
        // The random fallback is kept, so the identifier stays the same on this device.
        EXPECT_EQ(uuid.size(), 10u);
        EXPECT_TRUE(FromAlphabet(uuid));
        EXPECT_EQ(id, "A" + uuid);
      } else {
        // The OS identifier is stored whole, even where the user identifier takes only its first
        // 14 characters.
        EXPECT_EQ(uuid, c.osId);
      }
    }
    // The new identifier must be saved and not merely set, or it could be lost when the app ends.
    EXPECT_GE(SaveCount(*rt), 1);

    // Later calls answer from the store, even when the OS changes its identifier.
    DeviceOf(*rt).uniqueIdentifier = "fedcba9876543210fedcba9876543210";
    EXPECT_EQ(gameId.GetAndGenerateUserId(), id);
    if (!ios) {
      keys::Delete(StoresOf(*rt), keys::userid);  // a lost "userid" is rebuilt from the kept "uuid"
      EXPECT_EQ(gameId.GetAndGenerateUserId(), id);
    }
  }
}

TEST(GameIdUserId, TwoPhonesGetDifferentIdentifiers) {
  // Both phones report the same OS identifier, so a difference can come only from the seeds.
  auto a = Phone(PlatformKind::IPhone, kLongOsId, 1);
  auto b = Phone(PlatformKind::IPhone, kLongOsId, 2);
  EXPECT_NE(GameId::Instance(*a).GetAndGenerateUserId(), GameId::Instance(*b).GetAndGenerateUserId());
}

// The cache must follow the store: a restore writes the backed-up identifier and every
// instance, the persistent one included, answers with it from then on.
TEST(GameIdUserId, ARestoredIdentifierIsAnsweredByAnExistingInstance) {
  for (PlatformKind platform : {PlatformKind::IPhone, PlatformKind::Android}) {
    auto rt = Phone(platform);
    GameId& gameId = GameId::Instance(*rt);
    // Asked once before the restore, so that the instance has already answered with its own
    // identifier and would repeat it if it relied on a cached copy.
    const std::string before = gameId.GetAndGenerateUserId();
    const auto& key = platform == PlatformKind::IPhone ? keys::mrxid : keys::userid;
    keys::Write(StoresOf(*rt), key, "RestoredUser123");
    EXPECT_NE(before, "RestoredUser123");
    EXPECT_EQ(gameId.GetAndGenerateUserId(), "RestoredUser123");
  }
}

// ---- the keychain identifier and the identifier ban lists name ----------------------

TEST(GameIdKeychain, MadeOnceOnEveryPlatformAndNamedByBanListsOnIPhone) {
  for (PlatformKind platform : {PlatformKind::IPhone, PlatformKind::Android, PlatformKind::Other}) {
    SCOPED_TRACE(static_cast<int>(platform));
    auto rt = Phone(platform);
    GameId& gameId = GameId::Instance(*rt);  // awaking makes the keychain identifier
    // Read before any method is called on the instance, so the entry can only come from its
    // awaking.
    const auto stored = keys::Read(StoresOf(*rt), keys::keychain::keychainmrxid);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->size(), 15u);
    EXPECT_TRUE(FromAlphabet(*stored));
    EXPECT_EQ(gameId.GetKeychainRandomUserId(), *stored);
    // Called when an entry exists, it hands back that entry instead of drawing a new one.
    EXPECT_EQ(gameId.SetKeychainRandomUserId(), *stored);

    const std::string expectedBanId = platform == PlatformKind::IPhone ? *stored : gameId.GetAndGenerateUserId();
    EXPECT_EQ(gameId.GetIDForBanAndNameBan(), expectedBanId);
  }
}

TEST(GameIdKeychain, AnEmptyEntryCountsAsAbsent) {
  auto rt = Phone(PlatformKind::IPhone);
  GameId& gameId = GameId::Instance(*rt);
  // Overwrites the identifier made while awaking; the next call has to draw 15 new characters and
  // store them.
  keys::Write(StoresOf(*rt), keys::keychain::keychainmrxid, "");
  const std::string id = gameId.GetKeychainRandomUserId();
  EXPECT_EQ(id.size(), 15u);
  EXPECT_EQ(keys::Read(StoresOf(*rt), keys::keychain::keychainmrxid), id);
}

// ---- a reopened profile and a reinstall ---------------------------------------------

struct ReinstallCase {
  PlatformKind platform;
  bool sameUserIdAfterReinstall;  // Android builds it from the device identifier again
  bool banSurvivesReinstall;      // iPhone keeps its ban in the keychain
};

TEST(GameIdProfile, IdentifiersLastAcrossRunsAndTheKeychainAcrossAReinstall) {
  const ReinstallCase cases[] = {
      {PlatformKind::IPhone, false, true},
      {PlatformKind::Android, true, false},
  };
  for (const ReinstallCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    zt::testing::TempDir dir;
    std::string userId;
    std::string keychainId;
    {
      // The block ends the first run: the runtime is destroyed before the next one opens the same
      // files.
      auto rt = ProfilePhone(dir.path(), c.platform, 1);
      GameId& gameId = GameId::Instance(*rt);
      userId = gameId.GetAndGenerateUserId();
      keychainId = gameId.GetKeychainRandomUserId();
      gameId.ChangeToBanned_renew();
    }
    {
      auto rt = ProfilePhone(dir.path(), c.platform, 2);
      GameId& gameId = GameId::Instance(*rt);
      // Seed 2 would draw another iPhone identifier, so equality means it was read back.
      EXPECT_EQ(gameId.GetAndGenerateUserId(), userId);
      EXPECT_EQ(gameId.GetKeychainRandomUserId(), keychainId);
      EXPECT_TRUE(gameId.isBanned_renew());
    }
    engine::Log log;
    log.SetLevel(engine::LogLevel::Warning);
    ASSERT_TRUE(platform::Profile(dir.path()).DeleteAppData(log));

    auto rt = ProfilePhone(dir.path(), c.platform, 3);
    const platform::Stores& s = StoresOf(*rt);
    // Checked before Instance is called, because the calls that follow write new identifiers.
    EXPECT_FALSE(keys::Has(s, keys::mrxid));
    EXPECT_FALSE(keys::Has(s, keys::userid));
    GameId& gameId = GameId::Instance(*rt);
    const std::string newUserId = gameId.GetAndGenerateUserId();
    // On iPhone seed 3 draws a new identifier; on Android A plus the first 14 characters of the
    // same OS identifier comes out again.
    EXPECT_EQ(newUserId == userId, c.sameUserIdAfterReinstall);
    EXPECT_EQ(newUserId.size(), 15u);
    EXPECT_EQ(gameId.GetKeychainRandomUserId(), keychainId);
    EXPECT_EQ(gameId.isBanned_renew(), c.banSurvivesReinstall);
    if (c.platform == PlatformKind::IPhone) {
      EXPECT_EQ(keys::Read(s, keys::mrxid), newUserId);
      EXPECT_EQ(gameId.GetIDForBanAndNameBan(), keychainId);  // ban lists still find the player
    }
  }
}

// A cheater who deletes the ban flags from the profile's files (the keychain's plain rows
// too) is still banned: the obscured flags fail closed, and the one-time reset counts as done.
TEST(GameIdProfile, BanFlagsDeletedFromTheFilesStillBan) {
  for (PlatformKind platform : {PlatformKind::IPhone, PlatformKind::Android}) {
    SCOPED_TRACE(static_cast<int>(platform));
    zt::testing::TempDir dir;
    {
      auto rt = ProfilePhone(dir.path(), platform, 1);
      GameId::Instance(*rt).ChangeToBanned_renew();
      GameId::Instance(*rt).ChangeToNameBanned();
      keys::Write(StoresOf(*rt), keys::check_reset_ban, true);
    }
    const platform::Profile profile(dir.path());
    // The keychain rows go as well, so on iPhone the plain copy of a ban cannot be what answers
    // afterwards.
    const std::pair<std::filesystem::path, const char*> edits[] = {{profile.preferencesFile(), "DELETE FROM obscured"},
                                                                    {profile.keychainFile(), "DELETE FROM keychain"}};
    for (const auto& [file, sql] : edits) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
      // A failure is recorded without leaving the function, so sqlite3_close below still runs; an
      // ASSERT here would return with the file open.
      EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      sqlite3_close(db);
    }
    auto rt = ProfilePhone(dir.path(), platform, 2);
    EXPECT_TRUE(GameId::Instance(*rt).isBanned_renew());
    EXPECT_TRUE(GameId::Instance(*rt).isNameBanned());
    EXPECT_TRUE(keys::Read(StoresOf(*rt), keys::check_reset_ban));
    EXPECT_EQ(keys::Read(StoresOf(*rt), keys::coin_count), keys::coin_count.def);  // others keep their default
  }
}

// ---- ban flags ----------------------------------------------------------------------

// The ban-related entries present in the stores, as "key=value" in a fixed order.
std::string BanState(const platform::Stores& s) {
  std::string out;
  auto add = [&out](std::string_view name, const std::string& value) {
    if (!out.empty()) out += ' ';
    out += std::string(name) + "=" + value;
  };
  // Has keeps a cancelled flag apart from one never written: the first shows as ban=0, the second
  // is left out.
  for (const auto* key : {&keys::ban, &keys::bantrue_mrx, &keys::bantrue, &keys::nameban, &keys::usernameban})
    if (keys::Has(s, *key)) add(key->name, keys::Read(s, *key) ? "1" : "0");
  // The kc: prefix separates the keychain entries from obscured ones of the same name, such as
  // ban, and their text is shown as stored.
  for (const auto* key : {&keys::keychain::banmrx, &keys::keychain::ban, &keys::keychain::usernameban})
    if (auto value = keys::Read(s, *key)) add("kc:" + std::string(key->name), *value);
  return out;
}

struct FlagCase {
  const char* what;
  PlatformKind platform;
  void (GameId::*operation)();
  const char* state;
  bool banned;
  bool nameBanned;
  bool bannedPast;
};

TEST(GameIdBan, EachOperationWritesItsPlatformsKeysAndSaves) {
  constexpr auto kIPhone = PlatformKind::IPhone;
  constexpr auto kAndroid = PlatformKind::Android;
  // Banning on iPhone does not write bantrue, so isBanned_past stays false, while elsewhere it
  // follows the same ban entry and turns true. Cancelling writes false even for flags that were
  // never set, and on iPhone cancelling a ban includes bantrue and the keychain copies, so no
  // older entry can keep it alive.
  const FlagCase cases[] = {
      {"ban, iPhone", kIPhone, &GameId::ChangeToBanned_renew, "ban=1 bantrue_mrx=1 kc:banmrx=true", true, false, false},
      {"ban, Android", kAndroid, &GameId::ChangeToBanned_renew, "ban=1", true, false, true},
      {"ban, desktop", PlatformKind::Other, &GameId::ChangeToBanned_renew, "ban=1", true, false, true},
      {"name ban, iPhone", kIPhone, &GameId::ChangeToNameBanned, "usernameban=1 kc:usernameban=true", false, true, false},
      {"name ban, Android", kAndroid, &GameId::ChangeToNameBanned, "nameban=1", false, true, false},
      {"cancel ban, iPhone", kIPhone, &GameId::CancelBanned,
       "ban=0 bantrue_mrx=0 bantrue=0 kc:banmrx=false kc:ban=false", false, false, false},
      {"cancel ban, Android", kAndroid, &GameId::CancelBanned, "ban=0", false, false, false},
      {"cancel name ban, iPhone", kIPhone, &GameId::CancelNameBanned, "usernameban=0 kc:usernameban=false", false,
       false, false},
      {"cancel name ban, Android", kAndroid, &GameId::CancelNameBanned, "nameban=0", false, false, false},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto rt = Phone(c.platform);
    GameId& gameId = GameId::Instance(*rt);
    // Earlier calls may have saved already, Instance among them, so only the increase shows that
    // the operation itself saved.
    const int savesBefore = SaveCount(*rt);
    (gameId.*c.operation)();
    EXPECT_EQ(BanState(StoresOf(*rt)), c.state);
    EXPECT_GT(SaveCount(*rt), savesBefore);
    EXPECT_EQ(gameId.isBanned_renew(), c.banned);
    EXPECT_EQ(gameId.isNameBanned(), c.nameBanned);
    EXPECT_EQ(gameId.isBanned_past(), c.bannedPast);
  }
}

TEST(GameIdBan, TheKeychainAloneBansOnIPhoneButNotElsewhere) {
  for (PlatformKind platform : {PlatformKind::IPhone, PlatformKind::Android}) {
    auto rt = Phone(platform);
    GameId& gameId = GameId::Instance(*rt);
    // The same three entries are written on both platforms; Android has to ignore them.
    keys::Write(StoresOf(*rt), keys::keychain::banmrx, "true");
    keys::Write(StoresOf(*rt), keys::keychain::usernameban, "true");
    keys::Write(StoresOf(*rt), keys::keychain::ban, "true");
    const bool ios = platform == PlatformKind::IPhone;
    EXPECT_EQ(gameId.isBanned_renew(), ios);
    EXPECT_EQ(gameId.isNameBanned(), ios);
    EXPECT_EQ(gameId.isBanned_past(), ios);
    // Anything but "true" is not a ban.
    keys::Write(StoresOf(*rt), keys::keychain::banmrx, "TRUE");
    // The comparison is exact, so TRUE in capitals bans nobody. On Android the answer was false
    // before as well.
    EXPECT_FALSE(gameId.isBanned_renew());
  }
}

TEST(GameIdBan, CancellingClearsTheEarlierFlagToo) {
  for (PlatformKind platform : {PlatformKind::IPhone, PlatformKind::Android}) {
    SCOPED_TRACE(static_cast<int>(platform));
    auto rt = Phone(platform);
    GameId& gameId = GameId::Instance(*rt);
    // What an earlier version left on the device, plus a ban and a name ban of this one.
    keys::Write(StoresOf(*rt), keys::bantrue, true);
    keys::Write(StoresOf(*rt), keys::keychain::ban, "true");
    gameId.ChangeToBanned_renew();
    gameId.ChangeToNameBanned();
    // ChangeToBanned_renew does not set this on iPhone, so there it rests on the two entries
    // written by hand.
    ASSERT_TRUE(gameId.isBanned_past());
    ASSERT_TRUE(gameId.isBanned_renew());

    gameId.CancelBanned();
    gameId.CancelNameBanned();
    EXPECT_FALSE(gameId.isBanned_renew());
    EXPECT_FALSE(gameId.isBanned_past());
    EXPECT_FALSE(gameId.isNameBanned());
  }
}

TEST(GameIdBan, StopBanCheckHidesTheFlagsWithoutTouchingThem) {
  for (PlatformKind platform : {PlatformKind::IPhone, PlatformKind::Android}) {
    SCOPED_TRACE(static_cast<int>(platform));
    auto rt = Phone(platform);
    GameId& gameId = GameId::Instance(*rt);
    gameId.ChangeToBanned_renew();
    gameId.ChangeToNameBanned();
    // A snapshot of the entries, compared again while the switch is on to show that only the
    // answers change.
    const std::string stored = BanState(StoresOf(*rt));

    QZMrxConfig::Instance(*rt).stopBanCheck = true;
    EXPECT_FALSE(gameId.isBanned_renew());
    EXPECT_FALSE(gameId.isNameBanned());
    EXPECT_EQ(BanState(StoresOf(*rt)), stored);

    QZMrxConfig::Instance(*rt).stopBanCheck = false;
    EXPECT_TRUE(gameId.isBanned_renew());
    EXPECT_TRUE(gameId.isNameBanned());
  }
}

// ---- instances ----------------------------------------------------------------------

TEST(GameIdInstance, APersistentObjectWhenNoneIsRegistered) {
  auto rt = Phone(PlatformKind::IPhone);
  GameId& first = GameId::Instance(*rt);
  EXPECT_EQ(first.gameObject().name(), "GameIdInstance");
  EXPECT_EQ(&GameId::Instance(*rt), &first);

  // An empty scene replaces the current one; the same address afterwards means the object was
  // carried over, not made anew.
  rt->RegisterScene("Other", [](engine::Runtime&) {});
  rt->LoadSceneNow("Other");
  rt->Tick(0.1f);
  EXPECT_EQ(&GameId::Instance(*rt), &first);
}

TEST(GameIdInstance, ASceneCopyCoexistsAndAgreesWithThePersistentOne) {
  auto rt = Phone(PlatformKind::IPhone);
  rt->RegisterScene("WithGameId", [](engine::Runtime& r) { r.CreateObject(std::string(GameId::kObjectName)).AddComponent<GameId>(); });
  rt->RegisterScene("Empty", [](engine::Runtime&) {});

  // Scene copy first: it is the registered instance while its scene lives.
  rt->LoadSceneNow("WithGameId");
  rt->Tick(0.1f);
  engine::GameObject* sceneObject = rt->Find(GameId::kObjectName);
  ASSERT_NE(sceneObject, nullptr);
  GameId* sceneCopy = sceneObject->GetComponent<GameId>();
  EXPECT_EQ(&GameId::Instance(*rt), sceneCopy);

  // Leaving the scene takes its copy with it, so the Instance call further down finds none
  // registered and creates the persistent object.
  rt->LoadSceneNow("Empty");
  rt->Tick(0.1f);
  EXPECT_EQ(rt->Find(GameId::kObjectName), nullptr);
  GameId& persistent = GameId::Instance(*rt);
  EXPECT_EQ(persistent.gameObject().name(), "GameIdInstance");

  // A later scene copy does not destroy itself, and both answer alike.
  rt->LoadSceneNow("WithGameId");
  rt->Tick(0.1f);
  // A second frame gives a copy that removes itself late the time to do so before it is looked up.
  rt->Tick(0.1f);
  sceneObject = rt->Find(GameId::kObjectName);
  ASSERT_NE(sceneObject, nullptr);
  sceneCopy = sceneObject->GetComponent<GameId>();
  ASSERT_NE(sceneCopy, nullptr);
  EXPECT_EQ(&GameId::Instance(*rt), &persistent);
  EXPECT_EQ(sceneCopy->GetAndGenerateUserId(), persistent.GetAndGenerateUserId());
  EXPECT_EQ(sceneCopy->mymrxid, persistent.mymrxid);
  EXPECT_EQ(sceneCopy->GetIDForBanAndNameBan(), persistent.GetIDForBanAndNameBan());
  // Written through one instance and read through the other: they agree because both go to the
  // stores.
  sceneCopy->ChangeToNameBanned();
  EXPECT_TRUE(persistent.isNameBanned());
}

// ---- the exempt list ----------------------------------------------------------------

TEST(GameIdExempt, OnlyListedIdentifiersAreExempt) {
  auto rt = Phone(PlatformKind::Android);
  GameId& gameId = GameId::Instance(*rt);
  const std::string me = gameId.GetAndGenerateUserId();
  EXPECT_FALSE(gameId.IsExempt(me));  // empty by default

  BuildSettings settings;
  settings.exemptUserIds = {"Asomeoneelse"};
  SetBuildSettings(*rt, settings);
  EXPECT_FALSE(gameId.IsExempt(me));
  EXPECT_FALSE(gameId.IsExempt(""));

  settings.exemptUserIds.push_back(me);
  // Changing the local settings alone is not relied on: the list is set again after the identifier
  // is added.
  SetBuildSettings(*rt, settings);
  EXPECT_TRUE(gameId.IsExempt(me));
}

}  // namespace
}  // namespace zt::core
