// The obscured store against someone who edits its database: every kind of tampering reads
// as the default with one warning, fail-closed keys read as their fail-closed value, while
// the game's own writes, deletes and erase-all never look like tampering. Also the adoption
// of a profile written before the store kept an index.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>

#include "engine/log.h"
#include "platform/profile.h"
#include "platform/test_support/temp_dir.h"
#include "raw_db.h"

namespace zt::platform {
namespace {

namespace fs = std::filesystem;
using zt::testing::RawDb;
using Bytes = std::vector<unsigned char>;

// "ban" fails closed as the game has it; "coin_count" is an ordinary key.
ObscuredStoreOptions BanFailsClosed() { return {{{"ban", StoredValue{true}}}}; }

size_t LinesNaming(const engine::LogCapture& capture, const std::string& key) {
  const std::string quoted = "\"" + key + "\"";
  return static_cast<size_t>(std::count_if(capture.lines().begin(), capture.lines().end(),
                                           [&](const std::string& l) { return l.find(quoted) != std::string::npos; }));
}

// Whether any line reports tampering (reads through another type than written are only a
// debug line of their own, not tampering).
bool AnyTampering(const engine::LogCapture& capture) {
  return std::any_of(capture.lines().begin(), capture.lines().end(), [](const std::string& l) {
    return (l.find(" is used") != std::string::npos && l.find(", read as ") == std::string::npos) ||
           l.find("reads as tampered") != std::string::npos;
  });
}

class ObscuredStoreFile : public ::testing::Test {
 protected:
  SqliteStores Open() { return profile_.OpenSqlite(log_, BanFailsClosed()); }
  RawDb Raw() { return RawDb(profile_.preferencesFile()); }

