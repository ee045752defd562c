// The link socket between `ziptumble --open-url` and the game running on the same profile:
// a link gets through and is answered, only one game listens, a dead game's socket is
// replaced, and what is not a socket or too long is refused.
#include "platform/link_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include "engine/log.h"
#include "platform/test_support/temp_dir.h"

namespace zt::platform {
namespace {

// The outcome and its error text are returned together by value, so the polling thread reads
// neither until the sending thread has finished.
struct Sent {
  HandOff result;
  std::string error;
};

// Sends on a thread while the game's side polls, as the two processes would.
Sent SendWhilePolling(LinkSocketServer& server, const std::filesystem::path& path, const std::string& link,
                      std::vector<std::string>& received) {
  // `std::launch::async` forces a real thread. A deferred task would never report `ready` to the
  // loop below, which would then poll forever.
  auto sending = std::async(std::launch::async, [&] {
    Sent s;
    s.result = SendLinkToRunningGame(path, link, s.error);
    return s;
  });
  // The 1 ms wait paces the polling and also ends it. `Poll` has to run while the send is under
  // way, because the sender waits for the game's answer. `received` is touched only on this thread
  // and needs no lock.
  while (sending.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    for (std::string& l : server.Poll()) received.push_back(std::move(l));
  return sending.get();
}

class LinkSocketTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.SetSink({}); }
  std::filesystem::path Path() const { return LinkSocketPath(dir_.path()); }
  testing::TempDir dir_;
  engine::Log log_;
};

TEST_F(LinkSocketTest, ALinkReachesTheListeningGameAndIsAnswered) {
  std::string error;
  auto server = LinkSocketServer::Listen(Path(), log_, error);
  ASSERT_TRUE(server) << error;
  struct stat st{};
  // `lstat` does not follow a symbolic link, so the type and mode checked are those of the entry
  // at the path itself.
  ASSERT_EQ(lstat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "only this user may hand links to the game";

  std::vector<std::string> received;
  // The link ends in a character outside ASCII, so the comparison below also shows that multi-byte
  // text arrives byte for byte.
  const Sent sent = SendWhilePolling(*server, Path(), "ziptumble://room/あ", received);
  EXPECT_EQ(sent.result, HandOff::Delivered) << sent.error;
  EXPECT_EQ(received, std::vector<std::string>{"ziptumble://room/あ"});

  server.reset();
  EXPECT_FALSE(std::filesystem::exists(Path())) << "the game removes its socket when it ends";
  EXPECT_EQ(SendLinkToRunningGame(Path(), "x", error), HandOff::NoListener);
}

TEST_F(LinkSocketTest, OneGameListensPerProfileAndADeadGamesSocketIsReplaced) {
  std::string error;
  auto first = LinkSocketServer::Listen(Path(), log_, error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(LinkSocketServer::Listen(Path(), log_, error));
  EXPECT_NE(error.find("another game"), std::string::npos) << error;

  // A game that died leaves its socket file behind with nobody listening.
  first.reset();
  // `reset` removed the first game's file, which frees the path for `bind`. Binding creates a new
  // socket file and `close` leaves it there. `listen` is never called, so a connection to it is
  // refused.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, Path().c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  ASSERT_TRUE(std::filesystem::exists(Path()));
  EXPECT_EQ(SendLinkToRunningGame(Path(), "x", error), HandOff::NoListener);
  EXPECT_TRUE(LinkSocketServer::Listen(Path(), log_, error)) << error;
}

TEST_F(LinkSocketTest, SomethingElseAtThePathIsLeftAlone) {
  std::ofstream(Path()) << "not a socket";
  std::string error;
  EXPECT_FALSE(LinkSocketServer::Listen(Path(), log_, error));
  EXPECT_NE(error.find("not this user's link socket"), std::string::npos) << error;
  // Reading the text back shows that the failed `Listen` neither deleted nor overwrote the file.
  std::ifstream in(Path());
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "not a socket");

  // The directory name alone takes 120 characters, more than the 108 bytes Linux gives `sun_path`,
  // so the path is too long wherever the temporary directory lies.
  const std::filesystem::path deep = dir_.path() / std::string(120, 'd') / "links.sock";
  EXPECT_FALSE(LinkSocketServer::Listen(deep, log_, error));
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

TEST_F(LinkSocketTest, AnOverlongLinkIsRefusedAndTheNextOneStillArrives) {
  engine::LogCapture capture(log_);
  std::string error;
  auto server = LinkSocketServer::Listen(Path(), log_, error);
  ASSERT_TRUE(server) << error;
  std::vector<std::string> received;
  // One byte over the limit. `log_` is handed to the server and not to the sender, so the captured
  // line shows that the game's side noticed the length.
  const Sent tooLong = SendWhilePolling(*server, Path(), std::string(kMaxLinkLineBytes + 1, 'a'), received);
  EXPECT_EQ(tooLong.result, HandOff::Failed);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(capture.Contains("longer than"));
  // Exactly the limit must pass on the same server. `received` was still empty, so the size of 1
  // below counts this link alone.
  const Sent fits = SendWhilePolling(*server, Path(), std::string(kMaxLinkLineBytes, 'b'), received);
  EXPECT_EQ(fits.result, HandOff::Delivered) << fits.error;
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].size(), kMaxLinkLineBytes);
}

TEST_F(LinkSocketTest, AGameThatNeverAnswersFailsTheHandOffInsteadOfHangingIt) {
  std::string error;
  auto stuck = LinkSocketServer::Listen(Path(), log_, error);
  ASSERT_TRUE(stuck) << error;
  // Nothing calls `Poll` here, so the link is never answered. The socket is listening, which is
  // why the result is `Failed` and not `NoListener`. The last argument limits the wait to 50 ms.
  EXPECT_EQ(SendLinkToRunningGame(Path(), "ziptumble://room/a", error, std::chrono::milliseconds(50)), HandOff::Failed);
  EXPECT_EQ(error, "the game did not answer");
}

}  // namespace
}  // namespace zt::platform
