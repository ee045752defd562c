/*
 * Answers the policy questions of a run by combining the record's fields with stored flags and the
 * device. The fields are plain values that other code fills in, while the stored flags are read
 * again on each call. Most questions only read, but isUseLeaderboard also writes its consent
 * flags, so its first call can decide the later answers.
 */
#include "core/config/qz_mrx_config.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/config/build_settings.h"
#include "core/config/local_date_time.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"

namespace zt::core {

namespace {

// Android models whose drivers misbehave with the game; matched case-insensitively.
constexpr std::array<std::string_view, 7> kSharpLikeModels{"sharp", "aquos", "sh-", "kyocera", "hxy", "fujitsu", "d-02h"};
// Keep entries in lower case: only the device's model is lowered before the search, so an
// upper-case letter here would never match.
constexpr std::array<std::string_view, 2> kNoReplayModels{"xperia", "redmi note"};

constexpr int kAutoConsentPlayCount = 15;

// An entry may stand anywhere in the model: "SH-01" is lowered to "sh-01" and contains "sh-".
// Other platforms get false whatever their model says.
template <size_t N>
bool AndroidModelMatches(const platform::DeviceInfo& device, const std::array<std::string_view, N>& entries) {
  if (device.platform != platform::PlatformKind::Android) return false;
  std::string model = device.model;
  std::transform(model.begin(), model.end(), model.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(entries.begin(), entries.end(),
                     [&](std::string_view entry) { return model.find(entry) != std::string::npos; });
}

}  // namespace

void QZMrxConfig::OnInstanceAwake() { vexcuplink50 = BuildSettingsOf(runtime()).vexcuplink50; }

bool QZMrxConfig::isStopCoinAndShop() const { return keys::Read(StoresOf(runtime()), keys::stop_coin_and_shop); }

// Consent is read before the first-check flag, so consent stored later still counts after a
// refused first check. A first call with PlayCount 14 stores the check and returns false; a call
// at 15 then stops at the stored check and stays false. A first call at 15 stores both flags and
// returns true.
bool QZMrxConfig::isUseLeaderboard() {
  engine::Runtime& rt = runtime();
  if (DeviceOf(rt).platform != platform::PlatformKind::IPhone) return true;
  platform::Stores& stores = StoresOf(rt);
  if (keys::Read(stores, keys::leaderboard_consent_ok)) return true;
  if (keys::Read(stores, keys::leaderboard_firstcheck)) return false;
  // The automatic consent is asked once only, whatever the answer.
  keys::Write(stores, keys::leaderboard_firstcheck, true);
  if (keys::Read(stores, keys::PlayCount) < kAutoConsentPlayCount) return false;
  keys::Write(stores, keys::leaderboard_consent_ok, true);
  return true;
}

bool QZMrxConfig::isUseReplayFunction() const {
  return screenRecorderAvailable && !IsSHARPDevice() && !IsNotForReplayDevice() && !StopRecordGameMovieFromServer &&
         keys::Read(StoresOf(runtime()), keys::RecordMode) == 1;
}

bool QZMrxConfig::IsSHARPDevice() const { return AndroidModelMatches(DeviceOf(runtime()), kSharpLikeModels); }

bool QZMrxConfig::IsNotForReplayDevice() const { return AndroidModelMatches(DeviceOf(runtime()), kNoReplayModels); }

bool QZMrxConfig::IsEnableEventPlay() const {
  engine::Runtime& rt = runtime();
  const std::string stored = keys::Read(StoresOf(rt), keys::EventEndDateStr);
  // The stored text is read as local time in the runtime's zone, so the same text ends at
  // different instants in different zones.
  const auto end = ParseLocalDateTime(stored, rt.timeZone());
  if (!end) {
    rt.log().Debug("IsEnableEventPlay: no usable event end \"" + stored + "\"");
    return false;
  }
  // The end itself still counts as running; one tick later does not.
  const bool running = rt.wallClock().Now() <= *end;
  rt.log().Debug(running ? "event mode on" : "end event mode");
  return running;
}

// Field and store are set together so that readers of either see the same value.
void QZMrxConfig::SetReadySaveGameDataToPlayfab(bool ready) {
  isReadySaveGameDataToPlayfab = ready;
  keys::Write(StoresOf(runtime()), keys::IsReadySaveGameDataToPlayfab, ready);
}

}  // namespace zt::core
