/*
 * Keeps the last good version of a JSON file of key and text as a shared read-only map, and writes
 * single keys back to such a file. Get compares a file stamp under the mutex and, when it differs,
 * takes the text through ReadText and ParseTitleData before it swaps the map pointer. SetKey is
 * static and touches none of that state, so a reader learns of its change only through the stamp.
 */
#include "server/backend/title_data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"

namespace zt::server {

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;

bool ReadText(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  // An empty file sets the failbit of `s`, not of `in`, so it comes back as empty text and is then
  // refused as not JSON.
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

}  // namespace

std::shared_ptr<const TitleData> ParseTitleData(const std::string& text, std::string& error) {
  if (text.size() > kMaxFileBytes) {
    error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return nullptr;
  }
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not JSON";
    return nullptr;
  }
  if (!doc.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  auto data = std::make_shared<TitleData>();
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      error = "the value of \"" + key + "\" is not a string";
      return nullptr;
    }
    data->emplace(key, value.get<std::string>());
  }
  return data;
}

TitleDataFile::TitleDataFile(std::filesystem::path path, engine::Log& log)
    : path_(std::move(path)), log_(log), data_(std::make_shared<TitleData>()) {}

std::shared_ptr<const TitleData> TitleDataFile::Get() {
  std::lock_guard lock(mutex_);
  const FileStamp now = FileStamp::Of(path_);
  // `checked_` makes the first call go on to the file even if its stamp equals the default one.
  if (checked_ && now == stamp_) return data_;
  checked_ = true;
  // Stored before the parse, so a broken file is read and logged once and not again until it
  // changes.
  stamp_ = now;
  if (!now.exists) {
    if (!data_->empty()) log_.Warning("backend: " + path_.string() + " is gone; title data kept");
    return data_;
  }
  std::string text;
  std::string error;
  std::shared_ptr<const TitleData> parsed;
  if (!ReadText(path_, text)) {
    error = "cannot be read";
  } else {
    parsed = ParseTitleData(text, error);
  }
  if (!parsed) {
    log_.Warning("backend: " + path_.string() + " " + error + "; the previous title data stay");
    return data_;
  }
  // Only the pointer is replaced: a caller still holding the old one keeps a whole old map.
  data_ = std::move(parsed);
  log_.Info("backend: title data read, " + std::to_string(data_->size()) + " keys");
  return data_;
}

bool TitleDataFile::SetKey(const std::filesystem::path& path, const std::string& key, const std::string& value,
                           std::string& error) {
  nlohmann::json doc = nlohmann::json::object();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::string text;
    if (!ReadText(path, text)) {
      error = path.string() + " cannot be read";
      return false;
    }
    if (!ParseTitleData(text, error)) {
      error = path.string() + " " + error + "; fix it first";
      return false;
    }
    doc = nlohmann::json::parse(text);
  }
  doc[key] = value;
  const std::string out = doc.dump(2) + "\n";
  std::filesystem::path temp = path;
  temp += ".tmp-XXXXXX";
  std::string pattern = temp.string();
  // mkstemp puts the real name into `pattern`. The file lies in the target's own directory because
  // rename cannot cross file systems.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = "cannot create a file beside " + path.string();
    return false;
  }
  bool ok = fchmod(fd, 0644) == 0;
  size_t done = 0;
  while (ok && done < out.size()) {
    const ssize_t n = write(fd, out.data() + done, out.size() - done);
    // A short write goes round again from `done`; 0 or an error ends the loop as a failure.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave the name on an incomplete
  // file.
  ok = ok && fsync(fd) == 0;
  // close stands first so that the descriptor is also closed after a failure.
  ok = close(fd) == 0 && ok;
  if (!ok || rename(pattern.c_str(), path.c_str()) != 0) {
    unlink(pattern.c_str());
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace zt::server
