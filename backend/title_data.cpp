/*
 * Drives the title data through one table, in which each row pairs a key with a function that
 * parses the text and writes the result to the configuration or a store. ApplyKeys walks the table
 * in order, looks each key up in the received map and hands the text to the row's function through
 * a shared Target. A login walks the whole table, while the game scene's refresh takes just the
 * rows flagged for it. The obscured store is saved once, after the walk.
 */
#include "backend/title_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "core/config/local_date_time.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace zt::backend {

namespace keys = core::keys;

namespace {

// Accepts "true" and "false" in any letter case and nothing else, so "1", "yes" or "true " with a
// trailing space counts as unparsed. The lambda takes unsigned char because std::tolower is
// undefined for negative char values.
std::optional<bool> ParseBool(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

// The whole text must be the number: from_chars has to succeed and stop exactly at the end. "3x",
// " 3", "+3" and an empty text all fail, as does a value too large for T, and "2.5" fails as an
// int because parsing stops at the point. The device's locale plays no part.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct Target {
  engine::Runtime& runtime;
  core::QZMrxConfig& config;
  platform::Stores& stores;
};

// The end of the event period, in the device's local time; the texts the title shows for it.
// An end that is no date still replaces the stored one, and ends the period.
bool ApplyEventEnd(Target& t, std::string_view text) {
  // The raw text is stored before it is parsed, so even an unreadable end replaces the earlier
  // one.
  keys::Write(t.stores, keys::EventEndDateDinosaur, text);
  keys::Write(t.stores, keys::EventEndDateStr, text);
  const engine::TimeZone& zone = t.runtime.timeZone();
  const std::optional<engine::TimePoint> end = core::ParseLocalDateTime(text, zone);
  // The end itself still belongs to the period, because the comparison is <=. Without a parsed end
  // the flag becomes false.
  keys::Write(t.stores, keys::isEventModePeriodDinosaur, end && t.runtime.wallClock().Now() <= *end);
  if (!end) {
    // Returns true although the text is no date: false would make ApplyKeys log that the value was
    // kept, while the end and the period flag have already been replaced. The two display texts
    // below stay as they were.
    t.runtime.log().Warning("title data: EventEndDateDinosaur \"" + std::string(text) + "\" is no date; the event period is over");
    return true;
  }
  const engine::CivilTime local = zone.ToLocal(*end);
  keys::Write(t.stores, keys::EventEndTextDinosaur, "〜" + std::to_string(local.month) + "/" + std::to_string(local.day));
  // Only the minute is padded: an end on 1 May at 9:05 gives "〜5/1" and "9:05".
  const std::string minute = (local.minute < 10 ? "0" : "") + std::to_string(local.minute);
  keys::Write(t.stores, keys::EventEndTextTimeDinosaur, std::to_string(local.hour) + ":" + minute);
  return true;
}

// Applies one value; false when the text does not parse as the key's type.
using ApplyValue = bool (*)(Target&, std::string_view);

struct Entry {
  std::string_view key;
  bool gameScene;  // also refreshed when the game scene starts
  ApplyValue apply;
};

// Sets `out` from a parsed value; false (nothing set) when it did not parse.
template <class T, class Set>
bool With(std::optional<T> value, Set set) {
  // An empty optional means the text did not parse; the setter is not run, so the old value stays.
  if (!value) return false;
  set(*value);
  return true;
}

// The row functions must capture nothing in their outer lambda, since ApplyValue is a plain
// function pointer. The expression sees the target as t and the parsed value as b, f, n or v,
// depending on the macro.
#define ZT_BOOL(expr) [](Target& t, std::string_view v) { return With(ParseBool(v), [&](bool b) { expr; }); }
#define ZT_FLOAT(expr) [](Target& t, std::string_view v) { return With(ParseNumber<float>(v), [&](float f) { expr; }); }
#define ZT_INT(expr) [](Target& t, std::string_view v) { return With(ParseNumber<int>(v), [&](int n) { expr; }); }
#define ZT_TEXT(expr) [](Target& t, std::string_view v) { expr; return true; }

// The order is the order of application.
constexpr Entry kEntries[] = {
    {"MatchingWaitDuration", false, ZT_FLOAT(keys::Write(t.stores, keys::MatchingWaitDuration, f))},
    {"FriendRoomConnectPrefix", false, ZT_TEXT(keys::Write(t.stores, keys::FriendRoomConnectPrefix, v))},
    {"SendGameInfo", true, ZT_BOOL(keys::Write(t.stores, keys::SendGameInfo, b))},
    {"StrictMode2", true, ZT_BOOL(t.config.isStrictModeOn = b)},
    {"StrictModeDelayTime", true, ZT_FLOAT(t.config.strictModeDelayTime = f)},
    {"StrictModeCheckDuration", true, ZT_FLOAT(t.config.strictModeCheckDuration = f)},
    {"DelayFixTween", false, ZT_BOOL(t.config.delayFixTween = b)},
    {"ReceiveOpponentFailDelay", true, ZT_FLOAT(t.config.receiveOpponentFailDelay = f)},
    {"StopRecordGameMovie", false, ZT_BOOL(t.config.StopRecordGameMovieFromServer = b)},
    {"FileServer", false, ZT_TEXT(t.config.fileServer = std::string(v))},
    {"StopReCreateAccount", false, ZT_BOOL(keys::Write(t.stores, keys::StopReCreateAccount, b))},
    {"BluegemShopMaintenance", false, ZT_BOOL(t.config.bluegemShopMaintenance = b)},
    {"StopBanCheck", false, ZT_BOOL(t.config.stopBanCheck = b)},
    {"SaveGameData", false, ZT_BOOL(t.config.SetReadySaveGameDataToPlayfab(b))},
    {"endLastScoreZeroFunc", false, ZT_BOOL(keys::Write(t.stores, keys::endLastScoreZeroFunc, b))},
    {"dataTranferEnable", false, ZT_BOOL(keys::Write(t.stores, keys::dataTranferEnable, b))},
    {"IceModeRandomNumber", false, ZT_INT(t.config.SetIceModeRandomNumber(n))},
    {"EventModeServer7", true, ZT_BOOL(t.config.isEventModeServer = b; keys::Write(t.stores, keys::EventEnd7, !b))},
    {"EventID7", false, ZT_TEXT(t.config.eventID = std::string(v))},
    {"EventEndDateDinosaur", false, ApplyEventEnd},
    {"XWRecordTitleEn", false, ZT_TEXT(t.config.xWRecordTitleEn = std::string(v))},
    {"XWRecordTitleJp", false, ZT_TEXT(t.config.XWRecordTitleJp = std::string(v))},
    {"StopCoinAndShop", false, ZT_BOOL(keys::Write(t.stores, keys::stop_coin_and_shop, b))},
    {"StopDailyChallenge", false, ZT_BOOL(keys::Write(t.stores, keys::StopDailyChallenge, b))},
    {"CurrentSeasonNumber", true, ZT_INT(t.config.seasonNumberServer = n)},
};

#undef ZT_BOOL
#undef ZT_FLOAT
#undef ZT_INT
#undef ZT_TEXT

// Answers the event period of this data (see ApplyTitleData).
bool ApplyKeys(engine::Runtime& runtime, const TitleData& data, bool gameSceneOnly) {
  Target target{runtime, core::QZMrxConfig::Instance(runtime), core::StoresOf(runtime)};
  engine::Log& log = runtime.log();
  std::string absent;
  for (const Entry& entry : kEntries) {
    if (gameSceneOnly && !entry.gameScene) continue;
    // Set before the lookup, so a login turns the change button on even when the data has no
    // "EventModeServer7"; the game scene's refresh leaves it alone.
    if (!gameSceneOnly && entry.key == "EventModeServer7") target.config.useChangeButton = true;
    const auto it = data.find(std::string(entry.key));
    if (it == data.end()) {
      if (entry.key == "EventEndDateDinosaur") log.Info("cannot get EventEndDate");
      else absent += (absent.empty() ? "" : ", ") + std::string(entry.key);
      continue;
    }
    if (!entry.apply(target, it->second))
      log.Warning("title data: " + std::string(entry.key) + " does not parse: \"" + it->second + "\"; kept as it was");
  }
  if (!absent.empty()) log.Debug("title data without " + absent + "; those values stay");
  target.stores.obscured->Save();
  // The stored flag may date from an earlier load, so it counts only when this data carried an end
  // for ApplyEventEnd to judge.
  return data.count("EventEndDateDinosaur") && keys::Read(target.stores, keys::isEventModePeriodDinosaur);
}

}  // namespace

bool ApplyTitleData(engine::Runtime& runtime, const TitleData& data) { return ApplyKeys(runtime, data, false); }
// The event's identifier and end are not flagged for this refresh, so it can switch the event mode
// on or off but cannot move the period.
void ApplyGameSceneTitleData(engine::Runtime& runtime, const TitleData& data) { ApplyKeys(runtime, data, true); }

}  // namespace zt::backend
