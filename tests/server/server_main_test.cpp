// The ziptumble-server executable as operators and scripts use it: its command line, the
// rooms service on a real port, its limits on links, and a clean stop on SIGTERM and SIGINT.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/enet/enet_room_service.h"
#include "server/raw_peer.h"
#include "server/room_test_world.h"

// POSIX leaves this declaration to the program; it hands the test's own environment to the child.
extern char** environ;

namespace zt::test {
namespace {

// A UDP port that was free a moment ago.
uint16_t FreeUdpPort() {
  // The zeroed address carries port 0, so bind picks an unused port and getsockname reads it back
  // in network byte order. Closing the socket releases the port for the server to bind.
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// Owns one child process and its two output files. A child that Wait has not reaped is killed and
// reaped by the destructor, so a failed assertion leaves no server running.
class ServerProcess {
 public:
  // Each process gets its own stdout and stderr files: tests run in parallel.
  explicit ServerProcess(std::vector<std::string> args) : logPath_(TempFile()), outPath_(TempFile()) {
    // argv points into binary and args without copying, so both must outlive the posix_spawn call;
    // the null pointer ends the list.
    std::vector<char*> argv;
    std::string binary = ZT_SERVER_BINARY;
    argv.push_back(binary.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes to files rather than pipes, so it cannot block on a full pipe while the
    // test is busy, and its output can be read while it still runs.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns 0 on success and an error number otherwise. On failure spawned_ stays
    // false, which keeps the destructor from signalling a process that was not started.
    spawned_ = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ServerProcess() {
    // Once reaped, the pid may be given to another process, so only an unreaped child is killed.
    // The waitpid after SIGKILL keeps it from staying a zombie.
    if (spawned_ && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    unlink(logPath_.c_str());
    unlink(outPath_.c_str());
  }
  // The exit code, or -1 when it did not exit in time (or died by a signal).
  int Wait(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // WNOHANG keeps a hung server from hanging the test. Death by a signal also sets exited_,
      // since the child is reaped either way; after a timeout it stays false and the destructor
      // cleans up. A call after a successful one gives -1, because there is no child left to reap.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }
  // Call only after a successful spawn and before Wait has reaped the child: pid_ starts at 0, and
  // kill with 0 signals the test's own process group.
  void Signal(int sig) { kill(pid_, sig); }
  std::string Stderr() const { return Read(logPath_); }
  std::string Stdout() const { return Read(outPath_); }
  bool spawned() const { return spawned_; }

 private:
  static std::string TempFile() {
    std::string path = testing::TempDir() + "ziptumble-server-XXXXXX";
    // mkstemp creates the file and writes the unique name over the X's in path. The descriptor is
    // closed because the child opens the file by name.
    const int fd = mkstemp(path.data());
    if (fd >= 0) close(fd);
    return path;
  }
  static std::string Read(const std::string& path) {
    // Opened anew on each call, so a test can poll for a line the running server has yet to write.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string logPath_;
  std::string outPath_;
  pid_t pid_ = 0;
  bool spawned_ = false;
  bool exited_ = false;
};

TEST(ServerMain, HelpPrintsTheUsageAndExitsZero) {
  // Help must win in any position: alone, after the service, and after a valid option that would
  // otherwise start a server.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"rooms", "--help"}, {"-h"},
                                                {"rooms", "--port", "5055", "--help"}}) {
    SCOPED_TRACE(args.front());
    ServerProcess p(args);
    ASSERT_TRUE(p.spawned());
    EXPECT_EQ(p.Wait(), 0);
    const std::string out = p.Stdout();
    EXPECT_NE(out.find("usage: ziptumble-server rooms"), std::string::npos) << out;
    EXPECT_NE(out.find("--max-peers N"), std::string::npos) << out;
    EXPECT_NE(out.find("ziptumble-server backend"), std::string::npos) << out;
  }
}

TEST(ServerMain, ABadCommandLineSaysWhyAndShowsTheUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  // Each reason is a fragment of the expected message. Several values sit just past a bound: 65
  // seats against 64, 4096 peers against 4095, and two ports from 65535, which would need 65536.
  // The odd timeouts show that hex and trailing characters are refused, not cut to a leading
  // number.
  const std::vector<Case> cases = {
      {{}, "a service is needed"},
      {{"dance"}, "unknown service dance"},
      {{"rooms", "--loud", "1"}, "unknown option --loud"},
      {{"rooms", "--port"}, "--port needs a value"},
      {{"rooms", "--port", "http"}, "--port http: expected ports from 0 to 65535"},
      {{"rooms", "--port", "70000"}, "--port 70000: expected ports"},
      {{"rooms", "--port", "5055,"}, "--port 5055,: expected ports"},
      {{"rooms", "--port", "5055,6055", "--ports", "2"}, "--ports COUNT goes with one --port"},
      {{"rooms", "--port", "65535", "--ports", "2"}, "goes past port 65535"},
      {{"rooms", "--ports", "0"}, "--ports 0: expected a count from 1 to 64"},
      {{"rooms", "--max-peers", "4096"}, "ENet holds at most 4095 peers a port; use --ports"},
      {{"rooms", "--max-peers", "0"}, "--max-peers 0: expected a number of peers from 1 to 4095"},
      {{"rooms", "--max-seats", "65"}, "--max-seats 65: expected a number of seats from 1 to 64"},
      {{"rooms", "--hello-timeout", "0"}, "expected seconds above 0"},
      {{"rooms", "--hello-timeout", "soon"}, "expected seconds"},
      {{"rooms", "--hello-timeout", "0x5"}, "expected seconds"},
      {{"rooms", "--hello-timeout", "1.2.3"}, "expected seconds"},
      {{"rooms", "--lobby-timeout", "7200"}, "--lobby-timeout 7200: expected seconds"},
      {{"rooms", "--max-per-address", "0"}, "expected a number from 1 to 4095"},
      {{"rooms", "--max-per-address", "-1"}, "expected a number"},
      {{"rooms", "--max-per-address", "5000"}, "expected a number from 1 to 4095"},
      {{"rooms", "--service-tick-ms", "0"}, "--service-tick-ms 0: expected milliseconds from 1 to 100"},
      {{"rooms", "--socket-buffer-kb", "8"}, "--socket-buffer-kb 8: expected kilobytes from 64"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ServerProcess p(c.args);
    ASSERT_TRUE(p.spawned());
    EXPECT_EQ(p.Wait(), 2);
    const std::string err = p.Stderr();
    // rfind from position 0 matches only at the start, so this tests the prefix.
    EXPECT_EQ(err.rfind("ziptumble-server: ", 0), 0u) << err;
    // Only the first line is searched for the reason, because the usage text below it also names
    // options and could match by accident.
    EXPECT_NE(err.substr(0, err.find('\n')).find(c.why), std::string::npos) << err;
    EXPECT_NE(err.find("usage: ziptumble-server"), std::string::npos) << err;
  }
}

TEST(ServerMain, RoomsOnTwoPortsIsOneLobby) {
  const uint16_t first = FreeUdpPort(), second = FreeUdpPort();
  // The first probe socket is closed before the second opens, so the system could hand out the
  // same port twice.
  ASSERT_NE(first, second);
  ServerProcess p({"rooms", "--port", std::to_string(first) + "," + std::to_string(second), "--max-peers", "4095"});
  ASSERT_TRUE(p.spawned());
  engine::Log log;
  log.SetSink({});
  Recorder heard;
  platform::EnetRoomServiceOptions oa, ob;
  oa.port = first;
  ob.port = second;
  platform::EnetRoomService a(log, oa), b(log, ob);
  // Only b is recorded: it is the receiving end of the call sent later from the other port.
  b.AddListener(&heard);
  // Polls both clients on every turn, since a step by one may need an answer handled by the other.
  // The condition is checked once more after the deadline.
  const auto until = [&](auto done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      a.Poll();
      b.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  ASSERT_TRUE(until([&] {
    // The server may not have bound its ports yet, so each unconnected client tries again on every
    // turn.
    for (auto* c : {&a, &b})
      if (!c->IsConnected()) c->Connect("v");
    return a.InLobby() && b.InLobby();
  }));
  a.CreateRoom("two-ports", {});
  ASSERT_TRUE(until([&] { return a.InRoom(); }));
  // The only room was made through the first port, so b, on the second, can find it only if both
  // ports share one lobby.
  b.JoinRandomRoom();
  ASSERT_TRUE(until([&] { return b.InRoom(); }));
  EXPECT_EQ(b.RoomName(), "two-ports");
  a.SendRpc(platform::RpcTarget::Others, "Hi", {1});
  EXPECT_TRUE(until([&] { return heard.Has("rpc:Hi"); }));
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 0);
  const std::string err = p.Stderr();
  // The log is read after the exit, when it is complete. The 4095 appears for both ports because
  // the peer limit applies to each, not to their sum.
  for (uint16_t port : {first, second})
    EXPECT_NE(err.find("listening on 127.0.0.1:" + std::to_string(port) + " (4095 peers)"), std::string::npos) << err;
}

TEST(ServerMain, RoomsTakesItsLimitsOnLinksFromTheCommandLine) {
  const uint16_t port = FreeUdpPort();
  ServerProcess p({"rooms", "--port", std::to_string(port), "--hello-timeout", "0.3", "--max-per-address", "1"});
  ASSERT_TRUE(p.spawned());
  // Unlike the helpers in the other tests, this one polls nothing; each condition polls the peers
  // it needs.
  const auto until = [](auto done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
  };

  // A silent link is cut after 0.3 s; its address's one slot is then free for a player.
  ASSERT_TRUE(until([&] { return p.Stderr().find("rooms: listening on") != std::string::npos; })) << p.Stderr();
  // Made only after the listening line has appeared, because this peer is created once and not
  // retried.
  RawPeer silent(port);
  // Waiting for the link first shows that the later disconnect cuts an established link and is not
  // a failed attempt to connect.
  ASSERT_TRUE(until([&] {
    silent.Poll();
    return silent.connected;
  }));
  ASSERT_TRUE(until([&] {
    silent.Poll();
    return silent.disconnected;
  }));

  engine::Log log;
  log.SetSink({});
  platform::EnetRoomServiceOptions o;
  o.port = port;
  Recorder heardA, heardB;
  platform::EnetRoomService a(log, o), b(log, o);
  a.AddListener(&heardA);
  b.AddListener(&heardB);
  a.Connect("v");
  ASSERT_TRUE(until([&] {
    a.Poll();
    return a.InLobby();
  }));
  // a already holds the one slot, so b must be turned away. b sees this as a disconnect, and a is
  // polled meanwhile to keep its own link served.
  b.Connect("v");
  ASSERT_TRUE(until([&] {
    a.Poll();
    b.Poll();
    return heardB.Has("disconnected");
  }));
  EXPECT_TRUE(a.InLobby());

  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 0);
  const std::string err = p.Stderr();
  EXPECT_NE(err.find("no hello within 0.3 s, disconnected"), std::string::npos) << err;
  EXPECT_NE(err.find("connection from 127.0.0.1 refused: per-address cap of 1 reached (1 held)"), std::string::npos)
      << err;
}

TEST(ServerMain, RoomsTakesItsRoomLimitsFromTheCommandLine) {
  const uint16_t port = FreeUdpPort();
  // Both limits are small enough to reach quickly: one seat too many is 4, and an idle client is
  // due out after half a second.
  ServerProcess p({"rooms", "--port", std::to_string(port), "--max-seats", "3", "--lobby-timeout", "0.5"});
  ASSERT_TRUE(p.spawned());
  engine::Log log;
  log.SetSink({});
  platform::EnetRoomServiceOptions o;
  o.port = port;
  Recorder heardA, heardIdle;
  platform::EnetRoomService a(log, o), idle(log, o);
  a.AddListener(&heardA);
  idle.AddListener(&heardIdle);
  const auto until = [&](auto done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      a.Poll();
      idle.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  ASSERT_TRUE(until([&] {
    if (!a.IsConnected()) a.Connect("v");
    return a.InLobby();
  }));
  // No retry is needed here, as a has already reached the lobby and so the server is up.
  idle.Connect("v");
  ASSERT_TRUE(until([&] { return idle.InLobby(); }));

  platform::RoomOptions four;
  // One above the cap of 3: the request must fail, not be trimmed to 3 seats.
  four.maxPlayers = 4;
  a.CreateRoom("four", four);
  ASSERT_TRUE(until([&] { return heardA.Has("createFailed"); }));
  platform::RoomOptions three;
  three.maxPlayers = 3;
  // Sent on the same link, which shows that a refused create leaves the client able to ask again.
  // Exactly 3 seats is allowed.
  a.CreateRoom("three", three);
  ASSERT_TRUE(until([&] { return a.InRoom(); }));
  EXPECT_EQ(a.MaxPlayers(), 3);
  // Both clients are polled during this wait, so the difference between them is the room, not a
  // neglected link.
  EXPECT_TRUE(until([&] { return heardIdle.Has("disconnected"); })) << "idle in the lobby past 0.5 s";
  EXPECT_TRUE(a.InRoom()) << "a player waiting in a room stays";

  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_NE(p.Stderr().find("in the lobby for 0.5 s without a room"), std::string::npos) << p.Stderr();
}

TEST(ServerMain, RoomsServesClientsAndStopsCleanlyOnEachSignal) {
  // Each signal gets its own server and port. An unhandled signal would kill the process and make
  // Wait return -1, so exit code 0 shows that it was caught.
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const uint16_t port = FreeUdpPort();
    ServerProcess p({"rooms", "--host", "127.0.0.1", "--port", std::to_string(port), "--data", testing::TempDir()});
    ASSERT_TRUE(p.spawned());

    engine::Log log;
    log.SetSink({});
    Recorder heard;
    platform::EnetRoomServiceOptions o;
    o.port = port;
    platform::EnetRoomService client(log, o);
    client.AddListener(&heard);
    const auto until = [&](auto done) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!done() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return done();
    };
    // The process may still be binding: try again until it answers.
    ASSERT_TRUE(until([&] {
      // The version given here is expected again in brackets beside the room name in the server's
      // log.
      if (!client.IsConnected()) client.Connect("ZipTumble10_Season7");
      return client.InLobby();
    }));
    client.CreateRoom("ops-room", {});
    ASSERT_TRUE(until([&] { return client.InRoom(); }));

    // Sent while a client sits in a room, so the stop has a live link and an open room to deal
    // with.
    p.Signal(sig);
    EXPECT_EQ(p.Wait(), 0);
    // Wait does not poll the client, so the disconnect is noticed only here, after the server has
    // exited.
    EXPECT_TRUE(until([&] { return heard.Has("disconnected"); }));
    const std::string err = p.Stderr();
    EXPECT_NE(err.find("rooms: listening on 127.0.0.1:" + std::to_string(port)), std::string::npos) << err;
    EXPECT_NE(err.find("'ops-room' [ZipTumble10_Season7]: created"), std::string::npos) << err;
    EXPECT_NE(err.find(sig == SIGTERM ? "SIGTERM, stopping" : "SIGINT, stopping"), std::string::npos) << err;
    EXPECT_NE(err.find("rooms: stopped"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace zt::test
