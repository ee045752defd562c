// Saved fuzz inputs of the profile-files target, replayed through its own code.
#include "fuzz/support/replay_saved_inputs.h"

TEST(FuzzRegressions, ProfileFileInputsReplayCleanly) { zt::fuzz::ReplaySavedInputs("profile_files"); }
