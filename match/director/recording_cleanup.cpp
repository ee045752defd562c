/*
 * Deletes leftover recordings folder by folder, with a stored counter guarding against runs that
 * never come to an end. The counter goes up before the first file is touched and returns to 0 only
 * after the loop has run through, so a kill or a failed delete leaves it raised. Each folder is
 * listed in full and sorted before its files go.
 */
#include "match/director/recording_cleanup.h"

#include <algorithm>
#include <system_error>

#include "core/keys/key_index.h"
#include "engine/log.h"
#include "platform/stores/stores.h"

namespace zt::match {

namespace keys = core::keys;
namespace fs = std::filesystem;

std::vector<fs::path> RecordingFolders(const RecordingPaths& p) {
  return {p.persistentData / "Recordings", p.data / "Recordings",           p.persistentData / "ReplayKit",
          p.data / "ReplayKit",            p.streamingAssets / "ReplayKit", p.streamingAssets / "Recordings",
          fs::path(p.privateFiles + "Recordings"), fs::path(p.privateFiles + "ReplayKit")};
}

namespace {

// The folder's files in a stable listing order.
std::vector<fs::path> FilesOf(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int DeleteRecordVideoFiles(platform::Stores& stores, engine::Log& log, std::span<const fs::path> folders,
                           int maxDeleteCount) {
  const int unfinished = keys::Read(stores, keys::DeleteMatchVideo);
  // Stored values 0, 1 and 2 still run; a 3 stops here and is left as it is, so later calls stop
  // too.
  if (unfinished > 2) return -1;
  keys::Write(stores, keys::DeleteMatchVideo, unfinished + 1);
  int count = 0;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      log.Debug("Not Exist " + folder.string());
      continue;
    }
    for (const fs::path& file : FilesOf(folder)) {
      if (!fs::remove(file, ec) || ec) {
        log.Debug("recording clean-up: cannot delete " + file.string());
        return -1;
      }
      // The break leaves only the inner loop. With a limit of 2 and folders of 3 and 4 files, two
      // go from the first, then one from the second, as 3 >= 2: the result is 3.
      if (++count >= maxDeleteCount) {
        log.Debug("count >= deleteCount");
        break;
      }
    }
  }
  log.Debug("Delete RecordReplayVideo count : " + std::to_string(count));
  keys::Write(stores, keys::DeleteMatchVideo, 0);
  return count;
}

}  // namespace zt::match
