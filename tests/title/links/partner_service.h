// A scripted partner service on a free loopback port: it answers the result path with a
// chosen status and keeps each query as it came on the wire, with its token header.
#pragma once

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zt::title::testing {

inline constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

class PartnerService {
 public:
  explicit PartnerService(int status = 200) {
    server_.Get("/api/match/result", [this, status](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // The query as it came on the wire: the order of the parameters is part of the contract.
      const std::string& target = req.target;
      queries_.push_back(target.substr(target.find('?') + 1));
      tokens_.push_back(req.get_header_value("Partner-Token"));
      res.status = status;
      res.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PartnerService() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> queries() {
    std::lock_guard lock(mutex_);
    return queries_;
  }
  std::vector<std::string> tokens() {
    std::lock_guard lock(mutex_);
    return tokens_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> queries_, tokens_;
};

}  // namespace zt::title::testing
