// The clean-up of old screen recordings: the files in the recorders' folders are deleted up
// to a limit, and a counter in the preference store remembers clean-ups that never finished
// (the app killed during one), so that after three of them it is no longer tried.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zt::engine {
class Log;
}
namespace zt::platform {
struct Stores;
}

namespace zt::match {

// Where a device's recorders leave their files.
struct RecordingPaths {
  std::filesystem::path persistentData, data, streamingAssets;
  std::string privateFiles;  // the absolute private files folder, ending in "/"
};

// The folders in the order they are visited.
std::vector<std::filesystem::path> RecordingFolders(const RecordingPaths& paths);

// Deletes files of `folders` in order, each in its listing order; once `maxDeleteCount`
// files are gone, each further folder gives up at most one more. The number deleted, or -1
// when the clean-up was skipped (three unfinished before) or a file would not go.
int DeleteRecordVideoFiles(platform::Stores& stores, engine::Log& log,
                           std::span<const std::filesystem::path> folders, int maxDeleteCount);

}  // namespace zt::match
