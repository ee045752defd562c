// The contract every implementation of the four stores keeps, run against the in-memory
// stores and the on-disk ones alike.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/log.h"
#include "platform/profile.h"
#include "platform/stores/memory/memory_stores.h"
#include "platform/test_support/temp_dir.h"

namespace zt::platform {
namespace {

// Runs the same tests against two sets of stores, one in memory and one in SQLite files. The
// parameter chosen at the bottom reaches `SetUp`, which builds the matching `Stores`, and the test
// bodies then use only the shared interfaces. A difference in behaviour therefore fails under the
// name of one implementation. Every test starts with newly built stores and never reopens them, so
// persistence is not covered here.
struct Implementation {
  const char* name;
  bool onDisk;
};

class StoreContract : public ::testing::TestWithParam<Implementation> {
 protected:
  void SetUp() override {
    // The `Profile` is a temporary that is gone after this statement, so the returned stores must
    // not depend on it staying alive. The log and directory are members and do outlive them.
    if (GetParam().onDisk) stores_ = Profile(dir_.path()).OpenStores(log_);
    else stores_ = MakeMemoryStores();
  }

  testing::TempDir dir_;
  engine::Log log_{"test"};
  // Declared last so that it is destroyed first: the on-disk stores close while their log and
  // directory still exist.
  Stores stores_;
};

TEST_P(StoreContract, PreferenceValuesRoundTripByType) {
  PreferenceStore& p = *stores_.prefs;
  p.SetInt("coins", std::numeric_limits<int>::min());
  // 0.8 has no exact binary form, so the equality check below also catches a store that keeps
  // floats as text with too few digits.
  p.SetFloat("volume", 0.8f);
  p.SetString("name", "ルーム 1\t\"x\"");
  EXPECT_EQ(p.GetInt("coins"), std::numeric_limits<int>::min());
  EXPECT_EQ(p.GetFloat("volume"), 0.8f);
  EXPECT_EQ(p.GetString("name"), "ルーム 1\t\"x\"");

  // A key written with one type reads as the default through another.
  EXPECT_EQ(p.GetFloat("coins", 2.5f), 2.5f);
  EXPECT_EQ(p.GetString("coins", "d"), "d");
  EXPECT_EQ(p.GetInt("volume", 9), 9);

  // Rewriting with another type replaces the value and its type.
  p.SetString("coins", "many");
  // The default 3 shows that the earlier integer is really gone and not kept beside the new
  // string.
  EXPECT_EQ(p.GetInt("coins", 3), 3);
  EXPECT_EQ(p.GetString("coins"), "many");
}

TEST_P(StoreContract, ObscuredValuesRoundTripByType) {
  ObscuredStore& o = *stores_.obscured;
  o.SetInt("i", -42);
  o.SetLong("l", std::numeric_limits<int64_t>::max());
  // Negative zero compares equal to zero, so the check below looks at the sign bit. Its default of
  // 1.0f is positive, so a lost value fails as well.
  o.SetFloat("f", -0.0f);
  o.SetBool("b", true);
  // The explicit length keeps the zero byte and what follows; built from the bare literal, the
  // string would end after "a".
  o.SetString("s", std::string("a\0b", 3));
  o.SetString("empty", "");
  EXPECT_EQ(o.GetInt("i"), -42);
  EXPECT_EQ(o.GetLong("l"), std::numeric_limits<int64_t>::max());
  EXPECT_TRUE(std::signbit(o.GetFloat("f", 1.0f)));
  EXPECT_TRUE(o.GetBool("b"));
  EXPECT_EQ(o.GetString("s"), std::string("a\0b", 3));
  // A stored empty string must win over the caller's default.
  EXPECT_EQ(o.GetString("empty", "default"), "");

  // -42 would fit in a long, yet the default 7 comes back: types must match exactly, without
  // widening.
  EXPECT_EQ(o.GetLong("i", 7), 7);  // an int is not a long
  EXPECT_EQ(o.GetInt("l", 7), 7);
  // Converted to a bool, -42 would be true, so false can only be the default.
  EXPECT_FALSE(o.GetBool("i", false));
  EXPECT_EQ(o.GetFloat("b", 1.5f), 1.5f);
}

TEST_P(StoreContract, KeysAreCaseSensitive) {
  stores_.prefs->SetInt("NightMode", 1);
  stores_.obscured->SetInt("PlayCount", 5);
  stores_.saveFile->SaveIntList("todayResultList", {1});
  stores_.keychain->Set("banmrx", "true");

  EXPECT_FALSE(stores_.prefs->HasKey("nightmode"));
  EXPECT_EQ(stores_.prefs->GetInt("NIGHTMODE", 0), 0);
  EXPECT_FALSE(stores_.obscured->HasKey("playcount"));
  EXPECT_EQ(stores_.obscured->GetInt("Playcount", 0), 0);
  EXPECT_FALSE(stores_.saveFile->KeyExists("TodayResultList"));
  EXPECT_FALSE(stores_.keychain->Get("BanMrx").has_value());

  // Writing the other spelling must add a second entry; a store that folded case would turn the 1
  // under "NightMode" into 0.
  stores_.prefs->SetInt("nightmode", 0);
  EXPECT_EQ(stores_.prefs->GetInt("NightMode"), 1);
}

TEST_P(StoreContract, ReadsCreateNoKey) {
  EXPECT_EQ(stores_.prefs->GetInt("a", 4), 4);
  EXPECT_EQ(stores_.prefs->GetString("b", "x"), "x");
  EXPECT_EQ(stores_.obscured->GetLong("c", 9), 9);
  EXPECT_EQ(stores_.obscured->GetString("d", "No name"), "No name");
  EXPECT_TRUE(stores_.saveFile->LoadIntList("e").empty());
  EXPECT_FALSE(stores_.keychain->Get("f"));

  // These checks follow the reads on purpose: a store that saved the default it returned would now
  // have the keys.
  EXPECT_FALSE(stores_.prefs->HasKey("a"));
  EXPECT_FALSE(stores_.prefs->HasKey("b"));
  EXPECT_FALSE(stores_.obscured->HasKey("c"));
  EXPECT_FALSE(stores_.obscured->HasKey("d"));
  EXPECT_FALSE(stores_.saveFile->KeyExists("e"));
  // A second read still sees the caller's default, not a value left by the first.
  EXPECT_EQ(stores_.prefs->GetInt("a", 5), 5);
}

TEST_P(StoreContract, DeleteKeyAndDeleteAll) {
  stores_.prefs->SetInt("a", 1);
  stores_.prefs->SetInt("b", 2);
  stores_.prefs->DeleteKey("a");
  EXPECT_FALSE(stores_.prefs->HasKey("a"));
  EXPECT_EQ(stores_.prefs->GetInt("b"), 2);
  stores_.prefs->DeleteAll();
  EXPECT_FALSE(stores_.prefs->HasKey("b"));

  stores_.obscured->SetBool("x", true);
  stores_.obscured->SetInt("y", 3);
  stores_.obscured->DeleteKey("x");
  EXPECT_FALSE(stores_.obscured->HasKey("x"));
  EXPECT_TRUE(stores_.obscured->HasKey("y"));
  stores_.obscured->DeleteAll();
  // The default -1 differs from the stored 3, so it can only come back if the key is gone.
  EXPECT_EQ(stores_.obscured->GetInt("y", -1), -1);
}

TEST_P(StoreContract, SaveFileListsAndDeleteFile) {
  SaveFileStore& s = *stores_.saveFile;
  s.SaveIntList("MyEmoteListIcon", {0, 3, -5});
  s.SaveBoolList("DailyChallenge_Got_List", {true, false, true});
  s.SaveIntList("empty", {});
  EXPECT_EQ(s.LoadIntList("MyEmoteListIcon"), (std::vector<int>{0, 3, -5}));
  EXPECT_EQ(s.LoadBoolList("DailyChallenge_Got_List"), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(s.KeyExists("empty"));  // an empty list is still a saved key
  EXPECT_TRUE(s.LoadBoolList("MyEmoteListIcon").empty());  // the other type loads as empty

  s.DeleteFile();
  EXPECT_FALSE(s.KeyExists("MyEmoteListIcon"));
  EXPECT_TRUE(s.LoadIntList("MyEmoteListIcon").empty());
  s.SaveIntList("todayResultList", {2});  // saving again starts a new file
  EXPECT_EQ(s.LoadIntList("todayResultList"), std::vector<int>{2});
  // The new file starts empty, so a list saved before the deletion must not return with it.
  EXPECT_FALSE(s.KeyExists("DailyChallenge_Got_List"));
}

TEST_P(StoreContract, KeychainTellsAbsentFromEmpty) {
  Keychain& k = *stores_.keychain;
  k.Set("keychainmrxid", "");
  // Must stop the test on failure, since dereferencing an empty optional on the next line is
  // undefined. An empty string counts as stored; only a missing key gives no value.
  ASSERT_TRUE(k.Get("keychainmrxid").has_value());
  EXPECT_EQ(*k.Get("keychainmrxid"), "");
  k.Set("keychainmrxid", "abcdefghijklmno");
  EXPECT_EQ(k.Get("keychainmrxid"), "abcdefghijklmno");
  k.Delete("keychainmrxid");
  EXPECT_FALSE(k.Get("keychainmrxid").has_value());
}

TEST_P(StoreContract, EraseAppDataKeepsTheKeychain) {
  stores_.prefs->SetInt("NightMode", 1);
  stores_.obscured->SetInt("coin_count", 5);
  stores_.saveFile->SaveIntList("MyEmoteListIcon", {1});
  stores_.keychain->Set("keychainmrxid", "id");
  // Works through the open stores, which stay in use for the checks that follow.
  EraseAppData(stores_);
  EXPECT_FALSE(stores_.prefs->HasKey("NightMode"));
  EXPECT_FALSE(stores_.obscured->HasKey("coin_count"));
  EXPECT_FALSE(stores_.saveFile->KeyExists("MyEmoteListIcon"));
  EXPECT_EQ(stores_.keychain->Get("keychainmrxid"), "id");
}

// The lambda turns each parameter's name into the test's suffix, as in
// `KeysAreCaseSensitive/Sqlite`. GoogleTest needs these names to be unique and made of letters,
// digits or underscores, which also binds any implementation added here.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract,
                         ::testing::Values(Implementation{"Memory", false}, Implementation{"Sqlite", true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zt::platform
