// A file server for the configuration and ban-list tests: answers each path with the status
// and body a test sets, 404 for the rest, and keeps the paths and headers it was asked with.
#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zt::core::testing {

class ScriptedFileServer {
 public:
  struct Asked {
    std::string path;
    httplib::Headers headers;
  };

  ScriptedFileServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      asked_.push_back({req.path, req.headers});
      const auto it = files_.find(req.path);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.first;
      res.set_content(it->second.second, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedFileServer() {
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Set(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    files_[path] = {status, std::move(body)};
  }
  std::vector<Asked> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }
  std::vector<std::string> askedPaths() const {
    std::vector<std::string> paths;
    for (const Asked& a : asked()) paths.push_back(a.path);
    return paths;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> files_;
  std::vector<Asked> asked_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace zt::core::testing
