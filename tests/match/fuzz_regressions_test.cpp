// Saved fuzz inputs of the match's targets, replayed through their own code: remote calls
// and mirrored-object updates from an opponent, and the animal catalogue file.
#include "fuzz/support/replay_saved_inputs.h"

TEST(FuzzRegressions, MatchInputsReplayCleanly) {
  for (const char* target : {"remote_calls", "mirrored_objects", "content_file"}) {
    SCOPED_TRACE(target);
    zt::fuzz::ReplaySavedInputs(target);
  }
}
