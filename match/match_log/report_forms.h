// The two forms the game scene posts to the report server: the log of a finished match and
// the report about an opponent. Data in, fields out, in the order the server's readers
// expect; the uploaders gather the data and post.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/game_mode.h"
#include "match/profile/player_info.h"
#include "platform/http.h"

namespace zt::match {

inline constexpr std::string_view kMatchLogPath = "/top/registergameinfo";
inline constexpr std::string_view kViolatorReportPath = "/top/register2";

struct MatchLogInput {
  PlayerInfo sender, opponent;
  int32_t score = 0;
  std::string gameplayid;
  bool ownFirstTurn = false;
  bool win = false;
  int32_t animalVersion = 0;  // the opponent's catalogue version as it came in the match
  std::vector<int32_t> animalNums;
  std::vector<float> animalPos, animalRotation;
  bool successend = false;  // the match ended by a fall
  core::GameModeType mode = core::GameModeType::Rate;
};

struct ViolatorReportInput {
  PlayerInfo sender, violator;
  int32_t score = 0;
  bool friendMode = false;
  bool partnerMatch = false;
  std::string partnerMatchId;
  std::string friendRoomKey;
  std::string reason;
  int32_t reasonNum = -1;  // none chosen
};

platform::HttpFields MatchLogForm(const MatchLogInput& in);
platform::HttpFields ViolatorReportForm(const ViolatorReportInput& in);

// Each element followed by a comma ("3,12,7,"); an empty list is the empty text.
std::string ListText(const std::vector<int32_t>& values);
// Floats as general text of at most 7 significant digits ("0.25", "-1.234568").
std::string ListText(const std::vector<float>& values);
std::string FloatText(float value);

}  // namespace zt::match