  zt::testing::TempDir dir_;
  Profile profile_{dir_.path()};
  engine::Log log_{"test"};
  engine::LogCapture capture_{log_};
};

TEST_F(ObscuredStoreFile, TheGamesOwnWritesDeletesAndTypesNeverLookTampered) {
  {
    SqliteStores s = Open();
    EXPECT_FALSE(s.obscured->GetBool("ban"));  // a fresh store is not banned
    EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
    s.obscured->SetInt("coin_count", 50);
    s.obscured->SetInt("coin_count", 7);
    s.obscured->SetBool("ban", true);
    s.obscured->SetBool("ban", false);
    s.obscured->SetString("PlayerName", "Hanako");
    s.obscured->SetInt("PlayCount", 3);
    s.obscured->SetFloat("PlayCount", 2.5f);  // rewritten with another type
    s.obscured->SetInt("roomword", 1);
    s.obscured->DeleteKey("roomword");
    s.obscured->DeleteKey("never_written");
  }
  SqliteStores s = Open();
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 7);
  EXPECT_FALSE(s.obscured->GetBool("ban", true));
  EXPECT_EQ(s.obscured->GetString("PlayerName"), "Hanako");
  EXPECT_EQ(s.obscured->GetFloat("PlayCount"), 2.5f);
  EXPECT_EQ(s.obscured->GetInt("PlayCount", -1), -1);  // read through another type: the default, quietly
  EXPECT_EQ(s.obscured->GetInt("roomword", -1), -1);
  EXPECT_FALSE(s.obscured->HasKey("roomword"));
  s.obscured->DeleteKey("ban");  // deleted by the game: absent, not tampered
  EXPECT_FALSE(s.obscured->GetBool("ban"));
  EXPECT_FALSE(Open().obscured->GetBool("ban"));
  EXPECT_FALSE(AnyTampering(capture_));
  EXPECT_TRUE(capture_.Contains("\"PlayCount\" holds float, read as int"));
}

// Each case tampers with the file of a store that holds "coin_count" = 7 (earlier 50),
// "ban" = true (earlier false: the older value a cheater would put back) and "PlayerName";
// `whole` cases break the index, and so reach every value; when an ordinary key's row went
// with its index entry, only the index's warning can tell (a fail-closed key is named anyway).
// `indexOnly` cases leave the values as the game wrote them.
struct Tampering {
  const char* name;
  std::function<void(RawDb&, const std::string& key, const Bytes& older)> apply;
  bool whole = false;
  bool keyNamed = true;
  bool indexOnly = false;
};

void PrintTo(const Tampering& t, std::ostream* os) { *os << t.name; }

const Tampering kTamperings[] = {
    {"DeleteTheRow", [](RawDb& db, const std::string& key, const Bytes&) {
       db.Exec("DELETE FROM obscured WHERE key = '" + key + "'");
     }},
    {"ReplayAnOlderValue", [](RawDb& db, const std::string& key, const Bytes& older) {
       db.SetBlob("obscured", key, older);
     }},
    {"ChangeTheType", [](RawDb& db, const std::string& key, const Bytes&) {
       db.Exec("UPDATE obscured SET type = 'string' WHERE key = '" + key + "'");
     }},
    {"EditTheCiphertext", [](RawDb& db, const std::string& key, const Bytes&) {
       Bytes blob = db.Blob("obscured", key);
       blob.back() ^= 0x01;
       db.SetBlob("obscured", key, blob);
     }},
    {"MoveAnotherKeysValueIn", [](RawDb& db, const std::string& key, const Bytes&) {
       db.SetBlob("obscured", key, db.Blob("obscured", key == "ban" ? "WaitingBackUp" : "PlayCount"));
     }},
    {"DeleteTheRowAndItsIndexEntry", [](RawDb& db, const std::string& key, const Bytes&) {
       db.Exec("DELETE FROM obscured WHERE key = '" + key + "'; DELETE FROM obscured_index WHERE key = '" + key + "'");
     }, true, false},
    {"DeleteTheIndex", [](RawDb& db, const std::string&, const Bytes&) {
       db.Exec("DELETE FROM obscured_index; DELETE FROM obscured_index_head");
     }, true, true, true},
    {"DropTheIndexTables", [](RawDb& db, const std::string&, const Bytes&) {
       db.Exec("DROP TABLE obscured_index; DROP TABLE obscured_index_head");
     }, true, true, true},
    {"RollBackTheIndexHead", [](RawDb& db, const std::string&, const Bytes&) {
       db.Exec("UPDATE obscured_index_head SET generation = generation - 1");
     }, true, true, true},
};

class TamperedStore : public ObscuredStoreFile, public ::testing::WithParamInterface<Tampering> {
 protected:
  // Writes the values and returns the older sealed value of `key`.
  Bytes Seed(const std::string& key) {
    SqliteStores s = Open();
    s.obscured->SetInt("coin_count", 50);
    s.obscured->SetBool("ban", false);
    Bytes older = Raw().Blob("obscured", key);
    s.obscured->SetInt("coin_count", 7);
    s.obscured->SetBool("ban", true);
    s.obscured->SetString("PlayerName", "Secret Name");
    s.obscured->SetInt("PlayCount", 4);
    s.obscured->SetBool("WaitingBackUp", false);
    s.obscured->Save();
    return older;
  }
  void ExpectOneWarningWithoutValues(const std::string& key) {
    EXPECT_EQ(LinesNaming(capture_, key), GetParam().keyNamed || key == "ban" ? 1u : 0u) << key;
    EXPECT_EQ(capture_.Contains("every stored value now reads as tampered"), GetParam().whole);
    for (const auto& line : capture_.lines()) EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
  }
};

TEST_P(TamperedStore, AnOrdinaryKeyReadsAsItsDefault) {
  const Bytes older = Seed("coin_count");
  {
    RawDb raw = Raw();
    GetParam().apply(raw, "coin_count", older);
  }
  SqliteStores s = Open();
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
  ExpectOneWarningWithoutValues("coin_count");
  EXPECT_EQ(s.obscured->GetString("PlayerName", "No name"), GetParam().whole ? "No name" : "Secret Name");
  EXPECT_TRUE(s.obscured->GetBool("ban"));  // as written, or failing closed with the whole store
  EXPECT_EQ(LinesNaming(capture_, "ban"), GetParam().whole ? 1u : 0u);

  s.obscured->SetInt("coin_count", 8);  // the game's next write heals the key
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 8);
  EXPECT_EQ(Open().obscured->GetInt("coin_count", 100), 8);
}

TEST_P(TamperedStore, ABanFlagFailsClosed) {
  const Bytes older = Seed("ban");
  {
    RawDb raw = Raw();
    GetParam().apply(raw, "ban", older);
  }
  SqliteStores s = Open();
  EXPECT_TRUE(s.obscured->GetBool("ban"));
  EXPECT_TRUE(s.obscured->GetBool("ban"));
  ExpectOneWarningWithoutValues("ban");
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), GetParam().whole ? 100 : 7);
  EXPECT_TRUE(Open().obscured->GetBool("ban"));  // and stays closed after reopening

  s.obscured->SetBool("ban", false);  // lifted by the game itself
  EXPECT_FALSE(Open().obscured->GetBool("ban"));
}

