// A built executable run by an end-to-end test: its stdout and stderr go to files of its own
// (tests run in parallel), extra environment variables are added to the test's, and the
// process is killed and reaped when the object goes, on every exit path of the test.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zt::e2e {

// A UDP port on loopback that was free a moment ago.
inline uint16_t FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  close(fd);
  return ok ? ntohs(addr.sin_port) : 0;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ChildProcess {
 public:
  // `outputs` is the directory for NAME.out and NAME.err; `env` entries are "KEY=VALUE".
  ChildProcess(std::string binary, std::vector<std::string> args, const std::filesystem::path& outputs,
               const std::string& name, const std::vector<std::string>& env = {})
      : outPath_(outputs / (name + ".out")), errPath_(outputs / (name + ".err")) {
    std::vector<char*> argv;
    argv.push_back(binary.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(env);
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    spawned_ = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (!spawned_ || exitCode_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  bool spawned() const { return spawned_; }
  // The exit code once it has exited (-1 for a death by signal); nothing while it runs.
  std::optional<int> Poll() {
    if (!spawned_ || exitCode_) return exitCode_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode_;
  }
  std::optional<int> Wait(std::chrono::steady_clock::time_point deadline) {
    while (!Poll() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Poll();
  }
  pid_t pid() const { return pid_; }
  void Signal(int sig) {
    if (spawned_ && !exitCode_) kill(pid_, sig);
  }
  std::string Stdout() const { return ReadWholeFile(outPath_); }
  std::string Stderr() const { return ReadWholeFile(errPath_); }
  // Waits until stderr holds `text`; false when the deadline came first or the process ended.
  bool WaitForStderr(const std::string& text, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      if (Stderr().find(text) != std::string::npos) return true;
      if (Poll() || std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  std::filesystem::path outPath_, errPath_;
  pid_t pid_ = 0;
  bool spawned_ = false;
  std::optional<int> exitCode_;
};

}  // namespace zt::e2e
