// The operator's title data: a JSON object of key to text in the data directory, re-read
// when the file changes (a stat on each read) and kept as it was when a new version does
// not parse.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/backend/file_stamp.h"

namespace zt::engine {
class Log;
}

namespace zt::server {

using TitleData = std::map<std::string, std::string>;

// The keys and texts of a title-data file, or an empty pointer and `error` when the text is
// not an object of key to string.
std::shared_ptr<const TitleData> ParseTitleData(const std::string& text, std::string& error);

class TitleDataFile {
 public:
  TitleDataFile(std::filesystem::path path, engine::Log& log);

  // The current title data; an absent file is empty title data.
  std::shared_ptr<const TitleData> Get();

  // Sets one key by replacing the file atomically (a temporary file renamed over it). Refused,
  // with `error`, when the present file does not parse: an operator's file is never lost.
  static bool SetKey(const std::filesystem::path& path, const std::string& key, const std::string& value,
                     std::string& error);

 private:
  std::filesystem::path path_;
  engine::Log& log_;
  std::mutex mutex_;
  bool checked_ = false;
  FileStamp stamp_;
  std::shared_ptr<const TitleData> data_;
};

}  // namespace zt::server