// A running store checks a value against its copy of the index. A value the game wrote
// still reads while only the index on disk was touched (the copy in memory vouches for it);
// the game's next write finds the index changed.
TEST_P(TamperedStore, TamperingWhileTheGameRunsIsFoundAtTheNextReadOrWrite) {
  const Bytes older = Seed("coin_count");
  SqliteStores s = Open();
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 7);
  {
    RawDb raw = Raw();
    GetParam().apply(raw, "coin_count", older);
  }
  if (GetParam().indexOnly) {
    EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 7);
    EXPECT_EQ(LinesNaming(capture_, "coin_count"), 0u);
    s.obscured->SetInt("PlayCount", 5);
  }
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
  EXPECT_EQ(LinesNaming(capture_, "coin_count"), 1u);
  EXPECT_TRUE(s.obscured->GetBool("ban"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TamperedStore, ::testing::ValuesIn(kTamperings),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ObscuredStoreFile, ARowAddedForAKeyNeverWrittenIsTampered) {
  {
    SqliteStores s = Open();
    s.obscured->SetInt("PlayCount", 99999);
    s.obscured->SetBool("WaitingBackUp", false);
  }
  {
    RawDb raw = Raw();
    raw.SetRow("obscured", "blue_ruby_count", "int", raw.Blob("obscured", "PlayCount"));
    raw.SetRow("obscured", "ban", "bool", raw.Blob("obscured", "WaitingBackUp"));
  }
  SqliteStores s = Open();
  EXPECT_EQ(s.obscured->GetInt("blue_ruby_count", 0), 0);
  EXPECT_TRUE(s.obscured->GetBool("ban"));
  EXPECT_EQ(LinesNaming(capture_, "blue_ruby_count"), 1u);
  EXPECT_EQ(LinesNaming(capture_, "ban"), 1u);
  EXPECT_EQ(s.obscured->GetInt("PlayCount"), 99999);
}

TEST_F(ObscuredStoreFile, ADatabaseDeletedOrDamagedBesideItsKeyIsTampering) {
  for (const bool damaged : {false, true}) {
    engine::LogCapture capture(log_);
    {
      SqliteStores s = Open();
      s.obscured->SetBool("ban", false);
      s.obscured->SetInt("coin_count", 7);
    }
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(profile_.preferencesFile().string() + side);
    if (damaged) std::ofstream(profile_.preferencesFile(), std::ios::binary) << std::string(4096, 'x');
    SqliteStores s = Open();
    EXPECT_TRUE(s.obscured->GetBool("ban")) << damaged;
    EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
    EXPECT_TRUE(capture.Contains("the index is missing"));
    s.obscured->DeleteAll();  // as deleting the local data does
  }
}

TEST_F(ObscuredStoreFile, WithoutItsKeyTheStoreFailsClosed) {
  {
    SqliteStores s = Open();
    s.obscured->SetBool("ban", false);
  }
  // A key file that cannot be opened (a link to itself: root cannot open it either).
  const fs::path key = profile_.obscuredKeyFile(), kept = key.string() + ".kept";
  fs::rename(key, kept);
  fs::create_symlink(key.filename(), key);
  {
    SqliteStores s = Open();
    EXPECT_TRUE(capture_.Contains("cannot open"));
    EXPECT_TRUE(s.obscured->GetBool("ban"));
    EXPECT_EQ(LinesNaming(capture_, "ban"), 1u);
  }
  fs::remove(key);
  fs::rename(kept, key);
  EXPECT_FALSE(Open().obscured->GetBool("ban"));  // the key was never replaced
}

TEST_F(ObscuredStoreFile, ListingShowsValuesThatVanishedWithoutOne) {
  SqliteStores s = Open();
  s.obscured->SetBool("ban", true);
  s.obscured->SetInt("coin_count", 7);
  Raw().Exec("DELETE FROM obscured WHERE key = 'ban'");
  const auto entries = s.obscured->Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "ban");
  EXPECT_EQ(entries[0].type, "bool");
  EXPECT_FALSE(entries[0].value.has_value());
  EXPECT_EQ(entries[1].value, StoredValue{7});
  ASSERT_TRUE(s.obscured->Find("ban").has_value());
  EXPECT_FALSE(s.obscured->Find("ban")->value.has_value());
  EXPECT_FALSE(s.obscured->Find("nothing").has_value());
}

