/*
 * Fresh and resumed restores meet in Apply. RestoreGameData parses the caller's payload and keeps
 * its text first, while FinishInterruptedRestore parses the text kept earlier. Because Apply
 * begins with the wipe, a second pass starts from an erased device however far the first one got.
 */
#include "backup/restore_journal.h"

#include "backup/game_data_stores.h"
#include "backup/mrx_game_data.h"
#include "core/keys/key_index.h"
#include "engine/log.h"

namespace zt::backup {

namespace keys = core::keys;

namespace {

void Apply(platform::Stores& stores, const MRXGameData& data) {
  EraseDeviceData(stores);
  ApplyGameData(stores, data);
  keys::Delete(stores, keys::keychain::PendingFukugenData);
}

}  // namespace

void EraseDeviceData(platform::Stores& stores) {
  platform::EraseAppData(stores);
  keys::Delete(stores, keys::keychain::UserID);
  keys::Delete(stores, keys::keychain::UserUUID);
}

bool RestoreGameData(platform::Stores& stores, std::string_view payload, std::string& why) {
  const std::optional<MRXGameData> data = ReadGameData(payload, why);
  if (!data) return false;
  // The raw text is kept, not the parsed data, so a resumed restore goes through ReadGameData
  // again.
  keys::Write(stores, keys::keychain::PendingFukugenData, payload);
  Apply(stores, *data);
  return true;
}

bool FinishInterruptedRestore(platform::Stores& stores, engine::Log& log) {
  const std::optional<std::string> kept = keys::Read(stores, keys::keychain::PendingFukugenData);
  if (!kept) return false;
  std::string why;
  const std::optional<MRXGameData> data = ReadGameData(*kept, why);
  // Without the delete, the same rejected text would be read and logged again on the next call.
  if (!data) {
    log.Warning("backup: an unfinished restore's payload was dropped: " + why);
    keys::Delete(stores, keys::keychain::PendingFukugenData);
    return false;
  }
  log.Info("backup: finishing a restore the last run began");
  Apply(stores, *data);
  return true;
}

}  // namespace zt::backup
