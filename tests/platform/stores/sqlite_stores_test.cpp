// What only the on-disk stores can get wrong: persistence, tampering with the files,
// damaged or unopenable files, a process killed after a save, and the profile layout.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "engine/log.h"
#include "platform/profile.h"
#include "platform/test_support/temp_dir.h"
#include "raw_db.h"

namespace zt::platform {
namespace {

namespace fs = std::filesystem;

using zt::testing::RawDb;

// Drives the on-disk stores through a profile in a temporary directory and checks both what they
// return and what they leave in the files. A test writes through one set of stores, then reopens
// the profile, or first changes the files underneath with plain file writes or raw SQL. Where a
// key or database file is replaced, the stores using it are closed first by ending their scope or
// their full expression. One log capture spans every open in a test, so a match may come from an
// earlier session as well as the latest.
void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The member order matters: `profile_` is built from `dir_`, and `capture_` from `log_`, so each
// must follow the one it uses. Destruction runs the other way, which ends the capture before its
// log and removes the directory last.
class SqliteStoreFiles : public ::testing::Test {
 protected:
  Stores Open() { return profile_.OpenStores(log_); }

  testing::TempDir dir_;
  Profile profile_{dir_.path()};
  engine::Log log_{"test"};
  engine::LogCapture capture_{log_};
};

TEST_F(SqliteStoreFiles, ProfileLayoutKeepsTheKeychainOutsideTheAppData) {
  {
    Stores s = Open();
    s.prefs->SetInt("NightMode", 1);
    // Each store is written once before the checks, because the save file does not exist until
    // something is saved to it.
    s.saveFile->SaveIntList("MyEmoteListIcon", {1});
    s.keychain->Set("keychainmrxid", "k");
  }
  EXPECT_TRUE(fs::exists(dir_.path() / "appdata" / "prefs.sqlite"));
  EXPECT_TRUE(fs::exists(dir_.path() / "appdata" / "savefile.sqlite"));
  EXPECT_TRUE(fs::exists(dir_.path() / "keychain.sqlite"));
  const fs::path key = dir_.path() / "appdata" / "obscured.key";
  // An assertion rather than an expectation, because `file_size` throws if the file is absent.
  ASSERT_TRUE(fs::exists(key));
  EXPECT_EQ(fs::file_size(key), 33u);  // the key and the mark that the store keeps an index
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  // The mask drops the file type bits from `st_mode`; what remains must be read and write for the
  // owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SqliteStoreFiles, ValuesSurviveReopening) {
  {
    Stores s = Open();
    s.prefs->SetFloat("bgmvolume", 0.25f);
    // Too large for 32 bits (the limit is 2147483647), so a store that narrowed longs would fail
    // here.
    s.obscured->SetLong("LastGetGiftCoinBoxTime", 1700000000123);
    s.obscured->SetString("PlayerName", "たろう");
    s.saveFile->SaveBoolList("DailyChallenge_Got_List", {false, true});
    s.keychain->Set("banmrx", "true");
  }
  Stores s = Open();
  EXPECT_EQ(s.prefs->GetFloat("bgmvolume"), 0.25f);
  EXPECT_EQ(s.obscured->GetLong("LastGetGiftCoinBoxTime"), 1700000000123);
  EXPECT_EQ(s.obscured->GetString("PlayerName"), "たろう");
  EXPECT_EQ(s.saveFile->LoadBoolList("DailyChallenge_Got_List"), (std::vector<bool>{false, true}));
  EXPECT_EQ(s.keychain->Get("banmrx"), "true");
  EXPECT_FALSE(capture_.Contains("authenticate"));
}

TEST_F(SqliteStoreFiles, KeysAreBoundNeverSpliced) {
  Stores s = Open();
  // Pasted into a quoted SQL literal, this key would close the literal and run a second statement
  // that drops the table. The later write and read of "other" show that the table is still there.
  const std::string evil = "x'); DROP TABLE prefs; --";
  s.prefs->SetString(evil, "v");
  s.prefs->SetInt("other", 1);
  EXPECT_EQ(s.prefs->GetString(evil), "v");
  EXPECT_EQ(s.prefs->GetInt("other"), 1);
}

TEST_F(SqliteStoreFiles, ObscuredValuesDoNotCarryToAnotherProfile) {
  { Open().obscured->SetInt("coin_count", 99999); }
  testing::TempDir other;
  Profile otherProfile(other.path());
  {
    // This session gives the other profile its own key and database, so the copied file meets a
    // key that did not seal it.
    Stores o = otherProfile.OpenStores(log_);
    o.obscured->SetInt("coin_count", 100);
  }
  // Copy the whole database, but not the key: the values are sealed for this profile only.
  fs::copy_file(profile_.preferencesFile(), otherProfile.preferencesFile(), fs::copy_options::overwrite_existing);
  // A write-ahead log left from the replaced database does not belong to the copy, and SQLite
  // could try to recover from it. Removing a file that is absent is not an error.
  fs::remove(fs::path(otherProfile.preferencesFile().string() + "-wal"));
  Stores o = otherProfile.OpenStores(log_);
  // The default 0 differs from both 99999 and 100, so neither the copied value nor the overwritten
  // one can pass for it.
  EXPECT_EQ(o.obscured->GetInt("coin_count", 0), 0);
}

TEST_F(SqliteStoreFiles, ALostOrDamagedKeyFileLosesTheObscuredValuesButNotTheStore) {
  { Open().obscured->SetInt("coin_count", 250); }
  // Five bytes, where a key file holds 33. The stores above were a temporary, already closed when
  // the file is overwritten.
  WriteFile(profile_.obscuredKeyFile(), "short");
  Stores s = Open();
  EXPECT_TRUE(capture_.Contains("is not a key"));
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
  // No value has been written since reopening, so a full-sized key file here means the store
  // replaced the damaged one without waiting for a write.
  EXPECT_EQ(fs::file_size(profile_.obscuredKeyFile()), 33u);
  s.obscured->SetInt("coin_count", 120);
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 120);
}

TEST_F(SqliteStoreFiles, ADamagedDatabaseIsMovedAsideAndTheStoreStartsEmpty) {
  // No store has been opened yet, and an output stream does not create missing directories.
  fs::create_directories(profile_.appDataDir());
  WriteFile(profile_.preferencesFile(), std::string(4096, 'x'));
  Stores s = Open();
  EXPECT_TRUE(capture_.Contains("is damaged"));
  EXPECT_TRUE(fs::exists(profile_.preferencesFile().string() + ".corrupt"));
  EXPECT_EQ(s.prefs->GetInt("NightMode", 0), 0);
  // Preferences and obscured values share this database file, so both must work in the fresh one.
  s.prefs->SetInt("NightMode", 1);
  s.obscured->SetInt("coin_count", 7);
  EXPECT_EQ(s.prefs->GetInt("NightMode", 0), 1);
  EXPECT_EQ(s.obscured->GetInt("coin_count", 0), 7);
}

TEST_F(SqliteStoreFiles, AnUnopenableProfileReadsAsEmptyAndLogsLostWrites) {
  // A file where the profile directory should be: nothing below it can be created.
  WriteFile(dir_.path() / "blocked", "");
  Profile blocked(dir_.path() / "blocked");
  // Opening must still hand back usable stores: the calls below go through every pointer, and a
  // failed write may only be logged.
  Stores s = blocked.OpenStores(log_);
  EXPECT_TRUE(capture_.Contains("cannot"));
  s.prefs->SetInt("NightMode", 1);
  s.obscured->SetInt("coin_count", 5);
  s.obscured->Save();
  s.saveFile->SaveIntList("MyEmoteListIcon", {1});
  s.keychain->Set("keychainmrxid", "x");
  EXPECT_EQ(s.prefs->GetInt("NightMode", 0), 0);
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
  EXPECT_FALSE(s.saveFile->KeyExists("MyEmoteListIcon"));
  EXPECT_FALSE(s.keychain->Get("keychainmrxid"));
  // The two messages cover different calls: a setter whose value was lost, and the explicit
  // `Save`.
  EXPECT_TRUE(capture_.Contains("not written"));
  EXPECT_TRUE(capture_.Contains("save failed"));
}

TEST_F(SqliteStoreFiles, TheSaveFileExistsOnlyAfterASaveAndDeleteFileRemovesIt) {
  Stores s = Open();
  EXPECT_FALSE(s.saveFile->KeyExists("MyEmoteListIcon"));
  EXPECT_TRUE(s.saveFile->LoadIntList("MyEmoteListIcon").empty());
  EXPECT_FALSE(fs::exists(profile_.saveFile()));  // reads made no file

  s.saveFile->SaveIntList("MyEmoteListIcon", {4});
  EXPECT_TRUE(fs::exists(profile_.saveFile()));
  s.saveFile->DeleteFile();
  EXPECT_FALSE(fs::exists(profile_.saveFile()));
  // The write-ahead log has to go with the main file.
  EXPECT_FALSE(fs::exists(profile_.saveFile().string() + "-wal"));
  EXPECT_FALSE(s.saveFile->KeyExists("MyEmoteListIcon"));
  // Checked again because the `KeyExists` call just above must not bring the file back.
  EXPECT_FALSE(fs::exists(profile_.saveFile()));

  s.saveFile->SaveIntList("todayResultList", {1, 2});
  // `s` is still open, so the second set of stores can see the list only if the save was committed
  // without waiting for a close.
  EXPECT_EQ(Open().saveFile->LoadIntList("todayResultList"), (std::vector<int>{1, 2}));
}

TEST_F(SqliteStoreFiles, AHandEditedListLoadsAsEmptyWithAWarning) {
  Stores s = Open();
  s.saveFile->SaveIntList("MyEmoteListIcon", {1, 2});
  // The edited text lacks its closing bracket and holds a string among the integers. `s` stays
  // open, so its next load must reflect the file and not the list it saved.
  RawDb(profile_.saveFile()).Exec("UPDATE lists SET value = '[1, \"two\"' WHERE key = 'MyEmoteListIcon'");
  EXPECT_TRUE(s.saveFile->LoadIntList("MyEmoteListIcon").empty());
  // The row still exists, so the key counts as present although its list cannot be loaded.
  EXPECT_TRUE(s.saveFile->KeyExists("MyEmoteListIcon"));
  EXPECT_TRUE(capture_.Contains("\"MyEmoteListIcon\" cannot be read back"));
}

TEST_F(SqliteStoreFiles, WritesSurviveAProcessKilledRightAfterSave) {
  // The child opens its own stores: SQLite connections must not cross a fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Log log("child");
    Stores s = profile_.OpenStores(log);
    s.obscured->SetInt("coin_count", 4321);
    s.obscured->SetString("mrxid", "ABCDEFGHIJKLMNO");
    s.prefs->SetInt("RotateModeSelect", 2);
    s.saveFile->SaveIntList("MyEmoteListGood", {7});
    s.keychain->Set("keychainmrxid", "kc");
    // SIGKILL cannot be caught, so no destructor or exit handler runs after this call. Whatever
    // the parent reads back was handed over by the writes and this save alone.
    s.obscured->Save();
    ::kill(::getpid(), SIGKILL);
    _exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Proves that the child reached the kill. Had it fallen through to `_exit(3)`, it would have
  // ended normally and failed here.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  Stores s = Open();
  EXPECT_EQ(s.obscured->GetInt("coin_count"), 4321);
  EXPECT_EQ(s.obscured->GetString("mrxid"), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(s.prefs->GetInt("RotateModeSelect"), 2);
  EXPECT_EQ(s.saveFile->LoadIntList("MyEmoteListGood"), std::vector<int>{7});
  EXPECT_EQ(s.keychain->Get("keychainmrxid"), "kc");
}

TEST_F(SqliteStoreFiles, DeleteAppDataKeepsTheKeychainAndDevice) {
  {
    Stores s = Open();
    s.obscured->SetString("mrxid", "ABCDEFGHIJKLMNO");
    s.prefs->SetInt("NightMode", 1);
    s.saveFile->SaveIntList("MyEmoteListIcon", {1});
    s.keychain->Set("banmrx", "true");
  }
  WriteFile(profile_.deviceSettingsFile(), "{}");
  // The stores were closed by the scope above, so no connection is open on the files being
  // deleted.
  ASSERT_TRUE(profile_.DeleteAppData(log_));
  EXPECT_FALSE(fs::exists(profile_.appDataDir()));
  EXPECT_TRUE(fs::exists(profile_.deviceSettingsFile()));

  // The obscured key lay in the app data too, so database and key are gone together and the new
  // start must log no authentication trouble.
  Stores s = Open();  // as after a reinstall
  EXPECT_EQ(s.obscured->GetString("mrxid"), "");
  EXPECT_FALSE(s.prefs->HasKey("NightMode"));
  EXPECT_FALSE(s.saveFile->KeyExists("MyEmoteListIcon"));
  EXPECT_EQ(s.keychain->Get("banmrx"), "true");
  EXPECT_FALSE(capture_.Contains("authenticate"));
}

TEST_F(SqliteStoreFiles, ListingShowsStoredTypesAndTamperedValues) {
  auto s = profile_.OpenSqlite(log_);
  s.obscured->SetInt("b", 1);
  s.obscured->SetString("a", "x");
  s.prefs->SetFloat("v", 0.5f);
  // Only the type column changes; the sealed bytes stay as they were written for an int.
  RawDb(profile_.preferencesFile()).Exec("UPDATE obscured SET type = 'long' WHERE key = 'b'");

  const auto entries = s.obscured->Entries();
  ASSERT_EQ(entries.size(), 2u);
  // "b" was written first, so this order comes from sorting by key, not from the order of writing.
  EXPECT_EQ(entries[0].key, "a");
  EXPECT_EQ(entries[0].value, StoredValue{std::string("x")});
  EXPECT_EQ(entries[1].key, "b");
  // The listing reports the type as it now stands in the file, and leaves the value empty because
  // it no longer matches its seal.
  EXPECT_EQ(entries[1].type, "long");
  EXPECT_FALSE(entries[1].value.has_value());
  EXPECT_EQ(s.prefs->Find("v")->value, StoredValue{0.5f});
  EXPECT_FALSE(s.prefs->Find("w").has_value());
}

}  // namespace
}  // namespace zt::platform
