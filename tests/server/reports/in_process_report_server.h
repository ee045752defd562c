// The report server in process on a free loopback port with its data in a directory the test
// gives, and what it has stored so far, oldest first.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "server/reports/report_server.h"

namespace zt::test {

class InProcessReportServer {
 public:
  explicit InProcessReportServer(std::filesystem::path data) : data_(std::move(data)) {
    log_.SetSink({});
    server::ReportServerOptions options;
    options.port = 0;
    options.data = data_;
    options.postsPerMinute = 10000;
    server_ = std::make_unique<server::ReportServer>(log_, options);
    started_ = server_->Start();
  }

  bool started() const { return started_; }
  uint16_t port() const { return server_->port(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }
  const std::filesystem::path& data() const { return data_; }
  void Stop() { server_->Stop(); }

  // Empty, with why in `error` when given, when the store cannot be read.
  std::vector<server::StoredReport> Stored(std::string* error = nullptr) const {
    server::ReportStore store;
    std::string why;
    std::vector<server::StoredReport> all;
    if (store.Open(server::ReportDatabase(data_), true, why))
      store.ForEach([&](const server::StoredReport& r) { all.push_back(r); }, why);
    if (error) *error = why;
    return all;
  }

 private:
  std::filesystem::path data_;
  engine::Log log_;
  std::unique_ptr<server::ReportServer> server_;
  bool started_ = false;
};

}  // namespace zt::test
