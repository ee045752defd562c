// Saved inputs of the backup payload's fuzz target, replayed through its own code.
#include "fuzz/support/replay_saved_inputs.h"

TEST(FuzzRegressions, BackupPayloadInputsReplayCleanly) { zt::fuzz::ReplaySavedInputs("backup_payload"); }
