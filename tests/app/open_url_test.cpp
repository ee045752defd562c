// `ziptumble --open-url` as a script or the desktop's link handler meets it: the link goes
// to the game that listens on the profile and the process exits. Needs no display: the
// process never opens a window when a game listens.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "platform/link_socket.h"
#include "tests/e2e/child_process.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::app {
namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;

TEST(OpenUrl, TheLinkGoesToTheGameListeningOnTheProfile) {
  zt::testing::TempDir dir;
  engine::Log log;
  log.SetSink({});
  std::string error;
  auto listening = platform::LinkSocketServer::Listen(platform::LinkSocketPath(dir.path()), log, error);
  ASSERT_TRUE(listening) << error;

  const std::string link = "https://ziptumble.example/room/%E3%81%AD%E3%81%93";
  ChildProcess opener(ZT_GAME_BINARY, {"--profile", dir.path().string(), "--open-url", link}, dir.path(), "opener");
  ASSERT_TRUE(opener.spawned());
  std::vector<std::string> received;
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  std::optional<int> code;
  while (!(code = opener.Poll()) && std::chrono::steady_clock::now() < give_up) {
    for (std::string& l : listening->Poll()) received.push_back(std::move(l));
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(code, 0) << opener.Stderr();
  EXPECT_EQ(received, std::vector<std::string>{link});
  EXPECT_NE(opener.Stderr().find("took the link"), std::string::npos) << opener.Stderr();
}

}  // namespace
}  // namespace zt::app
