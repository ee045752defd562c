// The transfer operations of the backend's HTTP API, all for a logged-in player:
//   POST /v1/backup           {"payload", "password"}            publish this account's backup
//   POST /v1/backup/claim     {"player_id", "password"}          take another account's backup
//   POST /v1/backup/complete  {}                                 the new device reports the hand-over
//   POST /v1/backup/settle    {"marker"}                         the old device withdraws or learns it was taken
//   GET  /v1/backup                                              where this account's backup stands
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zt::server {

class BackupSlots;
class HttpServer;
struct HttpRequest;
struct HttpResponse;

// The player of the request's session; none after writing the refusal into the response.
using BackupAuthenticator = std::function<std::optional<std::string>(const HttpRequest&, HttpResponse&)>;

// `slots` and `clock` (unix seconds) must outlive the server's handlers. Publish and claim
// hash a password, so they run on the server's costly pool.
void RegisterBackupRoutes(HttpServer& http, BackupSlots& slots, std::function<double()> clock,
                          BackupAuthenticator authenticate);

}  // namespace zt::server
