// An honest player's login against a real `ziptumble-server backend` while others misbehave:
// quiet, during SLOW connections that trickle their heads and bodies a byte a second, and
// during a flood of backup publishes (each hashes a password with 64 MiB). Each login is a
// fresh connection, as the game makes them; latencies are the client's.
//   http_abuse_bench [--server PATH] [--slow N] [--flood N] [--logins N] [--seconds S] [--old]
// --old leaves out the options an older server does not know, to measure it beside.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Settings {
  std::string server = ZT_SERVER_BINARY;
  unsigned slow = 2000;
  unsigned flood = 32;
  unsigned logins = 300;
  bool old = false;
};

struct Server {
  pid_t pid = 0;
  uint16_t port = 0;
};

uint16_t FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

Server StartServer(const Settings& s, const std::filesystem::path& data) {
  Server server;
  server.port = FreePort();
  std::vector<std::string> args = {s.server, "backend", "--port", std::to_string(server.port), "--data", data.string(),
                                   "--login-rate", "1000000", "--write-rate", "1000000", "--account-rate", "1000000"};
  if (!s.old) args.insert(args.end(), {"--max-connections", "20000", "--max-connections-per-address", "20000"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (data / "server.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (posix_spawn(&server.pid, s.server.c_str(), &actions, nullptr, argv.data(), environ) != 0) server.pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  httplib::Client probe("127.0.0.1", server.port);
  for (int i = 0; i < 500 && server.pid; ++i) {
    if (const auto r = probe.Get("/health"); r && r->status == 200) return server;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::fprintf(stderr, "http_abuse_bench: the server did not start (see %s)\n", (data / "server.err").c_str());
  std::exit(1);
}

std::string NewSession(uint16_t port, const std::string& id) {
  httplib::Client c("127.0.0.1", port);
  const auto r = c.Post("/v1/login", json{{"custom_id", id}, {"create", true}}.dump(), "application/json");
  if (!r || r->status != 200) return {};
  return json::parse(r->body)["session"].get<std::string>();
}

struct Latencies {
  std::vector<double> ms;
  unsigned failures = 0;
};

// `count` logins of distinct existing accounts, one fresh connection each.
Latencies MeasureLogins(uint16_t port, const std::vector<std::string>& ids) {
  Latencies out;
  for (const std::string& id : ids) {
    httplib::Client c("127.0.0.1", port);
    c.set_keep_alive(false);
    c.set_read_timeout(30, 0);
    const auto began = Clock::now();
    const auto r = c.Post("/v1/login", json{{"custom_id", id}}.dump(), "application/json");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    if (!r || r->status != 200) ++out.failures;
    out.ms.push_back(ms);
  }
  std::sort(out.ms.begin(), out.ms.end());
  return out;
}

double At(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
}

void Print(const char* phase, const Latencies& l, const std::string& note) {
  std::printf("| %s | %zu | %u | %.2f ms | %.2f ms | %.2f ms | %s |\n", phase, l.ms.size(), l.failures, At(l.ms, 0.5),
              At(l.ms, 0.99), l.ms.empty() ? 0.0 : l.ms.back(), note.c_str());
  std::fflush(stdout);
}

long ResidentMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--old") {
      s.old = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "usage: http_abuse_bench [--server PATH] [--slow N] [--flood N] [--logins N] [--old]\n");
      return 2;
    }
    const std::string value = argv[++i];
    if (flag == "--server") s.server = value;
    else if (flag == "--slow") s.slow = static_cast<unsigned>(std::stoul(value));
    else if (flag == "--flood") s.flood = static_cast<unsigned>(std::stoul(value));
    else if (flag == "--logins") s.logins = static_cast<unsigned>(std::stoul(value));
  }
  signal(SIGPIPE, SIG_IGN);
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("zt-http-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(data);
  const Server server = StartServer(s, data);
  std::vector<std::string> ids;
  for (unsigned i = 0; i < s.logins; ++i) {
    ids.push_back("bench-honest-" + std::to_string(i));
    NewSession(server.port, ids.back());
  }
  std::printf("| phase | logins | failed | p50 | p99 | max | meanwhile |\n|---|---:|---:|---:|---:|---:|---|\n");
  Print("quiet", MeasureLogins(server.port, ids), "");

  {
    // Slow clients: half inside the head, half inside a declared body, a byte a second each.
    std::vector<int> fds;
    for (unsigned i = 0; i < s.slow; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(server.port);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        continue;
      }
      const std::string start = i % 2 ? "POST /v1/login HTTP/1.1\r\nHost: b\r\nContent-Length: 5000\r\n\r\n{"
                                      : "GET /health HTTP/1.1\r\nX-Slow: ";
      send(fd, start.data(), start.size(), MSG_NOSIGNAL);
      fds.push_back(fd);
    }
    std::atomic<bool> stop{false};
    std::atomic<unsigned> open{0};
    std::thread trickle([&] {
      while (!stop) {
        unsigned alive = 0;
        for (int fd : fds) alive += send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1 ? 1 : 0;
        open = alive;
        for (int t = 0; t < 10 && !stop; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Latencies l = MeasureLogins(server.port, ids);
    Print("slow clients", l, std::to_string(fds.size()) + " slow connections, " + std::to_string(open.load()) + " still open");
    stop = true;
    trickle.join();
    for (int fd : fds) close(fd);
  }

  {
    // Backup publishes from `flood` accounts as fast as the server takes them.
    std::vector<std::string> sessions;
    for (unsigned i = 0; i < s.flood; ++i) sessions.push_back(NewSession(server.port, "bench-flood-" + std::to_string(i)));
    std::atomic<bool> stop{false};
    std::mutex countMutex;
    std::map<int, unsigned> outcomes;
    std::vector<std::thread> flooders;
    for (unsigned i = 0; i < s.flood; ++i) {
      flooders.emplace_back([&, i] {
        httplib::Client c("127.0.0.1", server.port);
        c.set_read_timeout(60, 0);
        const httplib::Headers auth{{"Authorization", "Bearer " + sessions[i]}};
        const std::string body =
            json{{"payload", json{{"coinCount", 1}, {"playfabLoginID", "FloodId" + std::to_string(i)},
                                  {"hikitsugiRandomString", "M" + std::to_string(i)}}
                                 .dump()},
                 {"password", "abc123"}}
                .dump();
        while (!stop) {
          const auto r = c.Post("/v1/backup", auth, body, "application/json");
          std::lock_guard lock(countMutex);
          ++outcomes[r ? r->status : 0];
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const Latencies l = MeasureLogins(server.port, ids);
    stop = true;
    for (std::thread& t : flooders) t.join();
    std::string note = std::to_string(s.flood) + " publishers:";
    for (const auto& [status, n] : outcomes) note += " " + std::to_string(n) + "×" + std::to_string(status);
    note += "; peak resident " + std::to_string(ResidentMb(server.pid)) + " MB";
    Print("backup flood", l, note);
  }

  kill(server.pid, SIGTERM);
  waitpid(server.pid, nullptr, 0);
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return 0;
}
