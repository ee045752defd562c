// The ban lists: whole-element matching in the ban lists and substring matching in the
// cancel lists, the lists each state fetches, the one-time reset, and that a failed
// download or a broken list leaves the flags as they were.
#include "core/identity/ban_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../config/device_fixture.h"
#include "../config/scripted_file_server.h"
#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_access.h"
#include "core/keys/keys.h"
#include "core/services.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "platform/http.h"

namespace zt::core {
namespace {

using platform::PlatformKind;

constexpr const char* kId = "A1234567890abcd";  // 15 characters, as the game makes them

TEST(BanCheckLists, BanListsMatchWholeElementsAndCancelListsAnyOccurrence) {
  // Each row is put through both matchers, so it shows directly where the two kinds of list
  // disagree about the same text.
  struct Case {
    const char* text;
    const char* id;
    BanMatch ban;
    BanMatch cancel;
  };
  const std::string id = kId;
  // The rows below keep only c_str() pointers, so these strings are named locals that must outlive
  // the table.
  const std::string twoWithId = "x," + id;
  const std::string threeWithId = "x,y," + id;
  const std::string afterSpace = "x,y, " + id;
  const std::string trailingBreak = "x,y," + id + "\n";
  // A ban list needs at least three comma-separated elements, and they are compared untrimmed: a
  // leading space or a trailing line break makes the element differ from the id. The element count
  // is judged before the id length, so "abcd" alone is BrokenList, while ",," splits into three
  // empty elements and then fails on the empty id. The cancel matcher has no element count and
  // finds the id inside "x," plus the id.
  const Case cases[] = {
      {twoWithId.c_str(), kId, BanMatch::BrokenList, BanMatch::Listed},
      {threeWithId.c_str(), kId, BanMatch::Listed, BanMatch::Listed},
      {afterSpace.c_str(), kId, BanMatch::NotListed, BanMatch::Listed},
      {trailingBreak.c_str(), kId, BanMatch::NotListed, BanMatch::Listed},
      {"a,b,c", kId, BanMatch::NotListed, BanMatch::NotListed},
      {"A1234567890abc,b,c", kId, BanMatch::NotListed, BanMatch::NotListed},
      {"", kId, BanMatch::BrokenList, BanMatch::NotListed},
      {"abcd,x,y", "abcd", BanMatch::ShortId, BanMatch::ShortId},
      {"abcd", "abcd", BanMatch::BrokenList, BanMatch::ShortId},
      {",,", "", BanMatch::ShortId, BanMatch::ShortId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.id);
    EXPECT_EQ(MatchBanList(c.text, c.id), c.ban);
    EXPECT_EQ(MatchCancelList(c.text, c.id), c.cancel);
  }
}

TEST(BanCheckLists, EachStateFetchesItsLists) {
  using L = BanList;
  struct Case {
    const char* name;
    BanState state;
    // The order counts, because vectors compare element by element; the list for the ban comes
    // before the one for the name ban.
    std::vector<BanList> lists;
  };
  // In the title each flag swaps its own list independently: a set flag asks for the cancel list,
  // a clear one for the ban list. With stopBanCheck the ban lists drop out, but a banned player
  // still gets the cancel list. In the game scene play counts 2, 22 and 42 fetch, 0 and 23 do not,
  // and neither flag changes the answer.
  const Case cases[] = {
      {"title, free", {.titleScene = true}, {L::Ban, L::NameBan}},
      {"title, banned", {.titleScene = true, .banned = true}, {L::CancelBan, L::NameBan}},
      {"title, name banned", {.titleScene = true, .nameBanned = true}, {L::Ban, L::CancelNameBan}},
      {"title, both", {.titleScene = true, .banned = true, .nameBanned = true}, {L::CancelBan, L::CancelNameBan}},
      {"title, stopped", {.titleScene = true, .stopBanCheck = true}, {}},
      {"title, stopped, flag set", {.titleScene = true, .banned = true, .stopBanCheck = true}, {L::CancelBan}},
      {"game, match 2", {.playCount = 2}, {L::Ban}},
      {"game, match 22", {.nameBanned = true, .playCount = 22}, {L::Ban}},
      {"game, match 23", {.playCount = 23}, {}},
      {"game, match 0", {.playCount = 0}, {}},
      {"game, match 42, banned", {.banned = true, .playCount = 42}, {L::Ban}},
      {"game, match 22, stopped", {.playCount = 22, .stopBanCheck = true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListsToFetch(c.state), c.lists);
  }
  EXPECT_EQ(BanListFile(L::Ban), "MRX_config_file/userban.txt");
  EXPECT_EQ(BanListFile(L::NameBan), "MRX_config_file/usernameban.txt");
  EXPECT_EQ(BanListFile(L::CancelBan), "MRX_config_file/cancelban.txt");
  EXPECT_EQ(BanListFile(L::CancelNameBan), "MRX_config_file/cancelnameban.txt");
}

// A device with the scripted file server as its first file server, and scenes holding a
// GameId and a BanCheck.
class BanCheckScene : public ::testing::Test {
 protected:
  // Has to run first in each test, since rt_ is null and id_ is empty until then.
  void Make(PlatformKind platform) {
    rt_ = testing::MakePhone({.platform = platform});
    rt_->log().SetLevel(engine::LogLevel::Warning);
    BuildSettings settings;
    settings.configFileServerUrl = files_.base();
    SetBuildSettings(*rt_, settings);
    rt_->services().Set(std::make_shared<platform::HttpClient>());
    for (const char* scene : {"TitleScene", "GameScene"}) {
      rt_->RegisterScene(scene, [](engine::Runtime& r) {
        r.CreateObject(std::string(GameId::kObjectName)).AddComponent<GameId>();
        r.CreateObject("BanCheck").AddComponent<BanCheck>();
      });
    }
    // On an iPhone this is the keychain identifier and elsewhere the user identifier, so lists
    // built from id_ name the player on either platform.
    id_ = GameId::Instance(*rt_).GetIDForBanAndNameBan();
    // The one-time reset has run on this device already, unless a test says otherwise.
    keys::Write(StoresOf(*rt_), keys::check_reset_ban, true);
  }
  // Loads the scene and runs frames until every fetch it started was answered.
  std::vector<std::string> Visit(const char* scene) {
    // The server's record grows over the whole test; remembering its length lets Visit return only
    // the new requests. With 2 recorded before and 4 after, the last two paths come back.
    const size_t before = files_.asked().size();
    EXPECT_TRUE(rt_->LoadSceneNow(scene));
    platform::HttpClient& http = rt_->services().Require<platform::HttpClient>();
    // Real time, not game time: a request that never completes ends the wait after two seconds
    // instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // At least one frame runs before pending() is looked at, so a fetch begun in that frame is
    // waited for.
    do {
      rt_->Tick(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (http.pending() > 0 && std::chrono::steady_clock::now() < deadline);
    const std::vector<std::string> all = files_.askedPaths();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
  GameId& ids() { return GameId::Instance(*rt_); }

  // Declared before rt_ and therefore destroyed after it, so the server is still there while the
  // runtime shuts down.
  testing::ScriptedFileServer files_;
  std::unique_ptr<engine::Runtime> rt_;
  std::string id_;
};

TEST_F(BanCheckScene, AListedPlayerIsBannedAndLaterLiftedByTheCancelList) {
  Make(PlatformKind::Android);
  ASSERT_GE(id_.size(), 5u);
  // The two placeholders bring the list to three elements, the fewest that are accepted.
  files_.Set("/MRX_config_file/userban.txt", 200, "placeholder1,placeholder2," + id_);
  files_.Set("/MRX_config_file/usernameban.txt", 200, "placeholder1,placeholder2,placeholder3");
  EXPECT_EQ(Visit("TitleScene"),
            (std::vector<std::string>{"/MRX_config_file/userban.txt", "/MRX_config_file/usernameban.txt"}));
  EXPECT_TRUE(ids().isBanned_renew());
  EXPECT_FALSE(ids().isNameBanned());

  // Banned, the title reads only the cancel list; a missing one lifts nothing.
  EXPECT_EQ(Visit("TitleScene"),
            (std::vector<std::string>{"/MRX_config_file/cancelban.txt", "/MRX_config_file/usernameban.txt"}));
  EXPECT_TRUE(ids().isBanned_renew());

  // Free text with a space before the id and a line break after it would not match as a ban list
  // element, but a cancel list needs only the occurrence.
  files_.Set("/MRX_config_file/cancelban.txt", 200, "lifted on request: x, " + id_ + "\n");
  Visit("TitleScene");
  EXPECT_FALSE(ids().isBanned_renew());
  EXPECT_EQ(Visit("TitleScene").front(), "/MRX_config_file/userban.txt");
}

TEST_F(BanCheckScene, EachCheckLogsWhatItFoundAndSetsOnlyItsOwnFlag) {
  Make(PlatformKind::Android);
  ASSERT_TRUE(rt_->LoadSceneNow("GameScene"));
  BanCheck& check = *rt_->Find("BanCheck")->GetComponent<BanCheck>();
  rt_->log().SetLevel(engine::LogLevel::Debug);
  const std::string listed = "a,b," + id_;
  struct Case {
    void (BanCheck::*check)(std::string_view);
    std::string text;
    const char* line;
    bool banned;
    bool nameBanned;
  };
  // The rows build on one another and must stay in order: the name ban set by the fourth row is
  // still expected in the fifth and is lifted by the sixth, which leaves the ban for the seventh.
  const Case cases[] = {
      {&BanCheck::checkBan, "a,b", "check ban error : arr length < 3", false, false},
      {&BanCheck::checkNameBan, "a,b", "check name ban error : arr length < 3", false, false},
      {&BanCheck::checkNameBan, "a,b,c", "no nameban", false, false},
      {&BanCheck::checkNameBan, listed, "you are namebanned", false, true},
      {&BanCheck::checkBan, listed, "you are banned", true, true},
      {&BanCheck::checkCancelNameBan, id_, "cancel name ban", true, false},
      {&BanCheck::checkCancelBan, "x " + id_ + " y", "cancel ban", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new capture for each row keeps a line logged by an earlier row from satisfying this one.
    const engine::LogCapture capture(rt_->log());
    (check.*c.check)(c.text);
    EXPECT_TRUE(capture.Contains(c.line));
    EXPECT_EQ(ids().isBanned_renew(), c.banned);
    EXPECT_EQ(ids().isNameBanned(), c.nameBanned);
  }
}

TEST_F(BanCheckScene, AFailedDownloadOrABrokenListChangesNothing) {
  Make(PlatformKind::Android);
  // Sets the flag first so that the title asks for the cancel list, whose error page below
  // contains the id and would lift the name ban if the status were ignored.
  ids().ChangeToNameBanned();
  files_.Set("/MRX_config_file/userban.txt", 200, "x," + id_);           // two elements: broken
  files_.Set("/MRX_config_file/cancelnameban.txt", 500, id_);            // an error page
  Visit("TitleScene");
  EXPECT_FALSE(ids().isBanned_renew());
  EXPECT_TRUE(ids().isNameBanned());

  // The server goes away: nothing is answered, and nothing changes.
  BuildSettings unreachable;
  unreachable.configFileServerUrl = "http://127.0.0.1:1";
  SetBuildSettings(*rt_, unreachable);
  ids().ChangeToBanned_renew();
  EXPECT_TRUE(Visit("TitleScene").empty());
  EXPECT_TRUE(ids().isBanned_renew());
  EXPECT_TRUE(ids().isNameBanned());
}

TEST_F(BanCheckScene, TheGameSceneFetchesTheBanListEveryTwentiethMatch) {
  Make(PlatformKind::Android);
  files_.Set("/MRX_config_file/userban.txt", 200, "a,b," + id_);
  for (int playCount : {23, 0, 21}) {
    SCOPED_TRACE(playCount);
    keys::Write(StoresOf(*rt_), keys::PlayCount, playCount);
    EXPECT_TRUE(Visit("GameScene").empty());
  }
  EXPECT_FALSE(ids().isBanned_renew());
  keys::Write(StoresOf(*rt_), keys::PlayCount, 22);
  EXPECT_EQ(Visit("GameScene"), std::vector<std::string>{"/MRX_config_file/userban.txt"});
  EXPECT_TRUE(ids().isBanned_renew());
}

TEST_F(BanCheckScene, StopBanCheckFetchesNeitherBanList) {
  Make(PlatformKind::Android);
  files_.Set("/MRX_config_file/userban.txt", 200, "a,b," + id_);
  QZMrxConfig::Instance(*rt_).stopBanCheck = true;
  EXPECT_TRUE(Visit("TitleScene").empty());
  // Switched off before the flag is read, because isBanned_renew answers false while stopBanCheck
  // is set and would hide a ban.
  QZMrxConfig::Instance(*rt_).stopBanCheck = false;
  EXPECT_FALSE(ids().isBanned_renew());
}

TEST_F(BanCheckScene, AnEarlierBanOnIPhoneIsClearedOnceAndNeverAgain) {
  Make(PlatformKind::IPhone);
  platform::Stores& stores = StoresOf(*rt_);
  // Undoes the marker written by Make, so that this device still has its reset ahead of it.
  keys::Write(stores, keys::check_reset_ban, false);
  keys::Write(stores, keys::bantrue, true);
  ASSERT_TRUE(ids().isBanned_past());
  Visit("TitleScene");
  EXPECT_FALSE(ids().isBanned_past());
  EXPECT_TRUE(keys::Read(stores, keys::check_reset_ban));

  keys::Write(stores, keys::bantrue, true);
  Visit("TitleScene");
  EXPECT_TRUE(ids().isBanned_past());
  // The game scene never resets.
  keys::Write(stores, keys::check_reset_ban, false);
  Visit("GameScene");
  EXPECT_TRUE(ids().isBanned_past());
}

}  // namespace
}  // namespace zt::core
