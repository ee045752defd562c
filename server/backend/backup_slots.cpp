/*
 * Checks, stores and hands out the backups that move an account to a new device. A backup passes
 * CheckBackup, which also yields its marker, and then Publish, which hashes the password; Claim
 * later gives the payload out, and Complete or Settle ends the matter. The state sits in the store
 * and each store call is a transaction of its own, so what Claim read through Find can be outdated
 * when it acts. The store's own Claim therefore tests the row again.
 */
#include "server/backend/backup_slots.h"

#include <sodium.h>

#include <ctime>

#include "backup/mrx_game_data.h"
#include "engine/log.h"

namespace zt::server {

namespace {

// The refusal texts in CheckBackup spell out 6, 64 and 32 as literals, so a change here needs the
// same change there.
constexpr size_t kMinPasswordBytes = 6;
constexpr size_t kMaxPasswordBytes = 64;
constexpr size_t kMaxMarkerBytes = 32;

bool PrintableAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

// Letters and digits exclude the comma, which separates markers in the store's list of completed
// hand-overs; a marker holding one would be split there and not be recognised.
bool Alphanumeric(const std::string& text) {
  for (unsigned char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

}  // namespace

bool IsTransferKey(std::string_view key) {
  for (std::string_view reserved : {"dc_mrx_gamedata", "dc_passwd_test", "dc_waitingBackUp", "dc_savedatatime",
                                    "dc_end_datahikitsugi_datetime", "hikitsugiEndGeneratedStringArray"})
    if (key == reserved) return true;
  return false;
}

std::string BackupTimeText(int64_t unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

BackupSlots::BackupSlots(std::unique_ptr<BackupStore> store, BackupLimits limits, engine::Log& log)
    : store_(std::move(store)), limits_(limits), log_(log) {}

// The size is tested before the payload is parsed, so an oversized text costs no parsing. `marker`
// is set as soon as parsing succeeds, even if a later test refuses the backup, so the caller must
// go by the returned text.
std::string BackupSlots::CheckBackup(const std::string& payload, const std::string& password,
                                     std::string& marker) const {
  if (payload.size() > limits_.maxPayloadBytes)
    return "\"payload\" is longer than " + std::to_string(limits_.maxPayloadBytes) + " bytes";
  if (password.size() < kMinPasswordBytes || password.size() > kMaxPasswordBytes || !PrintableAscii(password))
    return "\"password\" must be 6 to 64 printable ASCII characters";
  std::string why;
  const std::optional<backup::MRXGameData> data = backup::ReadGameData(payload, why);
  if (!data) return "\"payload\" is not a backup: " + why;
  marker = data->hikitsugiRandomString;
  if (marker.empty() || marker.size() > kMaxMarkerBytes || !Alphanumeric(marker))
    return "the payload's \"hikitsugiRandomString\" must be 1 to 32 letters and digits";
  if (data->playfabLoginID.empty()) return "the payload's \"playfabLoginID\" is empty";
  return {};
}

bool BackupSlots::Publish(const std::string& playerId, const std::string& payload, const std::string& password,
                          const std::string& marker, int64_t now) {
  char hash[crypto_pwhash_STRBYTES];
  const unsigned long long ops = limits_.minimumHashCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const size_t memory = limits_.minimumHashCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  // The resulting string carries its salt and cost settings, so stored hashes still verify after
  // the limits change.
  if (crypto_pwhash_str(hash, password.data(), password.size(), ops, memory) != 0) {
    log_.Error("backend: backup of player " + playerId + " not stored: the password could not be hashed");
    return false;
  }
  BackupSlot slot;
  slot.payload = payload;
  slot.passwordHash = hash;
  slot.marker = marker;
  slot.saved = now;
  if (!store_->Publish(playerId, slot, BackupTimeText(now))) return false;
  log_.Info("backend: backup published, player " + playerId);
  return true;
}

// None means the store failed, 0 means free, and a positive number is the wait in seconds: locked
// until 1900 and asked at 1000 gives 900, asked at 1900 gives 0.
std::optional<int64_t> BackupSlots::LockedFor(AttemptScope scope, const std::string& key, int64_t now) {
  const std::optional<AttemptState> state = store_->Attempts(scope, key);
  if (!state) return std::nullopt;
  return state->lockedUntil > now ? state->lockedUntil - now : 0;
}

ClaimOutcome BackupSlots::Failure(const std::string& targetId, const std::string& address, int64_t now) {
  ClaimOutcome out;
  const auto account = store_->RecordFailure(AttemptScope::Account, targetId, now, limits_.perAccount);
  const auto from = store_->RecordFailure(AttemptScope::Address, address, now, limits_.perAddress);
  if (!account || !from) return out;
  out.result = ClaimOutcome::Result::WrongPassword;
  // The second wrong password leaves 5 - 2 = 3 tries. Claims running side by side can pass the
  // lock check together and push the count past the limit, so the result is held at 0.
  out.triesLeft = std::max(0, limits_.perAccount.maxFailures - account->failures);
  log_.Info("backend: backup claim for player " + targetId + " refused, wrong password from " + address + " (" +
            std::to_string(account->failures) + " of " + std::to_string(limits_.perAccount.maxFailures) + ")");
  if (account->lockedUntil > now) log_.Warning("backend: backup of player " + targetId + " locked after failed claims");
  if (from->lockedUntil > now) log_.Warning("backend: backup claims from " + address + " locked after failures");
  return out;
}

ClaimOutcome BackupSlots::Claim(const std::string& targetId, const std::string& password, const std::string& address,
                                int64_t now) {
  ClaimOutcome out;
  for (const auto& [scope, key] : {std::pair{AttemptScope::Address, address}, std::pair{AttemptScope::Account, targetId}}) {
    const std::optional<int64_t> wait = LockedFor(scope, key, now);
    // `out` starts as Failed, so an unreadable count refuses the claim instead of letting it
    // through uncounted.
    if (!wait) return out;
    if (*wait > 0) {
      out.result = ClaimOutcome::Result::Locked;
      out.retryAfter = *wait;
      return out;
    }
  }
  const SlotLookup found = store_->Find(targetId);
  if (!found.ok) return out;
  if (!found.slot) {
    // Looking for accounts that hold a backup costs the address a try as well.
    if (!store_->RecordFailure(AttemptScope::Address, address, now, limits_.perAddress)) return out;
    out.result = ClaimOutcome::Result::NoBackup;
    return out;
  }
  const BackupSlot& slot = *found.slot;
  if (crypto_pwhash_str_verify(slot.passwordHash.c_str(), password.data(), password.size()) != 0)
    return Failure(targetId, address, now);
  // Only a caller who knows the password learns where the backup stands.
  store_->ClearAttempts(AttemptScope::Account, targetId);
  if (slot.state != SlotState::Waiting) {
    out.result = ClaimOutcome::Result::NotWaiting;
    return out;
  }
  // The last take-over belongs to the account and survives a new Publish, so a fresh backup does
  // not shorten the wait. Exactly 30 days later the claim passes.
  if (slot.lastTakenOver && now - *slot.lastTakenOver < limits_.transferIntervalSeconds) {
    out.result = ClaimOutcome::Result::TooSoon;
    return out;
  }
  // With the default 7200 seconds, a backup can be claimed at an age of 7199 and is expired at
  // 7200.
  if (now - slot.saved >= limits_.claimWindowSeconds) {
    out.result = ClaimOutcome::Result::Expired;
    return out;
  }
  // The save time ties the payload read above to the row being claimed: if a backup with another
  // save time has replaced it meanwhile, nothing is claimed and the stale copy is not handed out.
  switch (store_->Claim(targetId, slot.saved, now)) {
    case ClaimSwap::Taken: break;
    case ClaimSwap::NoLongerWaiting: out.result = ClaimOutcome::Result::NotWaiting; return out;
    case ClaimSwap::Failed: return out;
  }
  log_.Info("backend: backup of player " + targetId + " claimed from " + address);
  out.result = ClaimOutcome::Result::Ok;
  out.payload = slot.payload;
  out.marker = slot.marker;
  out.saved = slot.saved;
  return out;
}

CompleteResult BackupSlots::Complete(const std::string& playerId, int64_t now) {
  // The hand-over took place when the backup was claimed; the new device reports it later.
  const SlotLookup found = store_->Find(playerId);
  if (!found.ok) return CompleteResult::Failed;
  // The store's Claim sets this time and its Publish clears it, so the end flag shows the moment
  // of the claim even when the device reports much later.
  const int64_t when = found.slot && found.slot->claimed ? *found.slot->claimed : now;
  const CompleteResult result = store_->Complete(playerId, BackupTimeText(when));
  if (result == CompleteResult::Completed) log_.Info("backend: hand-over completed, player " + playerId);
  return result;
}

SettleResult BackupSlots::Settle(const std::string& playerId, const std::string& marker) {
  const SettleResult result = store_->Settle(playerId, marker);
  if (result == SettleResult::Withdrawn) log_.Info("backend: backup withdrawn, player " + playerId);
  return result;
}

}  // namespace zt::server
