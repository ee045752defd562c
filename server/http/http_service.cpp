/*
 * Runs an httplib server on a thread of its own. Start binds in the calling thread, so a bad
 * address is reported at once, then hands the accept loop to the thread and returns only when the
 * loop runs or has ended. Stop ends the loop and joins the thread; the destructor calls it too.
 */
#include "server/http/http_service.h"

#include <chrono>

#include "engine/log.h"

namespace zt::server {

HttpService::HttpService(engine::Log& log, std::string name) : log_(log), name_(std::move(name)) {
  // A handler that throws answers 500 and logs, instead of ending the process.
  server_.set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    log_.Error(name_ + ": request " + req.method + " failed inside its handler");
    res.status = 500;
    res.set_content("", "text/plain");
  });
  server_.set_read_timeout(5, 0);
  server_.set_write_timeout(5, 0);
  server_.set_keep_alive_timeout(5);
}

HttpService::~HttpService() { Stop(); }

void HttpService::RouteEveryPath(std::initializer_list<std::string_view> methods,
                                 const httplib::Server::Handler& handler) {
  for (std::string_view method : methods) {
    if (method == "GET") server_.Get(".*", handler);
    if (method == "POST") server_.Post(".*", handler);
    if (method == "PUT") server_.Put(".*", handler);
    if (method == "PATCH") server_.Patch(".*", handler);
    if (method == "DELETE") server_.Delete(".*", handler);
    if (method == "OPTIONS") server_.Options(".*", handler);
  }
}

bool HttpService::Start(const std::string& host, uint16_t port) {
  // Both ways of binding give a port above 0 or end at -1, so one test covers them.
  const int bound = port == 0 ? server_.bind_to_any_port(host) : (server_.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    log_.Error(name_ + ": cannot listen on " + host + ":" + std::to_string(port));
    return false;
  }
  port_ = static_cast<uint16_t>(bound);
  // Cleared before the thread starts, so that a loop that ends at once still releases the wait
  // below.
  ended_ = false;
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    ended_ = true;
  });
  // A stop() before the accept loop runs would be lost and the join would wait forever.
  while (!server_.is_running() && !ended_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  log_.Info(name_ + ": listening on http://" + host + ":" + std::to_string(port_));
  return true;
}

void HttpService::Stop() {
  // Covers a service that never started and a second Stop, such as the destructor's.
  if (!thread_.joinable()) return;
  server_.stop();
  thread_.join();
}

}  // namespace zt::server
