// The game backend under load: logins (new accounts, then re-logins) and user-data writes
// from several keep-alive clients against a real `ziptumble-server backend` process, with
// p50/p99 latency and throughput per core of server CPU time (from /proc).
//   backend_bench [--clients N] [--logins N] [--writes N] [--server PATH]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The defaults of a run without flags. The server path comes from a macro that the build must
// define.
struct Settings {
  unsigned clients = 8;
  unsigned logins = 20000;
  unsigned writes = 20000;
  std::string server = ZT_SERVER_BINARY;
};

// CPU seconds (user + system) the process has used so far.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The process name stands in parentheses and may itself hold spaces or parentheses, so fields
  // are counted from the last ')'. An unreadable stat file, as for a process that is gone, gives
  // empty text and a result of 0.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  // Eleven fields, numbers 3 to 13 of the stat line, lie between the name and utime, which is
  // number 14.
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double utime = 0, stime = 0;
  fields >> utime >> stime;
  // Both values are in clock ticks: at 100 ticks per second, 250 ticks are 2.5 s.
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The measurements of one Run. latenciesMs also holds the times of failed requests, so its size is
// the number of requests made, not of successes.
struct Phase {
  const char* name;
  std::vector<double> latenciesMs;
  unsigned failures = 0;
  double wallSeconds = 0;
  double serverCpuSeconds = 0;
};

// Sorts the phase's samples in place, then reads percentiles by rank, rounding down: of 20000
// samples p99 is index 19799, since 0.99 * 19999 = 19799.01. The per-core rate divides by CPU time
// instead of wall time, so 20000 requests that cost 4 CPU seconds give 5000 /s however many cores
// shared them.
void Report(Phase& p) {
  std::sort(p.latenciesMs.begin(), p.latenciesMs.end());
  const auto at = [&](double q) {
    return p.latenciesMs.empty() ? 0.0 : p.latenciesMs[static_cast<size_t>(q * (p.latenciesMs.size() - 1))];
  };
  const double n = static_cast<double>(p.latenciesMs.size());
  std::printf("%-10s %7.0f requests  %8.0f /s  %8.0f /s per server core  p50 %.2f ms  p99 %.2f ms  failures %u\n",
              p.name, n, n / p.wallSeconds, p.serverCpuSeconds > 0 ? n / p.serverCpuSeconds : 0.0, at(0.5), at(0.99),
              p.failures);
}

// Runs `count` requests spread over the clients; `request(client, i)` is true on success.
template <class Request>
Phase Run(const char* name, unsigned clients, unsigned count, pid_t server, Request request) {
  Phase phase{name, {}, 0, 0, 0};
  // One vector per client, so threads record their samples without a lock; they are merged after
  // the join.
  std::vector<std::vector<double>> latencies(clients);
  std::atomic<unsigned> next{0};
  std::atomic<unsigned> failures{0};
  const double cpuBefore = CpuSeconds(server);
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (unsigned c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      // Taking the next index from a shared counter gives each request to exactly one thread and
      // lets a fast client do more of them. Each thread stops at its first index past the end.
      for (unsigned i; (i = next++) < count;) {
        const auto t0 = Clock::now();
        if (!request(c, i)) ++failures;
        latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    });
  }
  for (auto& t : threads) t.join();
  phase.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Read after the join, so the difference covers the whole phase, including any background work
  // of the server in that time.
  phase.serverCpuSeconds = CpuSeconds(server) - cpuBefore;
  phase.failures = failures;
  for (auto& l : latencies) phase.latenciesMs.insert(phase.latenciesMs.end(), l.begin(), l.end());
  return phase;
}

bool ParseArgs(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // A flag without a value ends parsing like --help does: main prints the usage and exits with
    // 2.
    if (flag == "--help" || i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (flag == "--server") {
      s.server = value;
      continue;
    }
    const unsigned long n = std::strtoul(value.c_str(), nullptr, 10);
    // strtoul gives 0 for text without a leading number, so such values are refused here together
    // with a real 0. That also keeps the session list from being empty, which the modulo in the
    // write phase relies on.
    if (n == 0 || n > 10'000'000) return false;
    if (flag == "--clients") s.clients = static_cast<unsigned>(std::min(n, 256ul));
    else if (flag == "--logins") s.logins = static_cast<unsigned>(n);
    else if (flag == "--writes") s.writes = static_cast<unsigned>(n);
    else return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  if (!ParseArgs(argc, argv, s)) {
    std::fputs("usage: backend_bench [--clients N] [--logins N] [--writes N] [--server PATH]\n", stderr);
    return 2;
  }
  char dirPattern[] = "/tmp/zt-backend-bench-XXXXXX";
  if (!mkdtemp(dirPattern)) return 1;
  const std::filesystem::path dir = dirPattern;
  const std::string log = (dir / "server.log").string();
  std::vector<std::string> args = {s.server, "backend", "--port", "0", "--data", (dir / "data").string(),
                                   "--login-rate", "1000000", "--write-rate", "1000000",
                                   "--account-rate", "1000000"};
  std::vector<char*> argvServer;
  for (auto& a : args) argvServer.push_back(a.data());
  argvServer.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t server = 0;
  if (posix_spawn(&server, s.server.c_str(), &actions, nullptr, argvServer.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", s.server.c_str());
    return 1;
  }
  posix_spawn_file_actions_destroy(&actions);
  int port = 0;
  const std::regex listening(R"(backend: listening on http://127\.0\.0\.1:(\d+))");
  for (int i = 0; i < 500 && port == 0; ++i) {
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    if (std::regex_search(text, m, listening)) port = std::stoi(m[1]);
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (port == 0) {
    std::fprintf(stderr, "the server did not start; see %s\n", log.c_str());
    kill(server, SIGKILL);
    return 1;
  }

  std::vector<std::unique_ptr<httplib::Client>> clients;
  for (unsigned c = 0; c < s.clients; ++c) {
    clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
    clients.back()->set_keep_alive(true);
    clients.back()->set_tcp_nodelay(true);
  }
  std::vector<std::string> sessions(s.logins);
  const auto login = [&](unsigned c, unsigned i) {
    const json body{{"custom_id", "bench-" + std::to_string(i)}, {"create", true}};
    const auto r = clients[c]->Post("/v1/login", body.dump(), "application/json");
    if (!r || r->status != 200) return false;
    sessions[i] = json::parse(r->body, nullptr, false).value("session", "");
    return true;
  };
  Phase created = Run("create", s.clients, s.logins, server, login);
  created.name = "create";
  Phase relogin = Run("login", s.clients, s.logins, server, login);
  Phase writes = Run("user-data", s.clients, s.writes, server, [&](unsigned c, unsigned i) {
    const json body{{"data", {{"rate_Season7", std::to_string(1500 + i % 300)}, {"totalwin_Season7", std::to_string(i)}}},
                    {"permission", "Public"}};
    const httplib::Headers headers{{"Authorization", "Bearer " + sessions[i % sessions.size()]}};
    const auto r = clients[c]->Post("/v1/user-data", headers, body.dump(), "application/json");
    return r && r->status == 200;
  });
  std::printf("backend on 127.0.0.1:%d, %u clients, %u hardware threads\n", port, s.clients,
              std::thread::hardware_concurrency());
  Report(created);
  Report(relogin);
  Report(writes);

  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
