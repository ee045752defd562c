/*
 * Turns one network time answer into the fields later calls rely on, the JST day reset and the
 * verdict on the title gift. The other methods build on that check: DecideShowGameBonusButton
 * refuses until it has succeeded, and SaveGetBonusTime stores the second it left behind. Counts
 * and times live in the stores, while the pending offer is a plain member.
 */
#include "economy/daily/bonus_gift_checker.h"

#include <string>
#include <utility>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "economy/daily/daily_challenge_checker.h"
#include "economy/daily/jst_date.h"
#include "economy/daily/network_time_source.h"
#include "platform/network_clock.h"

namespace zt::economy {

namespace keys = core::keys;

void BonusGiftChecker::GetCurrentTime(std::function<void(int64_t)> done) {
  NetworkTimeOf(runtime()).GetCurrentTime([done = std::move(done)](int64_t seconds) { done(seconds > 0 ? seconds : 0); });
}

void BonusGiftChecker::CheckTitleSceneBonus(std::function<void(bool)> done) {
  std::weak_ptr<Component> alive = weak_from_this();
  // The answer may come after this component is gone, so the weak pointer is tested before any
  // member is touched; in that case `done` is not called.
  GetCurrentTime([this, alive, done = std::move(done)](int64_t now) {
    if (alive.expired()) return;
    Checked(now, done);
  });
}

void BonusGiftChecker::Checked(int64_t now, const std::function<void(bool)>& done) {
  platform::Stores& stores = core::StoresOf(runtime());
  const int64_t last = keys::Read(stores, keys::LastGetGiftCoinBoxTime);
  savedCurrentTimeSeconds = now;
  serverDatetime = ToDatetime(now);
  if (now <= 0) {
    isSuccessedTimeGet = false;
    if (done) done(false);
    return;
  }
  isSuccessedTimeGet = true;
  CheckResetTodayGameBonusCount(serverDatetime);
  if (redrawDailyChallengeBadge) redrawDailyChallengeBadge();
  // A reading earlier than the last taking is no time at all for the gift.
  const platform::NetworkClock guard(last);
  const int64_t usable = guard.Usable(now);
  // The wait must be exceeded, not just reached: with a last taking at 1000, a reading of 44200 is
  // not yet due and 44201 is.
  if (done) done(usable > 0 && usable - last > BonusTitleCoinGiftSeconds);
}

void BonusGiftChecker::CheckResetTodayGameBonusCount(engine::TimePoint datetime_s) {
  platform::Stores& stores = core::StoresOf(runtime());
  const std::string today = StringDate(ConvertToJstFromUTC(datetime_s));
  DailyChallengeChecker& challenges = DailyChallengeChecker::Instance(runtime());
  // Stamped even when the network day is unchanged; otherwise CheckSystemDateChanged would start a
  // new check at every call once the device date had moved.
  challenges.systemDateTimeWhenChecked = challenges.InputSystemDateStringJp();
  const std::string stored = keys::Read(stores, keys::TodayStr_server);
  // Date texts order as dates. Only a later day resets: a clock set back to yesterday
  // would otherwise pay yesterday's rewards again, and today's once more after it.
  if (today == stored || (IsDateText(stored) && today < stored)) return;
  // A stored value that is not a date text also gets here, so an unreadable day is replaced
  // instead of blocking resets.
  keys::Write(stores, keys::TodayStr_server, today);
  keys::Write(stores, keys::TodayGotGameBonusCount, 0);
  stores.obscured->Save();
  challenges.ResetAction();
}

bool BonusGiftChecker::DecideShowGameBonusButton(bool win) {
  if (!isSuccessedTimeGet) return false;
  const int count = keys::Read(core::StoresOf(runtime()), keys::TodayGotGameBonusCount);
  if (count >= kMaxGameBonusPerDay) return false;
  // An open offer survives a lost match and is not rolled again, but the daily cap above still
  // overrides it.
  if (remainShowGameBonusButton) return true;
  if (!win) return false;
  bool offer = false;
  // The first gift of the day is certain after a win; later ones depend on a roll, over a wider
  // range from a count of 3 on.
  if (count == 0) offer = true;
  else if (count == 1 || count == 2) offer = runtime().random().Range(0, 3) == 0;
  else if (count >= 3) offer = runtime().random().Range(0, 4) == 0;
  if (offer) remainShowGameBonusButton = true;
  return offer;
}

void BonusGiftChecker::SaveGetBonusTime() {
  platform::Stores& stores = core::StoresOf(runtime());
  // Stores the time of the check, not of the press: checked at 1000 and taken at 1600, the next
  // wait still runs from 1000.
  keys::Write(stores, keys::LastGetGiftCoinBoxTime, savedCurrentTimeSeconds);
  stores.obscured->Save();
}

void BonusGiftChecker::PlusGameBonusCount() {
  platform::Stores& stores = core::StoresOf(runtime());
  keys::Write(stores, keys::TodayGotGameBonusCount, keys::Read(stores, keys::TodayGotGameBonusCount) + 1);
  stores.obscured->Save();
}

}  // namespace zt::economy
