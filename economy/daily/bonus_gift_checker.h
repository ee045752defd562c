// The gifts that run on network time: the title gift box every 12 hours, the post-match
// gift with its falling chance and daily cap, and the day reset in JST that also starts the
// daily challenges afresh. Only network time pays: the device clock merely notices that a
// day may have changed, a failed query (0) pays nothing, and a day that goes backwards
// never resets the day's rewards a second time.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/singleton.h"
#include "engine/time.h"

namespace zt::economy {

class BonusGiftChecker final : public engine::SingletonComponent<BonusGiftChecker> {
 public:
  static constexpr std::string_view kInstanceObjectName = "BonusGiftChecker";
  static constexpr int32_t BonusTitleCoinGiftSeconds = 43200;
  static constexpr int32_t kMaxGameBonusPerDay = 6;

  int64_t savedCurrentTimeSeconds = 0;  // network time of the latest check, since 1900
  engine::TimePoint serverDatetime{};   // the same instant; backups are stamped with it
  bool isSuccessedTimeGet = false;
  bool remainShowGameBonusButton = false;  // offered and not taken; memory only

  // Reads network time, updates the fields, runs the day reset when due, and tells `done`
  // whether the title gift box is due. `done` may run before this returns.
  void CheckTitleSceneBonus(std::function<void(bool due)> done = {});
  // Network time in whole seconds since 1900, 0 when no server answered.
  void GetCurrentTime(std::function<void(int64_t)> done);
  // The day reset test for a network date-time.
  void CheckResetTodayGameBonusCount(engine::TimePoint datetime_s);
  // Whether the game-over view offers the gift after a rated match.
  bool DecideShowGameBonusButton(bool win);
  // The title gift was taken: remember the latest check's time.
  void SaveGetBonusTime();
  // A game gift was taken.
  void PlusGameBonusCount();

  // Set by the title scene: redraws its daily challenge badge after a successful check.
  std::function<void()> redrawDailyChallengeBadge;

 private:
  void Checked(int64_t now, const std::function<void(bool)>& done);
};

}  // namespace zt::economy
