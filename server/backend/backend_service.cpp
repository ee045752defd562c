/*
 * Serves accounts, player data, statistics and leaderboards as JSON over HTTP. Open prepares the
 * service: it matches the database with its key, fills the in-memory leaderboards from the store
 * and readies backups and statistics; Start then registers the routes and starts the HTTP layer. A
 * handler in Routes typically checks the session, spends rate allowance, validates the input,
 * calls the store and returns a Reply, which Send turns into the response. The store holds the
 * lasting state, so a statistic is written there first and put on its leaderboard afterwards.
 */
#include "server/backend/backend_service.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "backup/mrx_game_data.h"
#include "server/backend/backup_routes.h"
#include "server/backend/backup_sqlite_store.h"
#include "server/backend/sqlite_backend_store.h"
#include "server/backend/text_rules.h"

namespace zt::server {

namespace {

using nlohmann::json;

constexpr double kPruneEverySeconds = 3600;
// Identifiers are 64 random bits, so a clash is rare; the bound keeps a login from looping if the
// store goes on reporting one.
constexpr int kPlayerIdAttempts = 4;

// What a handler decides, kept apart from the HTTP response. A `retryAfter` of 0 means that no
// Retry-After header is sent.
struct Reply {
  int status = 200;
  json body;
  int retryAfter = 0;
};

// `code` is for programs to test and `message` is for people to read.
Reply Error(int status, const char* code, std::string message) {
  return {status, json{{"error", code}, {"message", std::move(message)}}, 0};
}

Reply BadRequest(std::string message) { return Error(400, "bad_request", std::move(message)); }
// Shared by the store failures in the handlers: a 503 tells the client that its request was not at
// fault, and the cause is not sent.
Reply StoreError() { return Error(503, "store_unavailable", "the store could not complete the request"); }

void Send(HttpResponse& res, const Reply& r) {
  res.status = r.status;
  if (r.retryAfter > 0) res.SetHeader("Retry-After", std::to_string(r.retryAfter));
  // Text that came from a client is valid UTF-8 (the parser checks it); replace keeps any
  // stray byte from turning an answer into an exception.
  res.SetContent(r.body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

// The answers the HTTP layer gives on its own (unknown route, oversized body or head,
// broken request, a queue that is full, a handler that failed).
std::pair<const char*, const char*> DefaultError(int status) {
  // A status without a case of its own falls to the two lines after the switch: 502 becomes
  // "internal" and 400 becomes "bad_request".
  switch (status) {
    case 404: return {"not_found", "no such route"};
    case 405: return {"method_not_allowed", "method not allowed here"};
    case 413: return {"too_large", "the request body is too large"};
    case 414: return {"too_large", "the request line is too long"};
    case 431: return {"too_large", "the request headers are too large"};
    case 503: return {"busy", "the server is busy; retry later"};
    default: break;
  }
  if (status >= 500) return {"internal", "the server could not answer"};
  return {"bad_request", "the request is malformed"};
}

// Takes Unix seconds and gives UTC: 0 becomes 1970-01-01T00:00:00Z. gmtime_r fills a local struct,
// where gmtime would share one buffer between threads.
std::string IsoTime(int64_t unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The JSON object of a request body, or the answer that refuses it.
std::optional<Reply> ParseObject(const HttpRequest& req, json& out) {
  // The last argument turns exceptions off: broken JSON comes back as a discarded value, which the
  // next line tests.
  out = json::parse(req.body, nullptr, false);
  if (out.is_discarded()) return Error(400, "bad_json", "the body is not valid JSON");
  if (!out.is_object()) return Error(400, "bad_json", "the body is not a JSON object");
  return std::nullopt;
}

// A member that must be a string; none and `refusal` when it is missing or not a string.
const std::string* StringMember(const json& body, const char* name, std::optional<Reply>& refusal) {
  // The pointer returned points into `body`, so it is good just as long as the caller keeps `body`
  // alive and unchanged.
  const auto it = body.find(name);
  if (it == body.end() || !it->is_string()) {
    refusal = BadRequest(std::string("\"") + name + "\" must be a string");
    return nullptr;
  }
  return it->get_ptr<const std::string*>();
}

// Matches the form NewPlayerId makes, 16 upper-case hex digits, so lower-case text is refused
// without asking the store.
bool IsPlayerId(const std::string& id) {
  if (id.size() != 16) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// A whole decimal number in [low, high] from a query parameter, `fallback` when it is absent.
std::optional<int64_t> IntParam(const HttpRequest& req, const char* name, int64_t fallback, int64_t low,
                                int64_t high) {
  // An absent parameter is not an error and gives `fallback` as it stands. None is kept for text
  // that is present but unusable, which callers turn into a 400.
  if (!req.HasParam(name)) return fallback;
  const std::string text = req.Param(name);
  // Twelve digits keep v below 10^12, far from overflowing 64 bits, so the range can be tested
  // after the loop. A sign is not a digit, so "-5" is refused, while "007" reads as 7.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return std::nullopt;
  return v;
}

// The server copy of a save ("gamedata_t") is kept without its login identifier: that alone
// logs in to the account, and the copy is for support, which needs none.
std::string ServerCopyWithoutLoginId(const std::string& key, std::string value) {
  // Other keys pass through untouched. For this one, a save that can be read and has a login
  // identifier is written out again without it; other text is returned as it came.
  if (key != "gamedata_t") return value;
  std::string why;
  if (const auto data = backup::ReadGameData(value, why); data && !data->playfabLoginID.empty())
    return backup::WithoutLoginId(*data);
  return value;
}

json DataObject(const std::vector<UserDataEntry>& entries) {
  // Starts as an object so that a player without entries gets {} and not null.
  json data = json::object();
  for (const UserDataEntry& e : entries)
    data[e.key] = json{{"value", e.value}, {"permission", e.isPublic ? "Public" : "Private"}};
  return data;
}

}  // namespace

// The handlers, with access to the service's parts.
struct BackendService::Routes {
  // The route handlers reach the service through this reference, so the service must outlive them.
  BackendService& s;

  double Now() const { return s.config_.clock(); }
  // Drops the fraction: 1700.9 becomes 1700. The rate limits use the undivided Now(), while stored
  // times are whole seconds.
  int64_t NowSeconds() const { return static_cast<int64_t>(Now()); }

  // None means that the request may go on. Otherwise Take's result is the wait in seconds: 30
  // gives a 429 with "Retry-After: 30". `what` is put into the message.
  std::optional<Reply> Limit(TokenBuckets& buckets, const std::string& key, const char* what) {
    const int wait = buckets.Take(key, Now());
    if (wait == 0) return std::nullopt;
    Reply r = Error(429, "rate_limited", std::string("too many ") + what + "; retry later");
    r.retryAfter = wait;
    return r;
  }

  // The player of the request's session, or the 401 that refuses it.
  std::optional<Reply> Authenticate(const HttpRequest& req, std::string& playerId,
                                    std::optional<std::string>* tokenHash = nullptr) {
    const std::string header = req.Header("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    // The `<=` also refuses a header that has the scheme but no token. The comparison is exact, so
    // "bearer " in lower case does not match.
    if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0)
      return Error(401, "unauthorized", "a session token is needed (Authorization: Bearer)");
    // The store knows sessions by hash, so the token is hashed before the lookup. A malformed
    // token has no hash and is refused without a query.
    const std::optional<std::string> hash = BackendSecrets::HashToken(std::string_view(header).substr(kBearer.size()));
    if (!hash) return Error(401, "unauthorized", "the session token is not valid");
    const std::optional<std::string> player = s.store_->SessionPlayer(*hash, NowSeconds());
    if (!player) return Error(401, "unauthorized", "the session is unknown or has expired");
    playerId = *player;
    // Logout asks for the hash, so that it can delete this session without reading the header
    // again.
    if (tokenHash) *tokenHash = hash;
    return std::nullopt;
  }

  // Authentication, then the write limits of address and account: a request without a
  // valid session spends nothing, so one player behind a shared address cannot use up the
  // others' writes with bad tokens.
  std::optional<Reply> AuthenticateWrite(const HttpRequest& req, std::string& playerId) {
    if (auto r = Authenticate(req, playerId)) return r;
    // The address is charged first, and its allowance stays spent when the account's limit then
    // refuses the request.
    if (auto r = Limit(s.writeByAddress_, req.remoteAddr, "writes from this address")) return r;
    return Limit(s.writeByAccount_, playerId, "writes for this account");
  }

  // Runs as part of a login, at most once an hour by the service's clock. A failed prune is
  // ignored, so it does not stop the login that set it off.
  void PruneSessionsNow() {
    const double now = Now();
    double due = s.nextPrune_.load();
    // With logins running in parallel, one thread wins the exchange and does the work, and the
    // others see a changed value and return. A prune at 7200 sets the next one for 10800.
    if (now < due || !s.nextPrune_.compare_exchange_strong(due, now + kPruneEverySeconds)) return;
    if (const auto removed = s.store_->PruneSessions(static_cast<int64_t>(now)); removed && *removed > 0)
      s.log_.Info("backend: " + std::to_string(*removed) + " expired sessions removed");
  }

  // Whether the store can be read and written now: scripts and balancers stop sending to a
  // backend whose every call would fail.
  Reply Health(const HttpRequest&) {
    // Probe gives an empty text when the store works and the reason when it does not. No session
    // is needed, so a balancer can call this route.
    const std::string why = s.store_->Probe(NowSeconds());
    if (why.empty()) return {200, json{{"status", "ok"}}, 0};
    s.log_.Error("backend: health: " + why);
    return {503, json{{"status", "unavailable"}, {"error", "store_unavailable"}, {"message", why}}, 0};
  }

  // The address limit is spent before the body is parsed, so malformed logins count too. The
  // account limit has to wait for the identifier's hash. The client gets the plain token in the
  // answer, while the store is given its hash.
  Reply Login(const HttpRequest& req) {
    if (auto r = Limit(s.loginByAddress_, req.remoteAddr, "logins from this address")) return *r;
    json body;
    if (auto r = ParseObject(req, body)) return *r;
    std::optional<Reply> refusal;
    const std::string* customId = StringMember(body, "custom_id", refusal);
    if (!customId) return *refusal;
    if (std::string why = CheckCustomId(*customId); !why.empty()) return BadRequest(why);
    bool create = false;
    // An absent "create" means false, but a value of another type, such as 1 or "true", is refused
    // and not converted.
    if (const auto it = body.find("create"); it != body.end()) {
      if (!it->is_boolean()) return BadRequest("\"create\" must be true or false");
      create = it->get<bool>();
    }
    LoginRequest request;
    request.customIdHash = s.secrets_->HashCustomId(*customId);
    // Keyed by the hash, so the limiter does not hold the identifier itself, which is enough to
    // log in.
    if (auto r = Limit(s.loginByAccount_, request.customIdHash, "logins for this account")) return *r;
    PruneSessionsNow();
    const std::string token = BackendSecrets::NewToken();
    // Safe to dereference: NewToken makes 64 lower-case hex characters, the form that HashToken
    // accepts.
    request.sessionHash = *BackendSecrets::HashToken(token);
    request.now = NowSeconds();
    // Set once at login: with a session length of 3600, a login at 1000 expires at 4600.
    request.sessionExpires = request.now + s.config_.limits.sessionSeconds;
    // An existing account logs in at once; only a login that would create one spends the
    // address's allowance of new accounts.
    request.create = false;
    LoginOutcome out = s.store_->Login(request);
    if (out.result == LoginOutcome::Result::NotFound && create) {
      if (auto r = Limit(s.accountsByAddress_, req.remoteAddr, "new accounts from this address")) return *r;
      request.create = true;
      // Each turn draws a new identifier, and any result but PlayerIdTaken ends the loop, a
      // failure included.
      for (int attempt = 0; attempt < kPlayerIdAttempts; ++attempt) {
        request.newPlayerId = BackendSecrets::NewPlayerId();
        out = s.store_->Login(request);
        if (out.result != LoginOutcome::Result::PlayerIdTaken) break;
      }
    }
    switch (out.result) {
      case LoginOutcome::Result::Ok: break;
      case LoginOutcome::Result::NotFound:
        s.log_.Info("backend: login refused, no account for the identifier, from " + req.remoteAddr);
        return Error(404, "account_not_found", "no account has this custom_id; log in with \"create\": true");
      // Reached when all four identifiers were taken; the client sees it as a store failure that
      // it may retry.
      case LoginOutcome::Result::PlayerIdTaken:
      case LoginOutcome::Result::Failed: return StoreError();
    }
    s.log_.Info(std::string("backend: ") + (out.created ? "account created" : "login") + " player " + out.playerId);
    // The one place where the token is sent; it cannot be rebuilt from the stored hash.
    // "last_login" is null when the store reports no earlier login.
    json answer{{"player_id", out.playerId},
                {"session", token},
                {"created", out.created},
                {"last_login", out.previousLogin ? json(IsoTime(*out.previousLogin)) : json(nullptr)},
                {"expires", IsoTime(request.sessionExpires)}};
    return {200, std::move(answer), 0};
  }

  Reply Session(const HttpRequest& req) {
    std::string player;
    if (auto r = Authenticate(req, player)) return *r;
    const std::optional<Account> account = s.store_->FindAccount(player);
    // The session has just been accepted, so a missing account is treated as trouble in the store
    // and not as a 404.
    if (!account) return StoreError();
    return {200,
            json{{"logged_in", true},
                 {"player_id", player},
                 {"display_name", account->displayName},
                 {"avatar_url", account->avatarUrl}},
            0};
  }

  Reply Logout(const HttpRequest& req) {
    std::string player;
    std::optional<std::string> tokenHash;
    if (auto r = Authenticate(req, player, &tokenHash)) return *r;
    // Deletes by the hash of the token that was sent, so the request can end just the session it
    // was made with.
    if (!s.store_->DeleteSession(*tokenHash)) return StoreError();
    s.log_.Info("backend: logout player " + player);
    return {200, json{{"logged_out", true}}, 0};
  }

  Reply TitleData(const HttpRequest& req) {
    std::string player;
    if (auto r = Authenticate(req, player)) return *r;
    // The shared pointer keeps this version of the data alive while it is copied into the answer,
    // even if another one replaces it meanwhile.
    const std::shared_ptr<const zt::server::TitleData> data = s.titleData_.Get();
    return {200, json{{"data", *data}}, 0};
  }

  Reply ReadOwnData(const HttpRequest& req) {
    std::string player;
    if (auto r = Authenticate(req, player)) return *r;
    // The flag asks for public entries alone; it is false here because players may see their own
    // private ones.
    const auto entries = s.store_->ReadUserData(player, false);
    if (!entries) return StoreError();
    return {200, json{{"data", DataObject(*entries)}}, 0};
  }

  Reply ReadPublicData(const HttpRequest& req) {
    std::string player;
    if (auto r = Authenticate(req, player)) return *r;
    const std::string& other = req.pathParams.at(0);
    // The form is checked first, so odd text costs no query. Both cases give the same answer.
    if (!IsPlayerId(other) || !s.store_->FindAccount(other))
      return Error(404, "player_not_found", "no player has this identifier");
    const auto entries = s.store_->ReadUserData(other, true);
    if (!entries) return StoreError();
    return {200, json{{"player_id", other}, {"data", DataObject(*entries)}}, 0};
  }

  // The whole body is checked before the store is called, so one bad key refuses the request and
  // nothing of it is written.
  Reply WriteOwnData(const HttpRequest& req) {
    std::string player;
    if (auto r = AuthenticateWrite(req, player)) return *r;
    json body;
    if (auto r = ParseObject(req, body)) return *r;
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object()) return BadRequest("\"data\" must be an object of key to text");
    if (data->empty()) return BadRequest("\"data\" holds no key");
    // Counts the keys in this request, deletions included. The limit on what a player holds in
    // total is left to the store, which knows the existing keys.
    if (data->size() > s.config_.limits.maxChangesPerWrite)
      return BadRequest("\"data\" holds more than " + std::to_string(s.config_.limits.maxChangesPerWrite) + " keys");
    // One permission goes for the whole request. Without it the entries are written as private, so
    // a client that wants public data must say so each time.
    bool isPublic = false;
    if (const auto it = body.find("permission"); it != body.end()) {
      if (!it->is_string() || (*it != "Public" && *it != "Private"))
        return BadRequest("\"permission\" must be \"Public\" or \"Private\"");
      isPublic = *it == "Public";
    }
    std::vector<UserDataChange> changes;
    for (const auto& [key, value] : data->items()) {
      if (std::string why = CheckDataKey(key); !why.empty()) return BadRequest(why);
      // These two tests come before the value is looked at, so a null cannot delete such a key
      // either.
      if (IsTransferKey(key)) return BadRequest("\"" + key + "\" is written by the backup operations only");
      if (IsServerOwnedKey(key)) return BadRequest("\"" + key + "\" is written by the server's operator only");
      if (value.is_null()) {
        // No value marks a deletion. An empty string is a value and is stored as one.
        changes.push_back({key, std::nullopt});
      } else if (value.is_string()) {
        changes.push_back({key, ServerCopyWithoutLoginId(key, value.get<std::string>())});
      } else {
        return BadRequest("the value of a key must be text, or null to delete it");
      }
    }
    switch (s.store_->WriteUserData(player, changes, isPublic, s.config_.limits.maxKeysPerPlayer)) {
      case WriteResult::Ok: break;
      // A 409 and not a 400: the request is well formed but clashes with what the player already
      // holds, and deleting keys can make it pass.
      case WriteResult::TooManyKeys:
        return Error(409, "too_many_keys",
                     "a player holds at most " + std::to_string(s.config_.limits.maxKeysPerPlayer) + " keys");
      case WriteResult::Failed: return StoreError();
    }
    return {200, json{{"updated", changes.size()}}, 0};
  }

  Reply SetDisplayName(const HttpRequest& req) {
    std::string player;
    if (auto r = AuthenticateWrite(req, player)) return *r;
    json body;
    if (auto r = ParseObject(req, body)) return *r;
    std::optional<Reply> refusal;
    const std::string* raw = StringMember(body, "display_name", refusal);
    if (!raw) return *refusal;
    std::string why;
    // The cleaned name may differ from the text sent. It is what gets stored and returned, so the
    // client should show the answer's version.
    const std::optional<std::string> name = CleanDisplayName(*raw, why);
    if (!name) return Error(400, "bad_display_name", why);
    if (!s.store_->SetDisplayName(player, *name)) return StoreError();
    s.log_.Info("backend: display name set, player " + player);
    return {200, json{{"display_name", *name}}, 0};
  }

  Reply SetAvatar(const HttpRequest& req) {
    std::string player;
    if (auto r = AuthenticateWrite(req, player)) return *r;
    json body;
    if (auto r = ParseObject(req, body)) return *r;
    std::optional<Reply> refusal;
    const std::string* url = StringMember(body, "avatar_url", refusal);
    if (!url) return *refusal;
    // Unlike the display name, the address is either refused or stored exactly as sent.
    if (std::string why = CheckAvatarUrl(*url); !why.empty()) return Error(400, "bad_avatar_url", why);
    if (!s.store_->SetAvatarUrl(player, *url)) return StoreError();
    s.log_.Info("backend: avatar set, player " + player);
    return {200, json{{"avatar_url", *url}}, 0};
  }

  // Collects and checks the full list before writing, so one bad item refuses them all. The order
  // after that matters: first the store, then the leaderboards.
  Reply WriteStatistics(const HttpRequest& req) {
    std::string player;
    if (auto r = AuthenticateWrite(req, player)) return *r;
    json body;
    if (auto r = ParseObject(req, body)) return *r;
    const auto list = body.find("statistics");
    if (list == body.end() || !list->is_array() || list->empty())
      return BadRequest("\"statistics\" must be a list of {\"name\", \"value\"}");
    if (list->size() > s.config_.limits.maxStatisticsPerWrite)
      return BadRequest("more than " + std::to_string(s.config_.limits.maxStatisticsPerWrite) + " statistics");
    std::vector<StatisticValue> values;
    for (const json& item : *list) {
      if (!item.is_object()) return BadRequest("a statistic must be {\"name\", \"value\"}");
      const auto name = item.find("name");
      const auto value = item.find("value");
      if (name == item.end() || !name->is_string()) return BadRequest("a statistic's \"name\" must be a string");
      const std::string& text = name->get_ref<const std::string&>();
      if (std::string why = CheckStatisticName(text); !why.empty()) return BadRequest(why);
      if (auto r = Undeclared(text)) return *r;
      // The JSON type decides, not the numeric value: 5 is accepted, but 5.0 is parsed as a
      // floating-point number and refused.
      if (value == item.end() || !value->is_number_integer())
        return BadRequest("a statistic's \"value\" must be an integer");
      // The parser keeps non-negative integers as unsigned. They are compared as such because
      // 18446744073709551615 read as int64_t would become -1 and pass. The accepted range is
      // -2147483648 to 2147483647.
      const bool inRange = value->is_number_unsigned() ? value->get<uint64_t>() <= INT32_MAX
                                                       : value->get<int64_t>() >= INT32_MIN && value->get<int64_t>() <= INT32_MAX;
      if (!inRange) return BadRequest("a statistic's \"value\" must fit in 32 bits");
      // The 0 fills the version field; the leaderboard update below asks the store for the current
      // version instead.
      values.push_back({text, static_cast<int32_t>(value->get<int64_t>()), 0});
    }
    const int64_t now = NowSeconds();
    // A failed write returns here, so a value that was not stored does not show on a board.
    if (!s.store_->WriteStatistics(player, values, now)) return StoreError();
    // A statistic whose version cannot be read is left off the board for now; Open fills the
    // boards from the stored values at the next start.
    for (const StatisticValue& v : values)
      if (const std::optional<int64_t> version = s.store_->StatisticVersion(v.name))
        s.leaderboards_.Set(v.name, *version, player, v.value, now);
    s.log_.Debug("backend: " + std::to_string(values.size()) + " statistics, player " + player);
    return {200, json{{"updated", values.size()}}, 0};
  }

  // Statistics exist only under the names the operator declared.
  std::optional<Reply> Undeclared(const std::string& name) {
    // None means that the name is declared and the caller may go on, the same convention as Limit
    // and Authenticate.
    if (s.statistics_.Declared(name)) return std::nullopt;
    return Error(400, "unknown_statistic", "\"" + name + "\" is not a statistic of this game");
  }

  Reply ReadStatistics(const HttpRequest& req) {
    std::string player;
    if (auto r = Authenticate(req, player)) return *r;
    const auto values = s.store_->ReadStatistics(player);
    if (!values) return StoreError();
    json list = json::array();
    for (const StatisticValue& v : *values) list.push_back({{"name", v.name}, {"value", v.value}, {"version", v.version}});
    return {200, json{{"statistics", std::move(list)}}, 0};
  }

  // The board a leaderboard request names: its statistic and current version, or the refusal.
  std::optional<Reply> BoardOf(const HttpRequest& req, std::string& name, int64_t& version) {
    // `name` and `version` are outputs. `version` is set on success alone, so callers must return
    // on a refusal before using it.
    name = req.Param("statistic");
    if (std::string why = CheckStatisticName(name); !why.empty()) return BadRequest("\"statistic\": " + why);
    if (auto r = Undeclared(name)) return *r;
    const std::optional<int64_t> current = s.store_->StatisticVersion(name);
    if (!current) return StoreError();
    version = *current;
    return std::nullopt;
  }

  // The rows with each player's display name and avatar, as the leaderboard panel shows them.
  Reply Board(const std::string& name, int64_t version, const std::vector<LeaderboardRow>& rows) {
    json entries = json::array();
    for (const LeaderboardRow& row : rows) {
      // One account lookup per row, which is why the row limit matters for the cost of a request.
      // A row whose account cannot be read stays on the board with empty texts, so the positions
      // have no gaps.
      const std::optional<Account> account = s.store_->FindAccount(row.playerId);
      entries.push_back({{"position", row.position},
                         {"player_id", row.playerId},
                         {"value", row.value},
                         {"display_name", account ? account->displayName : ""},
                         {"avatar_url", account ? account->avatarUrl : ""}});
    }
    return {200, json{{"statistic", name}, {"version", version}, {"entries", std::move(entries)}}, 0};
  }

  Reply LeaderboardTop(const HttpRequest& req) {
    std::string player, name;
    int64_t version = 0;
    if (auto r = Authenticate(req, player)) return *r;
    if (auto r = BoardOf(req, name, version)) return *r;
    // Positions count from 0, so start=10 with max=5 asks for positions 10 to 14. Without
    // parameters the answer begins at the top and asks for as many rows as the limit allows.
    const std::optional<int64_t> start = IntParam(req, "start", 0, 0, INT32_MAX);
    const std::optional<int64_t> max = IntParam(req, "max", s.config_.limits.maxLeaderboardRows, 1,
                                                s.config_.limits.maxLeaderboardRows);
    if (!start) return BadRequest("\"start\" must be a position from 0");
    if (!max) return BadRequest("\"max\" must be from 1 to " + std::to_string(s.config_.limits.maxLeaderboardRows));
    return Board(name, version, s.leaderboards_.Top(name, version, *start, *max));
  }

  Reply LeaderboardAround(const HttpRequest& req) {
    std::string player, name;
    int64_t version = 0;
    if (auto r = Authenticate(req, player)) return *r;
    if (auto r = BoardOf(req, name, version)) return *r;
    const std::optional<int64_t> max = IntParam(req, "max", 13, 1, s.config_.limits.maxLeaderboardRows);
    if (!max) return BadRequest("\"max\" must be from 1 to " + std::to_string(s.config_.limits.maxLeaderboardRows));
    // The centre is the player of the session; a request cannot name someone else.
    return Board(name, version, s.leaderboards_.Around(name, version, player, *max));
  }
};

// These names tie a data directory together. If the database's name changed, an existing directory
// would look like a key without its database, and OpenStoreAndKey would refuse to start.
std::filesystem::path BackendService::DatabaseFile(const std::filesystem::path& dataDir) { return dataDir / "backend.sqlite"; }
std::filesystem::path BackendService::KeyFile(const std::filesystem::path& dataDir) { return dataDir / "backend.key"; }
std::filesystem::path BackendService::TitleDataPath(const std::filesystem::path& dataDir) { return dataDir / "title-data.json"; }
std::filesystem::path BackendService::StatisticsPath(const std::filesystem::path& dataDir) { return dataDir / "statistics.json"; }
// A path set by the build through a macro; Open falls back on it when the configuration names no
// seed.
std::filesystem::path BackendService::GameStatistics() { return ZT_SERVICES_STATISTICS; }

// `config` is moved into config_, so the later initialisers read config_ and not the emptied
// parameter. Members are built in the order of their declaration, so log_ and config_ must be
// declared before those that use them.
BackendService::BackendService(engine::Log& log, BackendConfig config)
    : log_("backend"),
      config_(std::move(config)),
      titleData_(TitleDataPath(config_.dataDir), log_),
      statistics_(StatisticsPath(config_.dataDir), log_),
      accountsByAddress_(config_.limits.accountsPerAddress),
      loginByAddress_(config_.limits.loginPerAddress),
      loginByAccount_(config_.limits.loginPerAccount),
      writeByAddress_(config_.limits.writePerAddress),
      writeByAccount_(config_.limits.writePerAccount),
      http_(log_, "backend", config_.http) {
  // Lines from this service's threads are passed on to the caller's log one at a time. That log is
  // held by reference and must outlive the service.
  log_.SetSink([this, &log](engine::LogLevel level, std::string_view line) {
    std::lock_guard lock(logMutex_);
    log.Write(level, line);
  });
  if (!config_.clock) {
    // The system clock and not a steady one: session expiries are stored as Unix times and must
    // still make sense after a restart.
    config_.clock = [] {
      return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
  }
}

// Gives a service that is ready for Start, or null when a step fails; the steps build on each
// other, so their order matters. Nothing is served until Start is called.
std::unique_ptr<BackendService> BackendService::Open(engine::Log& log, BackendConfig config) {
  std::error_code ec;
  // create_directories returns false for a directory that already exists, so the error code is
  // tested and not the result.
  std::filesystem::create_directories(config.dataDir, ec);
  if (ec) {
    log.Error("backend: cannot create " + config.dataDir.string() + ": " + ec.message());
    return nullptr;
  }
  // `config` has been moved from after this line; the code below reads service->config_.
  std::unique_ptr<BackendService> service(new BackendService(log, std::move(config)));
  if (!service->OpenStoreAndKey()) return nullptr;
  int64_t values = 0;
  // The boards live in memory and are rebuilt here at each start. The stored update time is passed
  // along, in the place where WriteStatistics passes the current time.
  const bool loaded = service->store_->ForEachCurrentStatistic(
      [&](const std::string& player, const StatisticValue& v, int64_t updated) {
        service->leaderboards_.Set(v.name, v.version, player, v.value, updated);
        ++values;
      });
  if (!loaded) return nullptr;
  service->log_.Info("backend: leaderboards hold " + std::to_string(values) + " values");
  // Opens the same database file a second time, for the backups. It comes after OpenStoreAndKey,
  // which has by then refused a database that does not fit its key and has set secrets_,
  // dereferenced just below.
  auto backups = BackupSqliteStore::Open(DatabaseFile(service->config_.dataDir), service->log_);
  if (!backups) return nullptr;
  service->backup_ = std::make_unique<BackupSlots>(std::move(backups), service->config_.limits.backup,
                                                   *service->secrets_, service->log_);
  // Done before Start, so no request is served while this step is still running, and a failure
  // stops the start.
  if (!service->backup_->SealStoredPayloads()) return nullptr;
  service->titleData_.Get();
  const std::filesystem::path& seed = service->config_.statisticsSeed;
  // Seeding goes before the Get below, so that the names read there include what the seed brought.
  if (!service->statistics_.SeedFrom(seed.empty() ? GameStatistics() : seed)) return nullptr;
  service->statistics_.Get();
  return service;
}

// The database and its key belong together: the accounts are found by keyed hashes, so a
// database with another key (or none) is a backend where nobody can log in. A start that
// would make it one stops with what to restore instead.
bool BackendService::OpenStoreAndKey() {
  const std::filesystem::path& dir = config_.dataDir;
  const std::filesystem::path dbFile = DatabaseFile(dir), keyFile = KeyFile(dir);
  std::error_code ec;
  // Must be asked before LoadOrCreate, which makes the file. The answer is used twice below to
  // tell a first start from a lost key.
  const bool keyExists = std::filesystem::exists(keyFile, ec);
  // A missing file counts as 0 bytes, the same as an empty one. The "-wal" file is measured too,
  // because in SQLite's write-ahead mode committed rows may still be there and not in the main
  // file.
  const auto bytes = [](const std::filesystem::path& file) {
    std::error_code e;
    const auto size = std::filesystem::file_size(file, e);
    return e ? 0 : size;
  };
  // The key is made after the database's tables, so a key beside no database means one was
  // lost, not a first start; starting fresh would throw every account away for good.
  if (keyExists && bytes(dbFile) == 0 && bytes(std::filesystem::path(dbFile.string() + "-wal")) == 0) {
    log_.Error("backend: " + keyFile.string() + " is there but " + dbFile.string() +
               " is missing or empty: restore backend.sqlite from the backup kept with this key; to start a new, "
               "empty backend on purpose, move backend.key out of " + dir.string() + " first");
    return false;
  }
  // Kept in a local until all checks pass, so a refused start leaves store_ unset.
  auto store = SqliteBackendStore::Open(dbFile, log_);
  if (!store) return false;
  const std::optional<int64_t> accounts = store->CountAccounts();
  if (!accounts) return false;
  // Stops before LoadOrCreate would make a new key, under which none of the stored hashes could be
  // found. With 0 accounts nothing is lost, and a new key is made.
  if (!keyExists && *accounts > 0) {
    log_.Error("backend: " + dbFile.string() + " holds " + std::to_string(*accounts) + " accounts but " +
               keyFile.string() + " is missing: restore the backend.key kept with this database (without it no "
               "player can log in); a new key is made only for a database without accounts");
    return false;
  }
  secrets_ = BackendSecrets::LoadOrCreate(keyFile, log_);
  if (!secrets_) return false;
  bool read = false;
  // Both a failed query and an absent entry give no value; `read` tells them apart. An absent
  // entry is normal at a first start.
  const std::optional<std::string> stored = store->Meta("key_check", read);
  if (!read) return false;
  const std::string mine = secrets_->KeyCheck();
  // A mismatch matters just when there are accounts. An empty database may change its key, and the
  // next test then records the new fingerprint.
  if (stored && *stored != mine && *accounts > 0) {
    log_.Error("backend: " + keyFile.string() + " is not the key of " + dbFile.string() + " (" +
               std::to_string(*accounts) + " accounts): restore the backend.key kept with this database");
    return false;
  }
  // An absent value also compares as different, so a first start writes the fingerprint, while a
  // start with the same key writes nothing.
  if (stored != mine && !store->SetMeta("key_check", mine)) return false;
  store_ = std::move(store);
  return true;
}

// The handlers refer to this object, so the server is stopped before the members they use are
// destroyed.
BackendService::~BackendService() { Stop(); }

// The body limit, the routes and the error body are all set before the HTTP layer starts, so the
// first request already finds them.
bool BackendService::Start(const std::string& host, uint16_t port) {
  http_.SetMaxBodyBytes(config_.limits.maxBodyBytes);
  // Each route's lambda holds a copy of this pointer, which keeps the handlers alive after Start
  // returns.
  auto routes = std::make_shared<Routes>(Routes{*this});
  // Wraps a member function so that handlers just return a Reply and the sending is done in one
  // place.
  const auto route = [&](const char* method, const char* path, Reply (Routes::*handler)(const HttpRequest&)) {
    http_.Route(method, path, [routes, handler](const HttpRequest& req, HttpResponse& res) {
      Send(res, ((*routes).*handler)(req));
    });
  };
  route("GET", "/health", &Routes::Health);
  route("POST", "/v1/login", &Routes::Login);
  route("GET", "/v1/session", &Routes::Session);
  route("POST", "/v1/logout", &Routes::Logout);
  route("GET", "/v1/title-data", &Routes::TitleData);
  route("GET", "/v1/user-data", &Routes::ReadOwnData);
  route("POST", "/v1/user-data", &Routes::WriteOwnData);
  // ReadPublicData reads the part matched by `*` as pathParams[0].
  route("GET", "/v1/players/*/public-data", &Routes::ReadPublicData);
  route("POST", "/v1/display-name", &Routes::SetDisplayName);
  route("POST", "/v1/avatar", &Routes::SetAvatar);
  route("POST", "/v1/statistics", &Routes::WriteStatistics);
  route("GET", "/v1/statistics", &Routes::ReadStatistics);
  route("GET", "/v1/leaderboard", &Routes::LeaderboardTop);
  route("GET", "/v1/leaderboard/around", &Routes::LeaderboardAround);
  // The backup routes get the player from this callback. No value means that the refusal has
  // already been written to the response. It uses the write check, so a backup request that calls
  // it spends write allowance whatever it does.
  RegisterBackupRoutes(http_, *backup_, config_.clock, [routes](const HttpRequest& req, HttpResponse& res) {
    std::string player;
    if (auto refusal = routes->AuthenticateWrite(req, player)) {
      Send(res, *refusal);
      return std::optional<std::string>();
    }
    return std::optional<std::string>(player);
  });
  // What the layer answers by itself (no route, a body over the cap, a broken request, a
  // full queue) and a handler that throws still get the JSON error shape.
  http_.SetErrorBody([](HttpResponse& res) {
    const auto [code, message] = DefaultError(res.status);
    // The status the layer chose is kept; Send puts the JSON body under it.
    const int status = res.status;
    Send(res, Error(status, code, message));
  });
  if (!http_.Start(host, port)) return false;
  log_.Info("backend: data in " + config_.dataDir.string());
  return true;
}

}  // namespace zt::server
