// Leaderboards at a million players: the backend's data directory is filled with a million
// accounts and ratings straight through SQLite, then a real backend service (in process, on
// loopback) rebuilds its boards at start and answers around-the-player and top pages over
// HTTP from keep-alive clients; the bare index is timed beside it. Prints p50/p99.
//   leaderboard_bench [--players N] [--requests N]
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "server/backend/backend_service.h"
#include "server/backend/leaderboard_index.h"
#include "server/backend/sqlite_backend_store.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kStatistic = "Season7_Rate_All";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes its samples by value, so sorting leaves the caller's order alone. The index is q * n
// rounded down and capped at the last element: for 5000 samples p50 is index 2500 and p99 is index
// 4950.
void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
  std::printf("%-34s n=%zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", what, ms.size(), at(0.5), at(0.99), ms.back());
}

// Sixteen upper-case hex digits, padded with zeros, plus the terminator make 17 characters.
// 0x1000000000 + 10 becomes "000000100000000A".
std::string PlayerId(uint64_t n) {
  char id[17];
  std::snprintf(id, sizeof id, "%016llX", static_cast<unsigned long long>(n));
  return id;
}

// A million rows in one transaction: what the service finds on disk after a long season.
bool Fill(const std::filesystem::path& db, unsigned players, std::mt19937& rng) {
  // Inserts only, creating no tables, so the schema must already exist in the file.
  sqlite3* h = nullptr;
  if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) return false;
  // One transaction spares a commit for each row, and with synchronous off SQLite does not wait
  // for the disk. A crash could damage the file, which matters little for data made anew on each
  // run.
  sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* account = nullptr;
  sqlite3_stmt* stat = nullptr;
  sqlite3_prepare_v2(h, "INSERT INTO accounts (player_id, custom_id_hash, created, display_name, avatar_url) "
                        "VALUES (?, ?, 0, ?, ?)", -1, &account, nullptr);
  sqlite3_prepare_v2(h, "INSERT INTO statistics (player_id, name, version, value, updated) VALUES (?, ?, 0, ?, ?)",
                     -1, &stat, nullptr);
  std::normal_distribution<double> rating(1500, 120);
  // A statement that failed to prepare is left null, so this also catches a missing table or
  // column.
  bool ok = account && stat;
  for (unsigned i = 0; ok && i < players; ++i) {
    const std::string id = PlayerId(0x1000000000ull + i);
    const std::string hash = "bench-" + id;
    const std::string name = "Player " + std::to_string(i);
    const std::string avatar = std::to_string(i % 40);
    // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on strings that
    // end with this pass of the loop. The statistic's name is a constant that outlives the
    // statement and can be bound as static.
    sqlite3_bind_text(account, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(account, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(account, 3, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(account, 4, avatar.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(account) == SQLITE_DONE;
    // A statement must be reset before it can be bound and stepped again.
    sqlite3_reset(account);
    sqlite3_bind_text(stat, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stat, 2, kStatistic, -1, SQLITE_STATIC);
    sqlite3_bind_int(stat, 3, static_cast<int>(rating(rng)));
    // Update times run from 0 to 86399 and then repeat, so many players share one.
    sqlite3_bind_int(stat, 4, static_cast<int>(i % 86400));
    ok = ok && sqlite3_step(stat) == SQLITE_DONE;
    sqlite3_reset(stat);
  }
  // Finalized before the close, since sqlite3_close refuses a connection that still has
  // statements. After a failed insert the COMMIT is skipped, and closing rolls the open
  // transaction back.
  sqlite3_finalize(account);
  sqlite3_finalize(stat);
  ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(h);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned players = 1000000, requests = 5000;
  // Flags are read in pairs: an unknown flag is passed over with its value, and a last flag
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--players")) players = static_cast<unsigned>(std::stoul(argv[i + 1]));
    if (!std::strcmp(argv[i], "--requests")) requests = static_cast<unsigned>(std::stoul(argv[i + 1]));
  }
  if (argc > 1 && !std::strcmp(argv[1], "--help")) {
    std::puts("leaderboard_bench [--players N] [--requests N]");
    return 0;
  }
  // The fixed seed makes each run with the same arguments draw the same sequence of ratings.
  std::mt19937 rng(7);
  // The process id keeps runs at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zt-leaderboard-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  zt::engine::Log log;
  log.SetSink({});
  {
    // Opened only to have the database and its tables in place, then dropped at the end of the
    // block before Fill opens its own connection.
    auto store = zt::server::SqliteBackendStore::Open(zt::server::BackendService::DatabaseFile(dir), log);
    if (!store) return 1;
  }
  Clock::time_point t0 = Clock::now();
  if (!Fill(zt::server::BackendService::DatabaseFile(dir), players, rng)) {
    std::fprintf(stderr, "could not fill the database\n");
    return 1;
  }
  std::printf("filled %u players in %.1f s\n", players, Ms(Clock::now() - t0) / 1000);

  // The bare index, as the service builds it.
  {
    // Uses the ids and rating distribution of the database, though not the same ratings, since rng
    // has moved on. The block frees this index before the service builds its boards, so the two
    // are not in memory together.
    zt::server::LeaderboardIndex index;
    std::normal_distribution<double> rating(1500, 120);
    t0 = Clock::now();
    for (unsigned i = 0; i < players; ++i)
      index.Set(kStatistic, 0, PlayerId(0x1000000000ull + i), static_cast<int>(rating(rng)), i % 86400);
    std::printf("index of %u built in %.0f ms\n", players, Ms(Clock::now() - t0));
    std::vector<double> around, update;
    std::uniform_int_distribution<unsigned> who(0, players - 1);
    // Ten times the HTTP count, so 50000 rounds by default, each timing one lookup and one update.
    for (unsigned r = 0; r < requests * 10; ++r) {
      const std::string id = PlayerId(0x1000000000ull + who(rng));
      Clock::time_point a = Clock::now();
      const auto rows = index.Around(kStatistic, 0, id, 13);
      around.push_back(Ms(Clock::now() - a));
      // A shorter answer would make the timing mean something else, so it ends the run. The board
      // therefore needs at least 13 players.
      if (rows.size() != 13) return 1;
      a = Clock::now();
      // Times from 90000 up are later than any used in the build, which end at 86399, and grow
      // with each round.
      index.Set(kStatistic, 0, id, static_cast<int>(rating(rng)), 90000 + r);
      update.push_back(Ms(Clock::now() - a));
    }
    Report("index: around the player (13)", around);
    Report("index: a new rating", update);
  }

  zt::server::BackendConfig config;
  config.dataDir = dir;
  // The requests below all come from one account and one address, so the write limits are raised
  // far beyond what the loop can reach.
  config.limits.writePerAccount = {1e9, 1e9};
  config.limits.writePerAddress = {1e9, 1e9};
  t0 = Clock::now();
  // Opened only after the fill has been committed, because the boards are built from the rows
  // found at that time.
  const auto service = zt::server::BackendService::Open(log, config);
  if (!service || !service->Start("127.0.0.1", 0)) return 1;
  std::printf("service opened (boards rebuilt from the store) in %.1f s\n", Ms(Clock::now() - t0) / 1000);

  httplib::Client client("127.0.0.1", service->port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);  // otherwise each POST body waits for a delayed ACK
  const auto login = client.Post("/v1/login", R"({"custom_id":"leaderboard-bench-player","create":true})", "application/json");
  if (!login || login->status != 200) return 1;
  const std::string token = nlohmann::json::parse(login->body)["session"];
  const httplib::Headers auth{{"Authorization", "Bearer " + token}};
  std::vector<double> around, top, write;
  // Both ends are included: 1200 to 1800 is 2.5 standard deviations either side of the filled mean
  // of 1500, so the player jumps across most of the board.
  std::uniform_int_distribution<int> rating(1200, 1800);
  for (unsigned r = 0; r < requests; ++r) {
    const std::string body = R"({"statistics":[{"name":"Season7_Rate_All","value":)" + std::to_string(rating(rng)) + "}]}";
    Clock::time_point a = Clock::now();
    // The write comes before the read because the account is new: its first post gives it the
    // rating that the around-the-player page is centred on.
    const auto w = client.Post("/v1/statistics", auth, body, "application/json");
    write.push_back(Ms(Clock::now() - a));
    a = Clock::now();
    const auto got = client.Get("/v1/leaderboard/around?statistic=Season7_Rate_All&max=13", auth);
    around.push_back(Ms(Clock::now() - a));
    // Checked after both timings, so the checks are in neither sample. One failure ends the run,
    // and the reports cover successful requests only.
    if (!w || w->status != 200 || !got || got->status != 200) {
      std::fprintf(stderr, "request failed\n");
      return 1;
    }
    // The larger page is fetched on every tenth round, which gives 500 samples for the default
    // 5000 requests.
    if (r % 10 == 0) {
      a = Clock::now();
      const auto page = client.Get("/v1/leaderboard?statistic=Season7_Rate_All&start=0&max=100", auth);
      top.push_back(Ms(Clock::now() - a));
      if (!page || page->status != 200) return 1;
    }
  }
  Report("HTTP: around the player (13 rows)", around);
  Report("HTTP: top 100", top);
  Report("HTTP: statistics write", write);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
