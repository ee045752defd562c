/*
 * Turns the backend's command line into options and then either runs one operator command against
 * the data directory or serves until a stop signal arrives. RunBackendCommand is the way in:
 * ParseBackendOptions checks the whole line first, so a bad argument is reported before anything
 * on disk is touched. Operator commands work directly on the files and database under the data
 * directory and return without starting the service. The result is the process's exit code: 0 for
 * success, 2 for arguments that are refused, 1 for work that failed. Refusals found here go to
 * stderr, results to stdout.
 */
#include "server/backend/backend_options.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "backup/mrx_game_data.h"
#include "engine/log.h"
#include "server/backend/backup_clock.h"
#include "server/backend/declared_statistics.h"
#include "server/backend/sqlite_backend_store.h"
#include "server/backend/text_rules.h"
#include "server/http/service_options.h"

namespace zt::server {

// Goes to stderr after a parse error and to stdout for --help. The defaults quoted here are plain
// text, not taken from the limits, so a changed default has to be changed here too.
const char* const kBackendUsage =
    "usage: ziptumble-server backend [--host 127.0.0.1] [--port 8080] [--data DIR]\n"
    "                                [--login-rate N] [--write-rate N] [--account-rate N]\n"
    "                                [--session-hours H]\n"
    "                                [--clock-offset-file FILE]\n"
    "                                [--tls-cert FILE --tls-key FILE] [--trusted-proxy LIST [--proxy-protocol]]\n"
    "                                [--max-connections N] [--max-connections-per-address N]\n"
    "       ziptumble-server backend --set-title-data KEY VALUE [--data DIR]\n"
    "       ziptumble-server backend --bump-statistic NAME [--data DIR]\n"
    "       ziptumble-server backend --set-player-data PLAYER KEY VALUE [--data DIR]\n"
    "       ziptumble-server backend --list-player-data PLAYER [--data DIR]\n"
    "  --data DIR          the backend's database, key and title-data.json (default ./ziptumble-data)\n"
    "  --login-rate N      logins a second from one address (default 20, bursts of 3 seconds' worth)\n"
    "  --write-rate N      writes a second from one address (default 100)\n"
    "  --account-rate N    new accounts a minute from one address (default 30, bursts of 2 minutes' worth)\n"
    "  --session-hours H   how long a session lasts (default 24)\n"
    "  --clock-offset-file FILE  seconds added to the server's clock, read again when FILE changes\n"
    "  --set-title-data    sets one title-data key in DIR/title-data.json; a running server sees it\n"
    "  --bump-statistic    starts a new version of a declared statistic (DIR/statistics.json): older\n"
    "                      values stop counting\n"
    "  --set-player-data   sets one key of a player's data, also one players cannot write\n"
    "                      (\"leaderboard_ban\", \"StopUpdateDeviceAndMrxID\"); it keeps the key's\n"
    "                      permission, Private for a new key\n"
    "  --list-player-data  prints a player's data, one key a line: KEY PERMISSION \"VALUE\"\n";

namespace {

// A refill rate a second and a burst of three seconds' worth: 20 gives {20, 60}. Logins and writes
// share this shape; new accounts are counted by the minute and build their own.
BucketRate PerAddress(unsigned perSecond) {
  return {static_cast<double>(perSecond), 3.0 * perSecond};
}

// Expects setTitleData to be set. The key and value are checked before the directory is created,
// so refused input leaves nothing behind.
int SetTitleData(const BackendOptions& o) {
  const auto& [key, value] = *o.setTitleData;
  if (key.empty() || !IsValidUtf8(key) || !IsValidUtf8(value)) {
    std::fprintf(stderr, "ziptumble-server backend: the key must be non-empty and both must be UTF-8\n");
    return 2;
  }
  // The error_code overload keeps a failure from throwing; whether the command worked is decided
  // by SetKey below.
  std::error_code ec;
  std::filesystem::create_directories(o.data, ec);
  std::string error;
  if (!TitleDataFile::SetKey(BackendService::TitleDataPath(o.data), key, value, error)) {
    std::fprintf(stderr, "ziptumble-server backend: %s\n", error.c_str());
    return 1;
  }
  std::printf("title data %s set in %s\n", key.c_str(), BackendService::TitleDataPath(o.data).c_str());
  return 0;
}

// Expects bumpStatistic to be set. The database is opened last, once the name is known to be
// well-formed and declared, so a mistyped name never reaches it.
int BumpStatistic(const BackendOptions& o, engine::Log& log) {
  if (std::string why = CheckStatisticName(*o.bumpStatistic); !why.empty()) {
    std::fprintf(stderr, "ziptumble-server backend: %s\n", why.c_str());
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(o.data, ec);
  DeclaredStatistics declared(BackendService::StatisticsPath(o.data), log);
  // Seeding comes before the lookup, so that Declared is asked only after the game's own
  // statistics were offered to the file.
  if (!declared.SeedFrom(BackendService::GameStatistics())) return 1;
  if (!declared.Declared(*o.bumpStatistic)) {
    std::fprintf(stderr, "ziptumble-server backend: %s is not declared in %s\n", o.bumpStatistic->c_str(),
                 BackendService::StatisticsPath(o.data).c_str());
    return 2;
  }
  const auto store = SqliteBackendStore::Open(BackendService::DatabaseFile(o.data), log);
  if (!store) return 1;
  const std::optional<int64_t> version = store->BumpStatisticVersion(*o.bumpStatistic);
  if (!version) return 1;
  std::printf("statistic %s is now at version %lld\n", o.bumpStatistic->c_str(), static_cast<long long>(*version));
  return 0;
}

// The store of a data directory that already has one: the operator's commands never start
// an empty database where a path was mistyped.
std::unique_ptr<SqliteBackendStore> ExistingStore(const std::filesystem::path& data, engine::Log& log) {
  const std::filesystem::path file = BackendService::DatabaseFile(data);
  std::error_code ec;
  // With the error_code overload a path that cannot be examined also counts as absent, so it ends
  // in this message instead of an exception.
  if (!std::filesystem::exists(file, ec)) {
    std::fprintf(stderr, "ziptumble-server backend: no backend database %s\n", file.c_str());
    return nullptr;
  }
  return SqliteBackendStore::Open(file, log);
}

// Writes one key while keeping its permission, which is why the player's entries are read before
// the write.
int SetPlayerData(const BackendOptions& o, engine::Log& log) {
  const auto& [player, key, value] = *o.setPlayerData;
  // One branch serves two refusals: when CheckDataKey has no complaint, why is empty and the value
  // must be what failed.
  if (std::string why = CheckDataKey(key); !why.empty() || !IsValidUtf8(value)) {
    std::fprintf(stderr, "ziptumble-server backend: %s\n", why.empty() ? "the value must be UTF-8" : why.c_str());
    return 2;
  }
  const auto store = ExistingStore(o.data, log);
  if (!store) return 1;
  if (!store->FindAccount(player)) {
    std::fprintf(stderr, "ziptumble-server backend: no player %s\n", player.c_str());
    return 1;
  }
  const auto entries = store->ReadUserData(player, false);
  if (!entries) return 1;
  // Stays false when no entry matches, which makes a new key Private.
  bool isPublic = false;
  for (const UserDataEntry& e : *entries)
    if (e.key == key) isPublic = e.isPublic;
  if (store->WriteUserData(player, {{key, value}}, isPublic, SIZE_MAX) != WriteResult::Ok) return 1;
  std::printf("player %s: %s = %s (%s)\n", player.c_str(), key.c_str(), value.c_str(), isPublic ? "Public" : "Private");
  return 0;
}

int ListPlayerData(const BackendOptions& o, engine::Log& log) {
  const auto store = ExistingStore(o.data, log);
  if (!store) return 1;
  const std::string& player = *o.listPlayerData;
  if (!store->FindAccount(player)) {
    std::fprintf(stderr, "ziptumble-server backend: no player %s\n", player.c_str());
    return 1;
  }
  const auto entries = store->ReadUserData(player, false);
  if (!entries) return 1;
  for (const UserDataEntry& e : *entries) {
    // A copy, because the text shown may be replaced while the entry itself is const.
    std::string value = e.value;
    // The server copy of the save carries the login identifier, which logs in by itself.
    std::string why;
    if (e.key == "gamedata_t")
      if (const auto data = backup::ReadGameData(value, why)) value = backup::WithoutLoginId(*data);
    // JSON quoting keeps each entry on one line, as a line break in the value comes out as \n and
    // a quote as \". The replace handler substitutes invalid UTF-8, where the default handler
    // would throw and cut the listing short.
    const std::string shown = nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::printf("%s %s %s\n", e.key.c_str(), e.isPublic ? "Public" : "Private", shown.c_str());
  }
  return 0;
}

}  // namespace

// Returns nothing and fills error at the first bad argument. A repeated option overwrites its
// earlier value, and --help does not end the parsing, so a mistake after it is still reported.
std::optional<BackendOptions> ParseBackendOptions(const std::vector<std::string_view>& args, std::string& error) {
  BackendOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    if (flag == "--help" || flag == "-h") {
      o.help = true;
      continue;
    }
    // Switches stand alone, so they must be taken before the count of values below, which would
    // refuse one in last place.
    if (IsHttpSwitch(flag)) {
      HttpFlag(flag, {}, o.http);
      continue;
    }
    const size_t needed = flag == "--set-player-data" ? 3 : flag == "--set-title-data" ? 2 : 1;
    // The last value sits at i + needed and must be inside args: --set-player-data at index 0
    // needs indexes 1 to 3, so three arguments are too few and four are enough.
    if (i + needed >= args.size()) {
      error = std::string(flag) + " needs " +
              (needed == 3 ? "a player, a key and a value" : needed == 2 ? "a key and a value" : "a value");
      return std::nullopt;
    }
    // From here on i is at the first value; options with more values must move it past the rest
    // themselves.
    const std::string_view value = args[++i];
    const auto bad = [&](const char* what) {
      error = std::string(flag) + " " + std::string(value) + ": " + what;
      return std::nullopt;
    };
    // No result means the flag is not an HTTP one and the chain goes on; an empty string means it
    // was accepted, and other text is the error.
    if (auto http = HttpFlag(flag, value, o.http)) {
      if (!http->empty()) {
        error = *http;
        return std::nullopt;
      }
    } else if (flag == "--host") {
      o.host = std::string(value);
    } else if (flag == "--port") {
      // The range makes the cast to 16 bits below lossless.
      const auto port = ParseDecimal(value, 0, 65535);
      if (!port) return bad("expected a port from 0 to 65535");
      o.port = static_cast<uint16_t>(*port);
    } else if (flag == "--data") {
      if (value.empty()) return bad("expected a directory");
      o.data = std::string(value);
    } else if (flag == "--login-rate") {
      const auto rate = ParseDecimal(value, 1, 1000000);
      if (!rate) return bad("expected logins a second from 1 to 1000000");
      o.limits.loginPerAddress = PerAddress(*rate);
    } else if (flag == "--write-rate") {
      const auto rate = ParseDecimal(value, 1, 1000000);
      if (!rate) return bad("expected writes a second from 1 to 1000000");
      o.limits.writePerAddress = PerAddress(*rate);
    } else if (flag == "--account-rate") {
      const auto rate = ParseDecimal(value, 1, 1000000);
      if (!rate) return bad("expected new accounts a minute from 1 to 1000000");
      // Given by the minute but stored by the second: 30 becomes a rate of 0.5 with a burst of 60.
      o.limits.accountsPerAddress = {*rate / 60.0, 2.0 * *rate};
    } else if (flag == "--session-hours") {
      const auto hours = ParseDecimal(value, 1, 24 * 365);
      if (!hours) return bad("expected hours from 1 to 8760");
      o.limits.sessionSeconds = static_cast<int64_t>(*hours) * 3600;
    } else if (flag == "--clock-offset-file") {
      if (value.empty()) return bad("expected a file");
      o.clockOffsetFile = std::string(value);
    } else if (flag == "--set-title-data") {
      // The view in value refers to the argument's text, not to i, so it does not matter which of
      // the two strings is built first.
      o.setTitleData.emplace(std::string(value), std::string(args[++i]));
    } else if (flag == "--bump-statistic") {
      o.bumpStatistic = std::string(value);
    } else if (flag == "--set-player-data") {
      // With i at the player, the key and value are the next two arguments; i then moves onto the
      // value, and the loop's own step leaves it.
      o.setPlayerData = BackendOptions::PlayerData{std::string(value), std::string(args[i + 1]), std::string(args[i + 2])};
      i += 2;
    } else if (flag == "--list-player-data") {
      o.listPlayerData = std::string(value);
    } else {
      error = "unknown option " + std::string(flag);
      return std::nullopt;
    }
  }
  // Checked after the loop, when all flags have been read, so their order on the command line does
  // not matter.
  if (std::string why = CheckHttpOptions(o.http); !why.empty()) {
    error = why;
    return std::nullopt;
  }
  // Each option counts once however often it is given, so only two different commands bring the
  // sum above 1.
  if (int{o.setTitleData.has_value()} + o.bumpStatistic.has_value() + o.setPlayerData.has_value() +
          o.listPlayerData.has_value() > 1) {
    error = "--set-title-data, --bump-statistic, --set-player-data and --list-player-data go one at a time";
    return std::nullopt;
  }
  return o;
}

int RunBackendCommand(const std::vector<std::string_view>& args, engine::Log& log) {
  std::string error;
  const std::optional<BackendOptions> parsed = ParseBackendOptions(args, error);
  if (!parsed) {
    std::fprintf(stderr, "ziptumble-server backend: %s\n%s", error.c_str(), kBackendUsage);
    return 2;
  }
  const BackendOptions& o = *parsed;
  if (o.help) {
    std::fputs(kBackendUsage, stdout);
    std::fputs(kHttpUsage, stdout);
    return 0;
  }
  if (o.setTitleData) return SetTitleData(o);
  if (o.bumpStatistic) return BumpStatistic(o, log);
  if (o.setPlayerData) return SetPlayerData(o, log);
  if (o.listPlayerData) return ListPlayerData(o, log);
  // Comes before the service is opened and started, since new threads inherit the signal mask of
  // the thread that creates them.
  BlockStopSignals();
  // Filled by position, so the values must follow the order of BackendConfig's members; the empty
  // braces leave two at their defaults.
  BackendConfig config{o.data, o.limits, {}, {}, o.http};
  if (!o.clockOffsetFile.empty()) config.clock = OffsetFileClock(o.clockOffsetFile, log);
  const auto service = BackendService::Open(log, std::move(config));
  if (!service || !service->Start(o.host, o.port)) return 1;
  WaitForStopSignal(log, "backend");
  service->Stop();
  return 0;
}

}  // namespace zt::server
