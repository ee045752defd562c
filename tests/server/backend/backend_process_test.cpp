// The backend as operators run it: `ziptumble-server backend` and `all` as real processes on
// free ports, the operator's title-data and statistic-version commands beside a running
// server, and a log without custom identifiers.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/test_support/temp_dir.h"

extern char** environ;

namespace zt::test {
namespace {

using nlohmann::json;

// One run of the server binary with its stderr in a file of the test's directory.
class Spawned {
 public:
  Spawned(const std::filesystem::path& dir, std::vector<std::string> args) : log_(dir / "server.log") {
    std::string binary = ZT_SERVER_BINARY;
    std::vector<char*> argv{binary.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Spawned() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The port of the first log line that matches `pattern` (with the port as its group).
  int WaitForPort(const std::string& pattern) const {
    const std::regex re(pattern);
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
      std::smatch m;
      const std::string text = Log();
      if (std::regex_search(text, m, re)) return std::stoi(m[1]);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  // Stops it with `sig`; the exit code, or -1.
  int Stop(int sig) {
    kill(pid_, sig);
    int status = 0;
    const pid_t done = waitpid(pid_, &status, 0);
    pid_ = 0;
    return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  std::filesystem::path log_;
  pid_t pid_ = 0;
};

// Runs the binary to its end, output discarded; its exit code.
int RunToEnd(std::vector<std::string> args) {
  std::string binary = ZT_SERVER_BINARY;
  std::vector<char*> argv{binary.data()};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

json PostJson(httplib::Client& c, const std::string& path, const json& body, const std::string& token = {}) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  const auto r = c.Post(path, headers, body.dump(), "application/json");
  return r ? json::parse(r->body, nullptr, false) : json();
}

json GetJson(httplib::Client& c, const std::string& path, const std::string& token) {
  const auto r = c.Get(path, {{"Authorization", "Bearer " + token}});
  return r ? json::parse(r->body, nullptr, false) : json();
}

TEST(BackendProcess, AccountsTitleDataAndStatisticsAcrossOperatorCommands) {
  testing::TempDir dir;
  const std::string data = (dir.path() / "data").string();
  Spawned server(dir.path(), {"backend", "--port", "0", "--data", data});
  const int port = server.WaitForPort(R"(backend: listening on http://127\.0\.0\.1:(\d+))");
  ASSERT_GT(port, 0) << server.Log();
  httplib::Client c("127.0.0.1", port);

  const std::string secret = "Kq8ZpW3mN5xT7vR2";
  const json created = PostJson(c, "/v1/login", {{"custom_id", secret}, {"create", true}});
  ASSERT_EQ(created["created"], true) << created;
  const json again = PostJson(c, "/v1/login", {{"custom_id", secret}, {"create", true}});
  EXPECT_EQ(again["created"], false);
  EXPECT_EQ(again["player_id"], created["player_id"]);
  EXPECT_TRUE(again["last_login"].is_string());
  const std::string token = again["session"];

  EXPECT_EQ(RunToEnd({"backend", "--set-title-data", "EventModeServer7", "true", "--data", data}), 0);
  EXPECT_EQ(GetJson(c, "/v1/title-data", token)["data"], (json{{"EventModeServer7", "true"}}));
  EXPECT_EQ(RunToEnd({"backend", "--set-title-data", "EventModeServer7", "false", "--data", data}), 0);
  EXPECT_EQ(GetJson(c, "/v1/title-data", token)["data"]["EventModeServer7"], "false");

  PostJson(c, "/v1/statistics", {{"statistics", {{{"name", "Season7_Rate_Month"}, {"value", 1610}}}}}, token);
  EXPECT_EQ(GetJson(c, "/v1/statistics", token)["statistics"][0]["value"], 1610);
  EXPECT_EQ(RunToEnd({"backend", "--bump-statistic", "Season7_Rate_Month", "--data", data}), 0);
  EXPECT_TRUE(GetJson(c, "/v1/statistics", token)["statistics"].empty());

  EXPECT_EQ(server.Stop(SIGTERM), 0);
  const std::string log = server.Log();
  EXPECT_NE(log.find("account created player " + created["player_id"].get<std::string>()), std::string::npos) << log;
  EXPECT_EQ(log.find(secret), std::string::npos) << log;
}

TEST(BackendProcess, AllStartsEveryServiceAndStopsOnSigint) {
  testing::TempDir dir;
  Spawned server(dir.path(), {"all", "--rooms-port", "0", "--backend-port", "0", "--reports-port", "0",
                              "--files-port", "0", "--data", (dir.path() / "d").string()});
  const int backend = server.WaitForPort(R"(backend: listening on http://127\.0\.0\.1:(\d+))");
  ASSERT_GT(backend, 0) << server.Log();
  EXPECT_GT(server.WaitForPort(R"(rooms: listening on 127\.0\.0\.1:(\d+))"), 0) << server.Log();
  const int reports = server.WaitForPort(R"(reports: listening on http://127\.0\.0\.1:(\d+))");
  const int files = server.WaitForPort(R"(files: listening on http://127\.0\.0\.1:(\d+))");
  ASSERT_GT(reports, 0) << server.Log();
  ASSERT_GT(files, 0) << server.Log();
  httplib::Client c("127.0.0.1", backend);
  const auto health = c.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  // The files service starts from the example folder in DIR/files.
  httplib::Client f("127.0.0.1", files);
  const auto banList = f.Get("/MRX_config_file/userban.txt");
  ASSERT_TRUE(banList);
  EXPECT_EQ(banList->status, 200);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "d" / "files"));
  EXPECT_EQ(server.Stop(SIGINT), 0) << server.Log();
}

TEST(BackendProcess, CommandLineMistakesExitTwoAndHelpExitsZero) {
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"backend", "--help"}, 0},
      {{"all", "--help"}, 0},
      {{"backend", "--port", "70000"}, 2},
      {{"backend", "--frobnicate", "1"}, 2},
      {{"backend", "--set-title-data", "OnlyKey"}, 2},
      {{"all", "--backend-port", "x"}, 2},
      {{"all", "--colour", "red"}, 2},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(RunToEnd(c.args), c.code) << shown;
  }
}

}  // namespace
}  // namespace zt::test
