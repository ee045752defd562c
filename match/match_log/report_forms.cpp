/*
 * Turns match data into the text fields of the two posted forms. Each form first adds both players
 * through AddPlayer, which walks a list of field names and asks PlayerField for each value, then
 * appends the fields of the match itself. Flags, numbers and lists all become text here, and
 * nothing is kept between calls.
 */
#include "match/match_log/report_forms.h"

#include <cstdio>
#include <array>

namespace zt::match {

namespace {

std::string Flag(bool on) { return on ? "1" : "0"; }

std::string Name(const PlayerInfo& p) { return p.username.value_or(""); }

std::string ModeText(core::GameModeType mode) {
  if (mode == core::GameModeType::Rate) return "rate";
  if (mode == core::GameModeType::Event) return "event";
  return "other";
}

// One field of a player's record by its name in the forms. The day's counts are not
// published by the other player, so both forms send 0 for them.
std::string PlayerField(const PlayerInfo& p, std::string_view field) {
  if (field == "userid") return p.userid;
  if (field == "username") return Name(p);
  if (field == "rate") return std::to_string(p.rate);
  if (field == "totalwin") return std::to_string(p.totalwin);
  if (field == "totallose") return std::to_string(p.totallose);
  if (field == "rensyo") return std::to_string(p.rensyo);
  if (field == "playfabid") return p.playfabid;
  if (field == "kirewin") return std::to_string(p.kirewin);
  if (field == "os") return p.os;
  // A name without a line above also ends here, so a field added to the lists below needs its own
  // line or goes out as 0.
  return "0";
}

template <size_t N>
void AddPlayer(platform::HttpFields& f, const std::string& prefix, const PlayerInfo& p,
               const std::array<std::string_view, N>& fields) {
  // The prefix and the bare name make the key, so "sender_" and "rate" give "sender_rate"; the
  // list's order is the order in the form.
  for (std::string_view field : fields) f.emplace_back(prefix + std::string(field), PlayerField(p, field));
}

constexpr std::array<std::string_view, 11> kMatchLogPlayer = {
    "userid", "username", "rate", "totalwin", "totallose", "rensyo", "playfabid", "todaywin", "todaylose", "kirewin", "os"};
// Has no os; ViolatorReportForm adds it for both players among its own fields.
constexpr std::array<std::string_view, 6> kReportPlayer = {"userid", "username", "totalwin", "totallose", "rensyo", "rate"};

template <class T, class Text>
std::string Joined(const std::vector<T>& values, Text text) {
  std::string out;
  for (const T& v : values) out += text(v) + ",";
  return out;
}

}  // namespace

std::string FloatText(float value) {
  char buffer[32];
  // Seven digits hide the noise of widening to double: 0.1f becomes about 0.10000000149 and still
  // prints as 0.1. Long results such as -1.234568e-38 have 13 characters and fit the buffer.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

std::string ListText(const std::vector<int32_t>& values) { return Joined(values, [](int32_t v) { return std::to_string(v); }); }

std::string ListText(const std::vector<float>& values) { return Joined(values, FloatText); }

platform::HttpFields MatchLogForm(const MatchLogInput& in) {
  platform::HttpFields f;
  AddPlayer(f, "sender_", in.sender, kMatchLogPlayer);
  AddPlayer(f, "opponent_", in.opponent, kMatchLogPlayer);
  f.emplace_back("score", std::to_string(in.score));
  f.emplace_back("gameplayid", in.gameplayid);
  f.emplace_back("autosend", "1");
  // Tells whether the player with the first turn won. Equal values mean yes: with ownFirstTurn and
  // win both false, the opponent began and won, which gives 1; one true and one false give 0.
  f.emplace_back("first_win", Flag(in.ownFirstTurn == in.win));
  f.emplace_back("animal_version", std::to_string(in.animalVersion));
  f.emplace_back("animal_nums", ListText(in.animalNums));
  f.emplace_back("animal_pos", ListText(in.animalPos));
  f.emplace_back("animal_rotation", ListText(in.animalRotation));
  f.emplace_back("successend", Flag(in.successend));
  f.emplace_back("mode", ModeText(in.mode));
  f.emplace_back("winner_name", Name(in.win ? in.sender : in.opponent));
  f.emplace_back("lose_name", Name(in.win ? in.opponent : in.sender));
  f.emplace_back("first_turnname", Name(in.ownFirstTurn ? in.sender : in.opponent));
  return f;
}

platform::HttpFields ViolatorReportForm(const ViolatorReportInput& in) {
  platform::HttpFields f;
  AddPlayer(f, "sender_", in.sender, kReportPlayer);
  AddPlayer(f, "violator_", in.violator, kReportPlayer);
  f.emplace_back("score", std::to_string(in.score));
  f.emplace_back("friendmode", Flag(in.friendMode));
  f.emplace_back("msmode", Flag(in.partnerMatch));
  // The partner match id and the friend room key go out empty unless their own flag is set, and
  // ratemode is 1 only when both flags are off.
  f.emplace_back("mspo_matchid", in.partnerMatch ? in.partnerMatchId : "");
  f.emplace_back("ratemode", Flag(!in.partnerMatch && !in.friendMode));
  f.emplace_back("friendroomkey", in.friendMode ? in.friendRoomKey : "");
  f.emplace_back("violator_os", in.violator.os);
  f.emplace_back("sender_os", in.sender.os);
  f.emplace_back("reason", in.reason);
  f.emplace_back("reasonnum", std::to_string(in.reasonNum));
  f.emplace_back("violator_mrxid_user_ban", in.violator.mrxid_user_ban);
  f.emplace_back("sender_mrxid_user_ban", in.sender.mrxid_user_ban);
  return f;
}

}  // namespace zt::match
