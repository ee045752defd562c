// One httplib server bound to a host and port and served on its own thread: the part every
// HTTP service of ziptumble-server shares. Routes are added to server() before Start().
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>

namespace zt::engine {
class Log;
}

namespace zt::server {

class HttpService {
 public:
  // `name` starts the service's log lines ("files: ..."); `log` must outlive the service.
  HttpService(engine::Log& log, std::string name);
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  httplib::Server& server() { return server_; }
  // Routes every path of each method ("GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS").
  void RouteEveryPath(std::initializer_list<std::string_view> methods, const httplib::Server::Handler& handler);
  // Binds (port 0: a free one) and starts serving; false, with a log line, when the
  // address cannot be bound.
  bool Start(const std::string& host, uint16_t port);
  void Stop();
  uint16_t port() const { return port_; }

 private:
  engine::Log& log_;
  std::string name_;
  httplib::Server server_;
  std::thread thread_;
  uint16_t port_ = 0;
  std::atomic<bool> ended_{false};
};

}  // namespace zt::server
