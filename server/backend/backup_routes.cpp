/*
 * Maps the backup HTTP calls onto BackupSlots and turns its results into status codes and JSON.
 * Each handler first asks the authenticator for the player, then reads the body's string members
 * where it needs any, calls the slots once the input holds, and switches over the result. A helper
 * that yields nothing has already written the refusal, so the handler must return at once without
 * touching the response. The handlers keep no state of their own: they share the slots by
 * reference and each holds a copy of the clock and the authenticator.
 */
#include "server/backend/backup_routes.h"

#include <nlohmann/json.hpp>

#include "server/backend/backup_slots.h"
#include "server/http/http_server.h"

namespace zt::server {

namespace {

using nlohmann::json;

// `retryAfter` is in seconds; the default of 0 sends no Retry-After header.
void Answer(HttpResponse& res, int status, const json& body, int64_t retryAfter = 0) {
  res.status = status;
  if (retryAfter > 0) res.SetHeader("Retry-After", std::to_string(retryAfter));
  // Invalid UTF-8 in a string is replaced by U+FFFD; with the library's default, strict handling,
  // dump would throw instead.
  res.SetContent(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void Refuse(HttpResponse& res, int status, const char* code, const std::string& message, int64_t retryAfter = 0) {
  Answer(res, status, json{{"error", code}, {"message", message}}, retryAfter);
}

// The body's object, or none after refusing it.
std::optional<json> Body(const HttpRequest& req, HttpResponse& res) {
  // With exceptions off, malformed text comes back as a discarded value. Valid JSON of another
  // kind, such as [1], is refused the same way, so callers may use find on the result.
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    Refuse(res, 400, "bad_json", "the body is not a JSON object");
    return std::nullopt;
  }
  return body;
}

// The string members named, in order; none after refusing the request.
std::optional<std::vector<std::string>> Strings(const json& body, std::initializer_list<const char*> names,
                                                HttpResponse& res) {
  std::vector<std::string> out;
  // The values come out in the order of `names`, which lets the handlers pick them by index; the
  // first missing or non-string member ends the loop.
  for (const char* name : names) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) {
      Refuse(res, 400, "bad_request", std::string("\"") + name + "\" must be a string");
      return std::nullopt;
    }
    out.push_back(it->get<std::string>());
  }
  return out;
}

void StoreFailed(HttpResponse& res) { Refuse(res, 503, "store_unavailable", "the store could not complete the request"); }

}  // namespace

