/*
 * Checks, seals and hands over players' backups, and leaves each change of a slot's state to the
 * store. A backup waits after Publish, then is claimed and completed, or is withdrawn by Settle or
 * after too many wrong passwords. CheckBackup must come before Publish, which repeats none of its
 * checks and stores the marker it extracted. A payload is sealed together with its owner's
 * identifier, so Claim has to unseal it with that same identifier.
 */
#include "server/backend/backup_slots.h"

#include <sodium.h>

#include <ctime>

#include "backup/mrx_game_data.h"
#include "engine/log.h"

namespace zt::server {

namespace {

constexpr size_t kMinPasswordBytes = 6;
constexpr size_t kMaxPasswordBytes = 64;
constexpr size_t kMaxMarkerBytes = 32;

// Accepts 0x21 to 0x7e, so a space is refused. The unsigned type keeps bytes from 0x80 up positive
// for the comparison. Empty text passes; the caller checks the length.
bool PrintableAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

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

bool IsServerOwnedKey(std::string_view key) {
  return IsTransferKey(key) || key == "leaderboard_ban" || key == "StopUpdateDeviceAndMrxID";
}

std::string BackupTimeText(int64_t unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  tm utc{};
  // Fills a local struct instead of the shared one of gmtime, because handlers on several threads
  // format times. Second 86400 gives "1970-01-02T00:00:00Z".
  gmtime_r(&t, &utc);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

BackupSlots::BackupSlots(std::unique_ptr<BackupStore> store, BackupLimits limits, const BackendSecrets& secrets,
                         engine::Log& log)
    : store_(std::move(store)), limits_(limits), secrets_(secrets), log_(log) {}

bool BackupSlots::SealStoredPayloads() {
  // The store supplies each payload with its player, because the seal must be made with the
  // identifier Claim later unseals with.
  const std::optional<int> changed = store_->SealPlainPayloads(
      [this](const std::string& player, const std::string& payload) { return secrets_.Seal(payload, player); });
  if (!changed) return false;
  if (*changed > 0) log_.Info("backend: " + std::to_string(*changed) + " stored backups sealed or erased");
  return true;
}

// Returns the reason for a refusal, or an empty string when the backup is accepted. The size is
// tested first, so an oversized payload is never parsed. `marker` is assigned before its own check
// and means nothing after a refusal.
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

// The string libsodium writes holds the salt and the cost along with the hash, so hashes made
// under either setting stay verifiable after the limit changes. Hashing fails when the memory
// cannot be had.
std::optional<std::string> BackupSlots::HashPassword(const std::string& password) const {
  char hash[crypto_pwhash_STRBYTES];
  const unsigned long long ops = limits_.minimumHashCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const size_t memory = limits_.minimumHashCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str(hash, password.data(), password.size(), ops, memory) != 0) return std::nullopt;
  return std::string(hash);
}

const std::string& BackupSlots::DecoyHash() {
  // Hashed once, on first need, at the same cost as real passwords; concurrent first callers wait
  // for that one result.
  std::call_once(decoyOnce_, [this] {
    char random[16];
    randombytes_buf(random, sizeof random);
    decoyHash_ = HashPassword(std::string(random, sizeof random)).value_or("");
  });
  return decoyHash_;
}

PublishResult BackupSlots::Publish(const std::string& playerId, const std::string& payload, const std::string& password,
                                   const std::string& marker, int64_t now) {
  // Hashing comes first: if it fails, nothing is written and the previous backup stays as it was.
  const std::optional<std::string> hash = HashPassword(password);
  if (!hash) {
    log_.Error("backend: backup of player " + playerId + " not stored: the password could not be hashed");
    return PublishResult::Failed;
  }
  BackupSlot slot;
  slot.payload = secrets_.Seal(payload, playerId);
  slot.passwordHash = *hash;
  slot.marker = marker;
  slot.saved = now;
  // A hand-over not reported within the 30 days after which the account could be taken over
  // again is taken as abandoned (the new device was lost): the owner may back up anew.
  const PublishResult result =
      store_->Publish(playerId, slot, BackupTimeText(now), now - limits_.transferIntervalSeconds);
  if (result == PublishResult::Published) log_.Info("backend: backup published, player " + playerId);
  if (result == PublishResult::ClaimedNotCompleted)
    log_.Info("backend: backup of player " + playerId + " refused: the last one was claimed, its hand-over not reported");
  return result;
}

ClaimOutcome BackupSlots::Claim(const std::string& targetId, const std::string& password, const Claimer& claimer,
                                int64_t now) {
  ClaimOutcome out;
  // The guess is counted before the slow password check, so parallel requests cannot all be
  // checked against the same remaining try. A right password gets it back below.
  const GuessTicket ticket = store_->ReserveGuess(targetId, claimer, now, limits_.claims);
  switch (ticket.result) {
    case GuessTicket::Result::Check: break;
    case GuessTicket::Result::Locked:
      out.result = ClaimOutcome::Result::Locked;
      out.retryAfter = ticket.retryAfter;
      return out;
    case GuessTicket::Result::NoAccount: out.result = ClaimOutcome::Result::NoBackup; return out;
    // Returns that set no result, here and below, rely on the default of ClaimOutcome being the
    // failure.
    case GuessTicket::Result::Failed: return out;
  }
  // Without a backup the password is verified against the decoy, so the answer takes about as long
  // as for a real one and does not tell that none exists.
  const std::string& hash = ticket.slot ? ticket.slot->passwordHash : DecoyHash();
  // The verification stands first in the condition so that it runs in both cases; the slot test
  // then keeps a decoy match from counting as right.
  const bool right = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0 && ticket.slot;
  if (!right) {
    if (ticket.slot) {
      // The saved time tells the store which backup the guess was made against, as the owner may
      // have published another since the ticket was issued.
      const std::optional<bool> withdrawn = store_->WithdrawIfGuessedOut(targetId, ticket.slot->saved, limits_.claims);
      if (!withdrawn) return out;
      if (*withdrawn)
        log_.Warning("backend: backup of player " + targetId + " withdrawn after " +
                     std::to_string(limits_.claims.maxGuessesPerBackup) + " wrong passwords");
    }
    out.result = ClaimOutcome::Result::WrongPassword;
    out.triesLeft = ticket.triesLeft;
    log_.Info("backend: backup claim for player " + targetId + " refused, wrong password from player " +
              claimer.account + " at " + claimer.address + " (" + std::to_string(ticket.triesLeft) + " tries left)");
    if (ticket.triesLeft == 0) log_.Warning("backend: backup claims of player " + claimer.account + " or from " +
                                            claimer.address + " locked after failures");
    return out;
  }
  const BackupSlot& slot = *ticket.slot;
  // The try is returned even if the claim is refused below for its state or time. If the refund
  // fails, the claim stops here and the backup is not taken.
  if (!store_->RefundGuess(targetId, slot.saved, claimer, limits_.claims)) return out;
  // Only a caller who knows the password learns where the backup stands.
  if (slot.state != SlotState::Waiting) {
    out.result = ClaimOutcome::Result::NotWaiting;
    return out;
  }
  // An account never taken over skips this. With an interval of 2,592,000 seconds (30 days),
  // 2,591,999 elapsed is too soon and 2,592,000 passes.
  if (slot.lastTakenOver && now - *slot.lastTakenOver < limits_.transferIntervalSeconds) {
    out.result = ClaimOutcome::Result::TooSoon;
    return out;
  }
  // The end of the window is already too late: with 7,200 seconds, an age of 7,199 passes and
  // 7,200 is expired.
  if (now - slot.saved >= limits_.claimWindowSeconds) {
    out.result = ClaimOutcome::Result::Expired;
    return out;
  }
  // Unsealed before the slot is marked as claimed; the other way round, a payload that does not
  // open would use up the backup and deliver nothing.
  const std::optional<std::string> payload = secrets_.Unseal(slot.payload, targetId);
  if (!payload) {
    log_.Error("backend: backup of player " + targetId + " does not open with this server's key");
    return out;
  }
  // The checks above used the ticket's copy of the slot, so the store decides last. If the backup
  // was claimed or withdrawn meanwhile, this claim gets NotWaiting, and the payload leaves only
  // after Taken.
  switch (store_->Claim(targetId, slot.saved, now)) {
    case ClaimSwap::Taken: break;
    case ClaimSwap::NoLongerWaiting: out.result = ClaimOutcome::Result::NotWaiting; return out;
    case ClaimSwap::Failed: return out;
  }
  log_.Info("backend: backup of player " + targetId + " claimed by player " + claimer.account + " from " +
            claimer.address);
  out.result = ClaimOutcome::Result::Ok;
  out.payload = *payload;
  out.marker = slot.marker;
  out.saved = slot.saved;
  return out;
}

CompleteResult BackupSlots::Complete(const std::string& playerId, int64_t now) {
  // The hand-over took place when the backup was claimed; the new device reports it later.
  const SlotLookup found = store_->Find(playerId);
  if (!found.ok) return CompleteResult::Failed;
  // A backup claimed at 1000 and reported at 5000 is recorded with 1000. `now` merely fills in
  // when there is no claim time; whether there is anything to complete is for the store to say.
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

std::optional<std::string> BackupSlots::State(const std::string& playerId) {
  const SlotLookup found = store_->Find(playerId);
  // None is kept for a failed lookup, which the route reports as unavailable; a missing slot is a
  // normal state.
  if (!found.ok) return std::nullopt;
  if (!found.slot) return "none";
  switch (found.slot->state) {
    case SlotState::Waiting: return "waiting";
    // Both cases share the Withdrawn state; the flag tells the owner whether wrong passwords ended
    // the backup.
    case SlotState::Withdrawn: return found.slot->guessedOut ? "guessed_out" : "withdrawn";
    case SlotState::Claimed: return "claimed";
    case SlotState::Completed: return "completed";
  }
  // Reached only by a state value outside the enumeration, since each case above returns.
  return "none";
}

}  // namespace zt::server