// A second store on the same file, as the store tool beside a running game: each one's
// writes stay valid for the other.
TEST_F(ObscuredStoreFile, TwoStoresOnOneProfileKeepTheIndexValid) {
  SqliteStores a = Open();
  SqliteStores b = Open();
  a.obscured->SetInt("coin_count", 1);
  EXPECT_EQ(b.obscured->GetInt("coin_count"), 1);
  b.obscured->SetInt("coin_count", 2);
  b.obscured->SetBool("ban", true);
  a.obscured->SetString("PlayerName", "A");
  EXPECT_EQ(a.obscured->GetInt("coin_count"), 2);
  EXPECT_TRUE(a.obscured->GetBool("ban"));
  b.obscured->DeleteAll();
  EXPECT_EQ(a.obscured->GetInt("coin_count", 100), 100);
  a.obscured->SetInt("coin_count", 3);
  SqliteStores c = Open();
  EXPECT_EQ(c.obscured->GetInt("coin_count"), 3);
  EXPECT_FALSE(c.obscured->GetBool("ban"));
  EXPECT_FALSE(AnyTampering(capture_));
}

TEST_F(ObscuredStoreFile, EraseAllLeavesAnEmptyIndexThatIsNotTampered) {
  {
    SqliteStores s = Open();
    s.obscured->SetBool("ban", true);
    s.obscured->SetInt("coin_count", 7);
    s.obscured->DeleteAll();
    EXPECT_FALSE(s.obscured->GetBool("ban"));
    EXPECT_FALSE(s.obscured->HasKey("coin_count"));
  }
  SqliteStores s = Open();
  EXPECT_FALSE(s.obscured->GetBool("ban"));
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
  EXPECT_TRUE(s.obscured->Entries().empty());
  EXPECT_FALSE(AnyTampering(capture_));
  s.obscured->SetInt("coin_count", 9);
  EXPECT_EQ(Open().obscured->GetInt("coin_count"), 9);
}

// A failure midway (here the index refuses its update) must leave the old state whole: no
// value half gone, nothing that reads as tampered afterwards.
TEST_F(ObscuredStoreFile, AFailureMidwayThroughAnEraseOrWriteChangesNothing) {
  SqliteStores s = Open();
  s.obscured->SetBool("ban", true);
  s.obscured->SetInt("coin_count", 7);
  Raw().Exec("CREATE TRIGGER refuse BEFORE UPDATE ON obscured_index_head BEGIN SELECT RAISE(ABORT, 'disk full'); END");

  s.obscured->DeleteAll();
  s.obscured->SetInt("coin_count", 8);
  s.obscured->DeleteKey("ban");
  EXPECT_TRUE(capture_.Contains("delete all failed"));
  EXPECT_TRUE(capture_.Contains("write of \"coin_count\" failed"));
  EXPECT_EQ(s.obscured->GetInt("coin_count"), 7);
  EXPECT_TRUE(s.obscured->GetBool("ban"));
  {
    SqliteStores again = Open();
    EXPECT_EQ(again.obscured->GetInt("coin_count"), 7);
    EXPECT_TRUE(again.obscured->GetBool("ban"));
  }
  EXPECT_FALSE(AnyTampering(capture_));

  Raw().Exec("DROP TRIGGER refuse");
  s.obscured->DeleteAll();
  EXPECT_EQ(Open().obscured->GetInt("coin_count", 100), 100);
}

