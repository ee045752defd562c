// The backup payload as a restore meets it: the input is the text a claim returned. A
// payload the reader takes must write out and read back as the same record and restore a
// device; one it refuses must say why and leave the device exactly as it was.
#include <string_view>

#include "backup/game_data_stores.h"
#include "backup/mrx_game_data.h"
#include "backup/restore_journal.h"
#include "core/keys/key_index.h"
#include "fuzz/support/fuzz_target.h"
#include "platform/stores/memory/memory_stores.h"

ZT_FUZZ_TARGET(backup_payload) {
  namespace backup = zt::backup;
  namespace keys = zt::core::keys;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto read = backup::ReadGameData(text, why);
  zt::platform::Stores stores = zt::platform::MakeMemoryStores();
  keys::Write(stores, keys::mrxplayfabid2, "DeviceOwnLoginId");
  std::string restoreWhy;
  const bool restored = backup::RestoreGameData(stores, text, restoreWhy);
  ZT_FUZZ_CHECK(restored == read.has_value());
  if (!read) {
    ZT_FUZZ_CHECK(!why.empty());
    ZT_FUZZ_CHECK(keys::Read(stores, keys::mrxplayfabid2) == "DeviceOwnLoginId");
    ZT_FUZZ_CHECK(!keys::Has(stores, keys::keychain::PendingFukugenData));
    return;
  }
  // Written out and read back it is the same text (a missing array comes back as []);
  // text with bad UTF-8 cannot pass the JSON reader, so writing replaces nothing.
  const std::string written = backup::GameDataToJson(*read);
  std::string again;
  const auto reread = backup::ReadGameData(written, again);
  ZT_FUZZ_CHECK(reread.has_value());
  ZT_FUZZ_CHECK(reread && backup::GameDataToJson(*reread) == written);
  ZT_FUZZ_CHECK(keys::Read(stores, keys::mrxplayfabid2) == read->playfabLoginID);
  ZT_FUZZ_CHECK(!keys::Has(stores, keys::keychain::PendingFukugenData));
}
