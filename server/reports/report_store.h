// The reports received, in SQLite (WAL): each with the time it arrived, its path and its
// fields in the order sent. Values are kept as the text they came as, only ever bound as
// parameters, never read as anything but text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace zt::server {

using ReportFields = std::vector<std::pair<std::string, std::string>>;

struct StoredReport {
  int64_t id = 0;
  std::string receivedAt;  // UTC, "2026-12-24T08:01:02Z"
  std::string path;
  ReportFields fields;
};

class ReportStore {
 public:
  ReportStore() = default;
  ~ReportStore();
  ReportStore(const ReportStore&) = delete;
  ReportStore& operator=(const ReportStore&) = delete;

  // Opens or creates the database; `error` says why when it fails. readOnly opens an
  // existing one only, for listing beside a running server.
  bool Open(const std::filesystem::path& file, bool readOnly, std::string& error);
  // One transaction: the report and all its fields, or nothing.
  bool Add(const std::string& receivedAt, const std::string& path, const ReportFields& fields, std::string& error);
  // Every report, oldest first.
  bool ForEach(const std::function<void(const StoredReport&)>& visit, std::string& error);

 private:
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

// The current time as the store writes it.
std::string UtcNowText();

}  // namespace zt::server
