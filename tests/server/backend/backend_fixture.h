// An in-process backend on a free loopback port with its own data directory, a hand-run
// clock and a log the test can read, plus the JSON calls the tests make through httplib.
#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.h"
#include "platform/test_support/temp_dir.h"
#include "server/backend/backend_service.h"

namespace zt::test {

// Lines the service logged; its HTTP workers write them while the test reads.
class SharedLog {
 public:
  explicit SharedLog(engine::Log& log) {
    log.AddSink([this](engine::LogLevel, std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool Contains(std::string_view fragment) const {
    for (const std::string& line : lines())
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

struct Answer {
  int status = 0;
  nlohmann::json body;
  std::string retryAfter;
};

class BackendFixture {
 public:
  explicit BackendFixture(server::BackendLimits limits = {}) : capture_(log_) {
    log_.SetSink({});
    Restart(limits);
  }
  ~BackendFixture() { service_.reset(); }

  // A new service on the same data directory (what a server restart sees).
  void Restart(server::BackendLimits limits = {}) {
    service_.reset();
    server::BackendConfig config{dir_.path(), limits, [this] { return now_.load(); }, {}, {}};
    service_ = server::BackendService::Open(log_, config);
    if (service_ && !service_->Start("127.0.0.1", 0)) service_.reset();
  }

  bool ok() const { return service_ != nullptr; }
  uint16_t port() const { return service_->port(); }
  const std::filesystem::path& dataDir() const { return dir_.path(); }
  void Advance(double seconds) { now_ = now_.load() + seconds; }
  const SharedLog& log() const { return capture_; }

  Answer Get(const std::string& path, const std::string& token = {}) { return Call("GET", path, "", token); }
  Answer Post(const std::string& path, const std::string& body, const std::string& token = {}) {
    return Call("POST", path, body, token);
  }
  Answer PostJson(const std::string& path, const nlohmann::json& body, const std::string& token = {}) {
    return Post(path, body.dump(), token);
  }
  // Logs in (creating) and returns the answer's body.
  nlohmann::json Login(const std::string& customId, bool create = true) {
    return PostJson("/v1/login", {{"custom_id", customId}, {"create", create}}).body;
  }
  // The session of a fresh account.
  std::string NewSession(const std::string& customId) { return Login(customId).value("session", ""); }

 private:
  Answer Call(const std::string& method, const std::string& path, const std::string& body, const std::string& token) {
    httplib::Client client("127.0.0.1", port());
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    const httplib::Result r = method == "GET" ? client.Get(path, headers)
                                              : client.Post(path, headers, body, "application/json");
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.body = nlohmann::json::parse(r->body, nullptr, false);
    a.retryAfter = r->get_header_value("Retry-After");
    return a;
  }

  testing::TempDir dir_;
  engine::Log log_{"test"};
  SharedLog capture_;
  std::atomic<double> now_{1'800'000'000.0};
  std::unique_ptr<server::BackendService> service_;
};

}  // namespace zt::test