void RegisterBackupRoutes(HttpServer& http, BackupSlots& slots, std::function<double()> clock,
                          BackupAuthenticator authenticate) {
  // Drops the fraction of a second: 1000.9 becomes 1000.
  auto now = [clock] { return static_cast<int64_t>(clock()); };

  http.Route("POST", "/v1/backup", [&slots, now, authenticate](const HttpRequest& req, HttpResponse& res) {
    const auto player = authenticate(req, res);
    if (!player) return;
    const auto body = Body(req, res);
    if (!body) return;
    const auto fields = Strings(*body, {"payload", "password"}, res);
    if (!fields) return;
    const std::string& payload = (*fields)[0];
    const std::string& password = (*fields)[1];
    std::string marker;
    // Runs before the password is hashed, so a malformed backup costs no hash. It also fills
    // `marker`, which Publish needs.
    if (std::string why = slots.CheckBackup(payload, password, marker); !why.empty())
      return Refuse(res, 400, "bad_backup", why);
    // Read once, so the time in the answer is the one stored with the backup.
    const int64_t at = now();
    switch (slots.Publish(*player, payload, password, marker, at)) {
      case PublishResult::Published: return Answer(res, 200, json{{"saved", BackupTimeText(at)}});
      case PublishResult::ClaimedNotCompleted:
        return Refuse(res, 409, "claimed", "the last backup was taken over; the new device has not reported it yet");
      case PublishResult::Failed: return StoreFailed(res);
    }
  }, HttpWork::Costly);

  http.Route("POST", "/v1/backup/claim", [&slots, now, authenticate](const HttpRequest& req, HttpResponse& res) {
    const auto player = authenticate(req, res);
    if (!player) return;
    const auto body = Body(req, res);
    if (!body) return;
    const auto fields = Strings(*body, {"player_id", "password"}, res);
    if (!fields) return;
    // The session's player is the claimer, never the target; the target comes from the body.
    // Account and address go along for the counting of guesses.
    const ClaimOutcome out = slots.Claim((*fields)[0], (*fields)[1], Claimer{*player, req.remoteAddr}, now());
    using R = ClaimOutcome::Result;
    switch (out.result) {
      case R::Ok:
        return Answer(res, 200, json{{"payload", out.payload}, {"marker", out.marker}, {"saved", BackupTimeText(out.saved)}});
      case R::Locked:
        // Rounds up to whole minutes: 60 seconds give 119 / 60 = 1, 61 give 120 / 60 = 2. The
        // header keeps the exact seconds.
        return Refuse(res, 429, "locked",
                      "too many failed attempts; try again in " + std::to_string((out.retryAfter + 59) / 60) + " minutes",
                      out.retryAfter);
      // Given only when the account does not exist. An account that has no backup is answered as a
      // wrong password.
      case R::NoBackup: return Refuse(res, 404, "no_backup", "no player has this identifier");
      case R::WrongPassword:
        return Answer(res, 403,
                      json{{"error", "wrong_password"},
                           {"message", "the password is wrong"},
                           {"tries_left", out.triesLeft}});
      case R::NotWaiting: return Refuse(res, 409, "not_waiting", "this backup is not waiting to be taken over");
      case R::TooSoon:
        return Refuse(res, 409, "too_soon", "this account was taken over less than 30 days ago");
      case R::Expired: return Refuse(res, 410, "expired", "this backup is more than 2 hours old");
      case R::Failed: return StoreFailed(res);
    }
  }, HttpWork::Costly);

  http.Route("GET", "/v1/backup", [&slots, authenticate](const HttpRequest& req, HttpResponse& res) {
    const auto player = authenticate(req, res);
    if (!player) return;
    const std::optional<std::string> state = slots.State(*player);
    // None means the store failed; a player without a backup gets a 200 with the state "none".
    if (!state) return StoreFailed(res);
    Answer(res, 200, json{{"state", *state}});
  });

  http.Route("POST", "/v1/backup/complete", [&slots, now, authenticate](const HttpRequest& req, HttpResponse& res) {
    // The body is not read: the session alone names the account whose hand-over is completed.
    const auto player = authenticate(req, res);
    if (!player) return;
    switch (slots.Complete(*player, now())) {
      case CompleteResult::Completed:
      // A repeated report gets the same answer as the first, so a device that lost the reply can
      // send it again.
      case CompleteResult::AlreadyCompleted: return Answer(res, 200, json{{"completed", true}});
      case CompleteResult::NotClaimed: return Refuse(res, 409, "not_claimed", "no backup of this account was claimed");
      case CompleteResult::Failed: return StoreFailed(res);
    }
  });

  http.Route("POST", "/v1/backup/settle", [&slots, authenticate](const HttpRequest& req, HttpResponse& res) {
    const auto player = authenticate(req, res);
    if (!player) return;
    const auto body = Body(req, res);
    if (!body) return;
    const auto fields = Strings(*body, {"marker"}, res);
    if (!fields) return;
    // Each outcome but a store failure is a 200, as the state itself is what the old device asks
    // for.
    switch (slots.Settle(*player, (*fields)[0])) {
      case SettleResult::Withdrawn: return Answer(res, 200, json{{"state", "withdrawn"}});
      case SettleResult::TakenOver: return Answer(res, 200, json{{"state", "taken_over"}});
      case SettleResult::GuessedOut: return Answer(res, 200, json{{"state", "guessed_out"}});
      case SettleResult::NothingWaiting: return Answer(res, 200, json{{"state", "none"}});
      case SettleResult::Failed: return StoreFailed(res);
    }
  });
}

}  // namespace zt::server
