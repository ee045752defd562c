#include "match/match_log/report_forms.h"

#include <cstdio>

namespace zt::match {

namespace {

std::string Flag(bool on) { return on ? "1" : "0"; }

std::string Name(const PlayerInfo& p) { return p.username.value_or(""); }

std::string ModeText(core::GameModeType mode) {
  if (mode == core::GameModeType::Rate) return "rate";
  if (mode == core::GameModeType::Event) return "event";
  return "other";
}

// The player's fields of the match log under `prefix`; the day's counts are not published.
void AddPlayer(platform::HttpFields& f, const std::string& prefix, const PlayerInfo& p) {
  f.emplace_back(prefix + "userid", p.userid);
  f.emplace_back(prefix + "username", Name(p));
  f.emplace_back(prefix + "rate", std::to_string(p.rate));
  f.emplace_back(prefix + "totalwin", std::to_string(p.totalwin));
  f.emplace_back(prefix + "totallose", std::to_string(p.totallose));
  f.emplace_back(prefix + "rensyo", std::to_string(p.rensyo));
  f.emplace_back(prefix + "playfabid", p.playfabid);
  f.emplace_back(prefix + "todaywin", "0");
  f.emplace_back(prefix + "todaylose", "0");
  f.emplace_back(prefix + "kirewin", std::to_string(p.kirewin));
  f.emplace_back(prefix + "os", p.os);
}

// The record part of the violator report, in its own order.
void AddRecord(platform::HttpFields& f, const std::string& prefix, const PlayerInfo& p) {
  f.emplace_back(prefix + "userid", p.userid);
  f.emplace_back(prefix + "username", Name(p));
  f.emplace_back(prefix + "totalwin", std::to_string(p.totalwin));
  f.emplace_back(prefix + "totallose", std::to_string(p.totallose));
  f.emplace_back(prefix + "rensyo", std::to_string(p.rensyo));
  f.emplace_back(prefix + "rate", std::to_string(p.rate));
}

}  // namespace

std::string FloatText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

std::string ListText(const std::vector<int32_t>& values) {
  std::string out;
  for (int32_t v : values) out += std::to_string(v) + ",";
  return out;
}

std::string ListText(const std::vector<float>& values) {
  std::string out;
  for (float v : values) out += FloatText(v) + ",";
  return out;
}

platform::HttpFields MatchLogForm(const MatchLogInput& in) {
  platform::HttpFields f;
  AddPlayer(f, "sender_", in.sender);
  AddPlayer(f, "opponent_", in.opponent);
  f.emplace_back("score", std::to_string(in.score));
  f.emplace_back("gameplayid", in.gameplayid);
  f.emplace_back("autosend", "1");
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
  AddRecord(f, "sender_", in.sender);
  AddRecord(f, "violator_", in.violator);
  f.emplace_back("score", std::to_string(in.score));
  f.emplace_back("friendmode", Flag(in.friendMode));
  f.emplace_back("msmode", Flag(in.partnerMatch));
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
