// The checks against the file server as the scenes run them: the title reads the remote
// configuration and the ban lists of the player's state, the game scene only the ban list,
// on the 2nd, 22nd, 42nd... match.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "match/match_client.h"
#include "tests/backend/backend_phone_fixture.h"
#include "tests/core/config/scripted_file_server.h"
#include "title/title_manager.h"

namespace zt::backend {
namespace {

namespace keys = core::keys;

// The two tests drive the scenes and then judge them by the requests the file server recorded.
// googletest builds a new fixture for each test, so files_ starts with no requests in both.
// PointAtFiles has to run before LoadScene, because the checks are made while the scene starts.
class SceneChecksTest : public BackendPhoneTest {
 protected:
  // Both file server addresses get the same value, so a request is recorded whichever of the two
  // the game asks. The settings are copied, changed and set back whole, which keeps the runtime's
  // other settings.
  void PointAtFiles(engine::Runtime& rt) {
    core::BuildSettings settings = core::BuildSettingsOf(rt);
    settings.configFileServerUrl = settings.configFileServerSecondUrl = files_.base();
    core::SetBuildSettings(rt, std::move(settings));
  }
  // Sorted, so the comparison does not depend on the order in which the title's requests arrive.
  std::vector<std::string> AskedPaths() const {
    std::vector<std::string> asked = files_.askedPaths();
    std::sort(asked.begin(), asked.end());
    return asked;
  }
  core::testing::ScriptedFileServer files_;
};

TEST_F(SceneChecksTest, TheTitleStartChecksTheVersionAndTheBanLists) {
  ASSERT_TRUE(server_.ok());
  files_.Set("/MRX_config_file/ios_config_202109.json", 200, R"({"require_v": 9.0, "latest_v": 9.0})");
  auto rt = Phone(dir_.path() / "phone", BackendUrl());
  PointAtFiles(*rt);
  title::RegisterTitleScene(*rt);
  rt->LoadScene("TitleScene");
  ASSERT_TRUE(Settle(*rt));
  EXPECT_EQ(keys::Read(core::StoresOf(*rt), keys::RequireUpdate), 1) << "the configuration was applied";
  EXPECT_EQ(AskedPaths(), (std::vector<std::string>{"/MRX_config_file/ios_config_202109.json",
                                                    "/MRX_config_file/userban.txt", "/MRX_config_file/usernameban.txt"}));
}

TEST_F(SceneChecksTest, TheGameSceneFetchesTheBanListOnEveryTwentiethMatch) {
  // 22 is one of the matches that fetch the list, 23 is its neighbour that must not.
  for (const int playCount : {22, 23}) {
    SCOPED_TRACE(playCount);
    core::DeviceRuntimeOptions options;
    options.name = "A";
    options.inMemoryStores = true;
    auto rt = match::CreateMatchClient(options, nullptr);
    ASSERT_NE(rt, nullptr);
    PointAtFiles(*rt);
    keys::Write(core::StoresOf(*rt), keys::PlayCount, playCount);
    // Both passes share one file server, so only the growth of its list counts; the request made
    // for 22 would otherwise be charged to 23.
    const size_t before = files_.asked().size();
    rt->LoadScene("GameScene");
    ASSERT_TRUE(Settle(*rt));
    const size_t asked = files_.asked().size() - before;
    EXPECT_EQ(asked, playCount == 22 ? 1u : 0u);
    if (asked) {
      EXPECT_EQ(files_.askedPaths().back(), "/MRX_config_file/userban.txt");
    }
  }
}

}  // namespace
}  // namespace zt::backend
