// Saved fuzz inputs of the room-message target, replayed through its own code.
#include "fuzz/support/replay_saved_inputs.h"

TEST(FuzzRegressions, RoomMessageInputsReplayCleanly) { zt::fuzz::ReplaySavedInputs("room_message"); }