// The child acknowledges each round of writes on a pipe as soon as they return; killed in
// the middle of its writes, every acknowledged value is there and nothing reads as tampered.
TEST_F(ObscuredStoreFile, AProcessKilledAmidWritesKeepsEveryAcknowledgedWriteAndAValidIndex) {
  int acks[2];
  ASSERT_EQ(::pipe(acks), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(acks[0]);
    engine::Log log("child");
    log.SetSink({});
    SqliteStores s = profile_.OpenSqlite(log, BanFailsClosed());
    for (int round = 1;; ++round) {
      s.obscured->SetInt("coin_count", round);
      s.obscured->SetBool("ban", round % 2 == 0);
      s.obscured->SetInt("Rating" + std::to_string(round % 20), round);
      if (::write(acks[1], &round, sizeof round) != sizeof round) _exit(1);
    }
  }
  ::close(acks[1]);
  int acked = 0, round = 0;
  while (acked < 100 && ::read(acks[0], &round, sizeof round) == sizeof round) acked = round;
  ::kill(child, SIGKILL);
  while (::read(acks[0], &round, sizeof round) == sizeof round) acked = round;  // sent before it died
  ::close(acks[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(acked, 100);

  SqliteStores s = Open();
  const int coins = s.obscured->GetInt("coin_count");
  EXPECT_TRUE(coins == acked || coins == acked + 1) << coins << " after " << acked << " acknowledged";
  EXPECT_EQ(s.obscured->GetInt("Rating" + std::to_string(acked % 20)), acked);
  const bool lastBan = s.obscured->GetBool("ban");
  EXPECT_TRUE(lastBan == (coins % 2 == 0) || (coins == acked + 1 && lastBan == (acked % 2 == 0)));
  EXPECT_FALSE(AnyTampering(capture_));
}

// ---- a profile written before the store kept an index ----------------------------------

// The older sealing, written out here as that code wrote it: nonce, then ciphertext and tag,
// with the key name's length, the name and the type name as additional data.
Bytes SealWithoutIndex(const Bytes& key, const std::string& name, const std::string& type, const Bytes& plain) {
  Bytes ad;
  for (int shift = 0; shift < 32; shift += 8) ad.push_back(static_cast<unsigned char>(name.size() >> shift));
  ad.insert(ad.end(), name.begin(), name.end());
  ad.insert(ad.end(), type.begin(), type.end());
  Bytes sealed(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  randombytes_buf(sealed.data(), crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  unsigned long long size = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &size,
                                             plain.data(), plain.size(), ad.data(), ad.size(), nullptr, sealed.data(),
                                             key.data());
  return sealed;
}

class OldProfile : public ObscuredStoreFile {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    fs::create_directories(profile_.appDataDir());
    Bytes& key = key_;
    key.resize(32);
    randombytes_buf(key.data(), key.size());
    std::ofstream(profile_.obscuredKeyFile(), std::ios::binary).write(reinterpret_cast<const char*>(key.data()), 32);
    RawDb raw(profile_.preferencesFile());
    raw.Exec("CREATE TABLE obscured (key TEXT PRIMARY KEY NOT NULL COLLATE BINARY, type TEXT NOT NULL, value)"
             " WITHOUT ROWID");
    raw.SetRow("obscured", "coin_count", "int", SealWithoutIndex(key, "coin_count", "int", {7, 0, 0, 0}));
    raw.SetRow("obscured", "ban", "bool", SealWithoutIndex(key, "ban", "bool", {1}));
    raw.SetRow("obscured", "PlayerName", "string", SealWithoutIndex(key, "PlayerName", "string", {'T', 'a', 'r', 'o'}));
    // edited by hand before this version: stays out of the index
    raw.SetRow("obscured", "blue_ruby_count", "int", SealWithoutIndex(key, "coin_count", "int", {9, 9, 0, 0}));
  }

  Bytes key_;
};

TEST_F(OldProfile, IsAdoptedOnceWithItsValidValues) {
  {
    SqliteStores s = Open();
    EXPECT_EQ(s.obscured->GetInt("coin_count"), 7);
    EXPECT_TRUE(s.obscured->GetBool("ban"));
    EXPECT_EQ(s.obscured->GetString("PlayerName"), "Taro");
    EXPECT_EQ(s.obscured->GetInt("blue_ruby_count", 0), 0);
    EXPECT_TRUE(capture_.Contains("3 of 4 stored values adopted into a new index"));
    EXPECT_EQ(LinesNaming(capture_, "blue_ruby_count"), 1u);
  }
  EXPECT_EQ(fs::file_size(profile_.obscuredKeyFile()), 33u);
  engine::LogCapture second(log_);
  SqliteStores s = Open();
  EXPECT_EQ(s.obscured->GetInt("coin_count"), 7);
  EXPECT_FALSE(second.Contains("adopted"));
}

TEST_F(OldProfile, AnIndexDeletedAfterAdoptionIsNotAdoptedAgain) {
  const Bytes unbanned = SealWithoutIndex(key_, "ban", "bool", {0});
  { Open(); }
  engine::LogCapture capture(log_);
  // A cheater puts "ban" back in the older form and deletes the index, hoping for adoption.
  {
    RawDb raw = Raw();
    raw.SetRow("obscured", "ban", "bool", unbanned);
    raw.Exec("DELETE FROM obscured_index; DELETE FROM obscured_index_head");
  }
  SqliteStores s = Open();
  EXPECT_TRUE(s.obscured->GetBool("ban"));
  EXPECT_EQ(s.obscured->GetInt("coin_count", 100), 100);
  EXPECT_TRUE(capture.Contains("the index is missing"));
  EXPECT_FALSE(capture.Contains("adopted"));
}

}  // namespace
}  // namespace zt::platform
