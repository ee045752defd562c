// The HTTP/1.1 server every service of ziptumble-server shares: one event loop thread for all
// connections (no thread per connection), route handlers on a small worker pool, costly
// handlers (password hashing) on a bounded pool of their own, TLS when given a certificate.
// Route code sees plain request and response structs; Boost stays inside http_server.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/http/http_options.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;  // "GET", "POST", ...; a HEAD request is served by the GET route
  std::string target;  // as sent: "/v1/leaderboard?statistic=rating"
  std::string path;    // the target before '?', percent-decoded
  HttpFields params;   // the query, decoded ('+' is a space)
  HttpFields headers;
  std::string body;
  // The client: the TCP peer, or the address a trusted balancer names for it.
  std::string remoteAddr;
  // What the route's '*' segments matched, in order.
  std::vector<std::string> pathParams;
  bool tls = false;
  // The TCP peer is this machine and no balancer spoke for someone else.
  bool fromLoopback = false;

  std::string Header(std::string_view name) const;  // case-insensitive; "" when absent
  bool HasParam(std::string_view name) const;
  std::string Param(std::string_view name) const;  // the first; "" when absent
  // Operator-only operations answer only here: over TLS, or from this machine itself.
  bool OperatorChannel() const { return tls || fromLoopback; }
};

struct HttpResponse {
  int status = 200;
  HttpFields headers;
  std::string body;
  std::string contentType;

  void SetContent(std::string content, std::string type) {
    body = std::move(content);
    contentType = std::move(type);
  }
  void SetHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;

// Where a route's handler runs: the worker pool, or the costly pool whose bounded queue
// answers 503 with Retry-After when full, so that slow work never delays quick answers.
enum class HttpWork { Quick, Costly };

class HttpServer {
 public:
  // `name` starts the log lines ("files: ..."); `log` must outlive the server and take
  // lines from several threads.
  HttpServer(engine::Log& log, std::string name, HttpOptions options = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // `pattern` is an exact path, a path with "*" segments (each matches one non-empty
  // segment, into pathParams), or "" for every path. Exact routes win over patterns, and
  // patterns over "". Add routes before Start().
  void Route(std::string_view method, std::string pattern, HttpHandler handler, HttpWork work = HttpWork::Quick);
  // Fills the body of an answer of 400 or above that has none (the layer's own refusals
  // included), so that a service answers every error in its own shape.
  void SetErrorBody(std::function<void(HttpResponse&)> fill);
  // The longest request body taken; a longer declared one is answered 413 unread.
  void SetMaxBodyBytes(size_t bytes);

  // Binds (port 0: a free one) and starts serving; false, with a log line, when the
  // address cannot be bound or the certificate and key cannot be loaded.
  bool Start(const std::string& host, uint16_t port);
  // Closes every connection and joins the threads; handlers running finish first.
  void Stop();
  uint16_t port() const { return port_; }
  const HttpOptions& options() const { return options_; }

  struct Impl;

 private:
  engine::Log& log_;
  std::string name_;
  HttpOptions options_;
  uint16_t port_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zt::server
