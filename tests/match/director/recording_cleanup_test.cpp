// The clean-up of old screen recordings: its limit across folders and its counter of
// clean-ups that never finished.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/keys/key_index.h"
#include "engine/log.h"
#include "match/director/recording_cleanup.h"
#include "platform/stores/memory/memory_stores.h"
#include "tests/platform/test_support/temp_dir.h"

namespace zt::match {
namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;

// With an error code the iterator does not throw: a missing folder counts as 0. Subfolders are
// neither counted nor entered.
int FilesIn(const fs::path& folder) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) n += e.is_regular_file();
  return n;
}

// Creates the folder even for 0 files, so such a row tests an empty folder, not a missing one.
// Each stream is a temporary, closed before the next file is made.
void Fill(const fs::path& folder, int files) {
  fs::create_directories(folder);
  for (int i = 0; i < files; ++i) std::ofstream(folder / ("clip" + std::to_string(i) + ".mp4")) << "x";
}

struct CleanupCase {
  const char* what;
  int firstFiles, thirdFiles, limit;
  int unfinishedBefore;
  // Equals the files gone from both folders: in the first row 12 - 2 = 10 and 3 - 2 = 1, together
  // 11.
  int counted;  // -1: skipped
  int firstLeft, thirdLeft;
  // A finished run sets the counter back to 0, even from 2. At 3 the clean-up is skipped, so the
  // counter stays 3 and all files remain.
  int unfinishedAfter;
};

TEST(RecordingCleanup, DeletesUpToTheLimitAndGivesUpAfterThreeUnfinished) {
  const CleanupCase cases[] = {
      {"12 and 3 files, limit 10", 12, 3, 10, 0, 11, 2, 2, 0},
      {"fewer than the limit", 2, 3, 10, 0, 5, 0, 0, 0},
      {"two unfinished before: tried once more", 4, 0, 10, 2, 4, 0, 0, 0},
      {"three unfinished before: skipped", 12, 3, 10, 3, -1, 12, 3, 3},
  };
  for (const CleanupCase& c : cases) {
    SCOPED_TRACE(c.what);
    zt::testing::TempDir dir;
    RecordingPaths paths{dir.path() / "persistent", dir.path() / "data", dir.path() / "streaming",
                         (dir.path() / "private").string() + "/"};
    const auto folders = RecordingFolders(paths);
    // The rows fill folders by index, so these checks pin the order of the list; a reordering
    // fails here and not as a puzzling count.
    ASSERT_EQ(folders[0], paths.persistentData / "Recordings");
    ASSERT_EQ(folders[2], paths.persistentData / "ReplayKit");
    Fill(folders[0], c.firstFiles);
    Fill(folders[2], c.thirdFiles);
    // New stores for each row, so the counter starts from the row's own value.
    platform::Stores stores = platform::MakeMemoryStores();
    keys::Write(stores, keys::DeleteMatchVideo, c.unfinishedBefore);
    engine::Log log("test");
    log.SetSink({});
    EXPECT_EQ(DeleteRecordVideoFiles(stores, log, folders, c.limit), c.counted);
    EXPECT_EQ(FilesIn(folders[0]), c.firstLeft);
    EXPECT_EQ(FilesIn(folders[2]), c.thirdLeft);
    EXPECT_EQ(keys::Read(stores, keys::DeleteMatchVideo), c.unfinishedAfter);
  }
}

}  // namespace
}  // namespace zt::match
