/*
 * Parses the operator's list of statistic names and hands it out as an immutable shared set. Get
 * stats the file on each call and parses it again when its stamp differs from the last one seen. A
 * good parse swaps in a new set, so a caller still holding the old pointer keeps a consistent
 * view.
 */
#include "server/backend/declared_statistics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"
#include "server/backend/text_rules.h"

namespace zt::server {

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;

}  // namespace

std::shared_ptr<const StatisticNames> ParseDeclaredStatistics(const std::string& text, std::string& error) {
  if (text.size() > kMaxFileBytes) {
    error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return nullptr;
  }
  // The false turns a syntax error into a discarded value instead of an exception; that value is
  // no object, so the check below refuses it.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  const auto list = doc.is_object() ? doc.find("statistics") : doc.end();
  if (!doc.is_object() || list == doc.end() || !list->is_array()) {
    error = "not an object with a list \"statistics\"";
    return nullptr;
  }
  auto names = std::make_shared<StatisticNames>();
  // One bad name refuses the whole file. Duplicates collapse in the set, and an empty list is
  // valid.
  for (const nlohmann::json& name : *list) {
    if (!name.is_string()) {
      error = "a statistic's name is not a string";
      return nullptr;
    }
    if (std::string why = CheckStatisticName(name.get<std::string>()); !why.empty()) {
      error = why;
      return nullptr;
    }
    names->insert(name.get<std::string>());
  }
  return names;
}

DeclaredStatistics::DeclaredStatistics(std::filesystem::path path, engine::Log& log)
    : path_(std::move(path)), log_(log), names_(std::make_shared<StatisticNames>()) {}

bool DeclaredStatistics::SeedFrom(const std::filesystem::path& seed) {
  std::error_code ec;
  if (std::filesystem::exists(path_, ec)) return true;
  std::filesystem::copy_file(seed, path_, ec);
  if (ec) {
    log_.Error("backend: cannot seed " + path_.string() + " from " + seed.string() + ": " + ec.message());
    return false;
  }
  log_.Info("backend: " + path_.string() + " seeded with the game's statistics");
  return true;
}

std::shared_ptr<const StatisticNames> DeclaredStatistics::Get() {
  std::lock_guard lock(mutex_);
  // Taken before the read: a write that lands during the read gives a different stamp, so the next
  // call parses again.
  const FileStamp now = FileStamp::Of(path_);
  // The stamp of a missing file equals the default one, so checked_ is what lets the first call
  // report it. Storing the stamp before parsing means a broken file is warned about once, not on
  // each call.
  if (checked_ && now == stamp_) return names_;
  checked_ = true;
  stamp_ = now;
  if (!now.exists) {
    log_.Warning("backend: " + path_.string() + " is missing; the statistics read before stay");
    return names_;
  }
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::shared_ptr<const StatisticNames> parsed = in ? ParseDeclaredStatistics(text.str(), error) : nullptr;
  if (!parsed) {
    log_.Warning("backend: " + path_.string() + " " + (error.empty() ? "cannot be read" : error) +
                 "; the statistics read before stay");
    return names_;
  }
  names_ = std::move(parsed);
  log_.Info("backend: " + std::to_string(names_->size()) + " statistics declared");
  return names_;
}

}  // namespace zt::server
