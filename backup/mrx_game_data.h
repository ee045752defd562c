// The backup payload: one JSON object of 35 members in a fixed order, carrying a player's
// records, wallet, collection, profile, a few settings and identifiers between devices.
// Reading is strict where a payload could hurt (size, nesting, member types, array lengths,
// value ranges: any of these refuses the whole payload) and lenient where older payloads
// differ (a missing member reads as 0, "" or an array whose restore step is skipped).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::backup {

struct MRXGameData {
  // None: the member was missing, so its restore step is skipped.
  using IntArray = std::optional<std::vector<int>>;

  IntArray season1, season2, season3, season4, season5, season6, season7;
  IntArray XWEvent, NewYearCowEvent, oneSpicyEvent, pandaEvent, cow2023Event, iceEvent, dinosaurEvent;
  int32_t coinCount = 0;
  int32_t blueGemCount = 0;
  int32_t redGemCount = 0;
  int32_t redGemCount_paid = 0;
  int32_t redGemCount_paid_ios = 0;
  int32_t redGemCount_paid_android = 0;
  IntArray iconArray, goodEmoteArray, heartEmoteArray, aseriEmoteArray, fireEmoteArray;
  IntArray badgeSetting;
  std::string os;
  std::string userName;
  std::string mrxgameid;
  std::string playfabLoginID;
  std::string playfabid;
  IntArray currentIconAndEmoteSetting;
  int32_t rotateModeSelect = 0;
  int32_t emoteMode = 0;
  std::string hikitsugiRandomString;

  bool operator==(const MRXGameData&) const = default;
};

inline constexpr size_t kMaxPayloadBytes = 32 * 1024;

// The JSON text: members in declaration order, no white space; a missing array is written
// as [] and text that is not UTF-8 has its bad bytes replaced.
std::string GameDataToJson(const MRXGameData& data);

// The payload, or none with `why` (one line for the log and the player's alert).
std::optional<MRXGameData> ReadGameData(std::string_view text, std::string& why);

// The same payload with the login identifier left out, for reports that leave the device.
std::string WithoutLoginId(const MRXGameData& data);

}  // namespace zt::backup
