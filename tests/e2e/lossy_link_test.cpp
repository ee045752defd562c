// End to end over a bad network: the room server and two bots each in a network
// namespace of their own, joined by VDE switches whose links to the server's switch pass
// through wirefilter (a delay each way), with nftables in every namespace dropping a
// twentieth of the game's datagrams at random. The match still ends with one winner, and
// both bots hold the same tower after every fix.
//
// Needs root (or CAP_NET_ADMIN), iproute2, vde2 and nftables; skipped otherwise. Every
// namespace, switch and filter the test makes is removed again, also when it fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/e2e/e2e_support.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::e2e {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t kPort = 5055;
constexpr int kDelayMs = 30;   // each way on each client's link to the server
constexpr int kLossPercent = 5;  // of the datagrams each namespace sends

// The absolute path of a tool on PATH or in the system folders; empty when missing.
std::string FindTool(const std::string& name) {
  std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
  dirs += ":/usr/sbin:/sbin:/usr/bin:/bin";
  std::istringstream in(dirs);
  for (std::string dir; std::getline(in, dir, ':');) {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (!dir.empty() && access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

bool HasNetAdmin() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("CapEff:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> 12) & 1;  // CAP_NET_ADMIN
  return false;
}

struct Tools {
  std::string ip, vdeSwitch, wirefilter, nft;
};

// Runs a command to its end; its output is kept in `dir` under `name`.
bool RunTool(const std::filesystem::path& dir, const std::string& name, const std::string& binary,
         const std::vector<std::string>& args) {
  ChildProcess p(binary, args, dir, name);
  const std::optional<int> code = p.spawned() ? p.Wait(FaultClock::now() + 10s) : std::nullopt;
  if (code == 0) return true;
  ADD_FAILURE() << binary << " (" << name << ") failed:\n" << p.Stderr() << p.Stdout();
  return false;
}

// A network namespace, removed with the object.
class Namespace {
 public:
  Namespace(const Tools& tools, const std::filesystem::path& dir, std::string name)
      : tools_(tools), dir_(dir), name_(std::move(name)) {
    ChildProcess add(tools.ip, {"netns", "add", name_}, dir, "netns-add-" + name_);
    made_ = add.spawned() && add.Wait(FaultClock::now() + 10s) == 0;
    if (!made_) refusal_ = add.Stderr();
  }
  ~Namespace() {
    if (made_) RunTool(dir_, "netns-del-" + name_, tools_.ip, {"netns", "del", name_});
  }
  Namespace(const Namespace&) = delete;
  Namespace& operator=(const Namespace&) = delete;

  bool made() const { return made_; }
  const std::string& refusal() const { return refusal_; }
  const std::string& name() const { return name_; }
  // `ip` arguments that run `argv` inside the namespace.
  std::vector<std::string> Exec(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), {"netns", "exec", name_});
    return argv;
  }

 private:
  const Tools& tools_;
  std::filesystem::path dir_;
  std::string name_;
  bool made_ = false;
  std::string refusal_;
};

// A daemon that wrote its pid to `pidFile`, ended with the object.
class Daemon {
 public:
  explicit Daemon(std::filesystem::path pidFile) : pidFile_(std::move(pidFile)) {}
  ~Daemon() {
    const pid_t pid = Pid();
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(10ms);
    if (kill(pid, 0) == 0) kill(pid, SIGKILL);
  }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  pid_t Pid() const {
    std::ifstream in(pidFile_);
    pid_t pid = 0;
    in >> pid;
    return pid;
  }

 private:
  std::filesystem::path pidFile_;
};

class LossyLink : public ::testing::Test {
 protected:
  void SetUp() override {
    tools = {FindTool("ip"), FindTool("vde_switch"), FindTool("wirefilter"), FindTool("nft")};
    for (const auto& [tool, package] : {std::pair{tools.ip, "iproute2"}, std::pair{tools.vdeSwitch, "vde2"},
                                        std::pair{tools.wirefilter, "vde2"}, std::pair{tools.nft, "nftables"}})
      if (tool.empty()) GTEST_SKIP() << "needs the package " << package << " (scripts/install-deps)";
    if (geteuid() != 0 && !HasNetAdmin()) GTEST_SKIP() << "network namespaces need root or CAP_NET_ADMIN";
  }

  // A namespace with a switch whose tap holds `address`, datagrams sent to or from the
  // game's port dropped at random; false (with the failure added) when any step fails.
  bool MakeHost(const Namespace& ns, const std::string& tap, const std::string& address) {
    const auto dir = temp.path();
    const std::string sock = (dir / ("switch-" + ns.name())).string(), pid = sock + ".pid";
    switches.push_back(std::make_unique<Daemon>(pid));
    if (!RunTool(dir, "switch-" + ns.name(), tools.ip, ns.Exec({tools.vdeSwitch, "-s", sock, "-t", tap, "-d", "-p", pid})) ||
        !WaitForTap(ns, tap))
      return false;
    const std::string port = std::to_string(kPort), loss = " numgen random mod 100 < " + std::to_string(kLossPercent) + " drop";
    const std::vector<std::vector<std::string>> steps = {
        {tools.ip, "addr", "add", address + "/24", "dev", tap},
        {tools.ip, "link", "set", tap, "up"},
        {tools.ip, "link", "set", "lo", "up"},
        {tools.nft, "add", "table", "inet", "ztloss"},
        {tools.nft, "add", "chain", "inet", "ztloss", "out", "{ type filter hook output priority 0 ; }"},
        {tools.nft, "add", "rule", "inet", "ztloss", "out", "udp sport " + port + loss},
        {tools.nft, "add", "rule", "inet", "ztloss", "out", "udp dport " + port + loss},
    };
    for (size_t i = 0; i < steps.size(); ++i)
      if (!RunTool(dir, ns.name() + "-step" + std::to_string(i), tools.ip, ns.Exec(steps[i]))) return false;
    return true;
  }

  bool WaitForTap(const Namespace& ns, const std::string& tap) {
    for (int i = 0; i < 200; ++i) {
      ChildProcess show(tools.ip, {"-n", ns.name(), "link", "show", tap}, temp.path(), "show-" + tap);
      if (show.spawned() && show.Wait(FaultClock::now() + 5s) == 0) return true;
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "no tap " << tap << " in " << ns.name();
    return false;
  }

  // Joins the switch of `client` to the server's through a delaying filter.
  bool Link(const Namespace& client, const Namespace& server) {
    const auto dir = temp.path();
    const auto pid = dir / ("filter-" + client.name() + ".pid");
    filters.push_back(std::make_unique<Daemon>(pid));
    const std::string plugs = (dir / ("switch-" + client.name())).string() + ":" + (dir / ("switch-" + server.name())).string();
    return RunTool(dir, "filter-" + client.name(), tools.wirefilter,
               {"-v", plugs, "-d", std::to_string(kDelayMs), "--daemon", "--pidfile", pid.string()});
  }

  Tools tools;
  zt::testing::TempDir temp;
  // Destroyed last to first: filters and switches go before their namespaces.
  std::vector<std::unique_ptr<Namespace>> namespaces;
  std::vector<std::unique_ptr<Daemon>> switches;
  std::vector<std::unique_ptr<Daemon>> filters;
};

TEST_F(LossyLink, AMatchOverDelayAndLossEndsWithOneWinnerAndTheSameTowers) {
  const std::string tag = "zt" + std::to_string(getpid());
  for (const char* role : {"s", "a", "b"}) {
    namespaces.push_back(std::make_unique<Namespace>(tools, temp.path(), tag + role));
    if (!namespaces.back()->made())
      GTEST_SKIP() << "network namespaces are not allowed here: " << namespaces.back()->refusal();
  }
  const Namespace &nsServer = *namespaces[0], &nsA = *namespaces[1], &nsB = *namespaces[2];
  const std::string serverAddress = "10.77.0.1";
  ASSERT_TRUE(MakeHost(nsServer, tag + "s", serverAddress));
  ASSERT_TRUE(MakeHost(nsA, tag + "a", "10.77.0.2"));
  ASSERT_TRUE(MakeHost(nsB, tag + "b", "10.77.0.3"));
  ASSERT_TRUE(Link(nsA, nsServer));
  ASSERT_TRUE(Link(nsB, nsServer));

  auto server = StartRoomServer(temp.path(), "server", serverAddress, kPort, {tools.ip, "netns", "exec", nsServer.name()});
  ASSERT_TRUE(server);
  const std::string rooms = serverAddress + ":" + std::to_string(kPort);
  const auto bot = [&](const Namespace& ns, const std::string& name) {
    std::vector<std::string> args = BotArgs(temp.path() / name, rooms, temp.path() / ("towers-" + name + ".txt"), 1, 80);
    args.insert(args.begin(), ZT_BOT_BINARY);
    return std::make_unique<ChildProcess>(tools.ip, ns.Exec(args), temp.path(), name,
                                          std::vector<std::string>{"ZT_TIME_SCALE=4"});
  };
  auto a = bot(nsA, "a");
  ASSERT_TRUE(server->WaitForStderr("created by session", FaultClock::now() + 15s)) << server->Stderr() << a->Stderr();
  auto b = bot(nsB, "b");

  const auto deadline = FaultClock::now() + 60s;
  const std::optional<int> codeA = a->Wait(deadline), codeB = b->Wait(deadline);
  ASSERT_TRUE(codeA && codeB) << "no result in time\nA:\n" << a->Stderr() << "\nB:\n" << b->Stderr();
  EXPECT_EQ(*codeA, 0) << a->Stderr();
  EXPECT_EQ(*codeB, 0) << b->Stderr();
  const std::vector<MatchLine> la = MatchLines(a->Stdout()), lb = MatchLines(b->Stdout());
  ASSERT_EQ(la.size(), 1u);
  ASSERT_EQ(lb.size(), 1u);
  EXPECT_NE(la[0].win, lb[0].win) << "one winner";
  EXPECT_EQ(la[0].score, lb[0].score);
  const std::string towers = ReadWholeFile(temp.path() / "towers-a.txt");
  EXPECT_EQ(towers, ReadWholeFile(temp.path() / "towers-b.txt"));
  EXPECT_EQ(std::count(towers.begin(), towers.end(), '\n'), la[0].score - 1) << "a fix after every placement but the fall";
}

}  // namespace
}  // namespace zt::e2e
