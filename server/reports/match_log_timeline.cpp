/*
 * Turns the fields of one stored match into readable text lines. MatchLogTimeline looks fields up
 * by name, splits three comma lists that run in parallel, one element per drop, and builds a
 * heading, a line per player, the drops and the result. Report text passes through Shown before it
 * enters a line, so a missing value appears as "?" and the rest is escaped. Nothing is kept
 * between calls.
 */
#include "server/reports/match_log_timeline.h"

#include <algorithm>
#include <string_view>

#include "server/reports/report_server.h"

namespace zt::server {

namespace {

constexpr std::string_view kMatchLogPath = "/top/registergameinfo";
constexpr std::string_view kIndent = "  ";

// The first value sent under `name`; a missing field reads as empty.
std::string Field(const StoredReport& r, std::string_view name) {
  for (const auto& [key, value] : r.fields)
    if (key == name) return value;
  return {};
}

// "3,12,7," into its elements; the trailing comma ends the last one, a missing one is kept.
std::vector<std::string> ListItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    if (c == ',') {
      // An empty element is kept so that later ones hold their index: "3,,7" gives "3", "" and
      // "7", and the middle one is shown as "?".
      items.push_back(item);
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(text, out);
  return out;
}

std::string Shown(std::string_view text) { return text.empty() ? "?" : Escaped(text); }

std::string Player(const StoredReport& r, const std::string& prefix) {
  return Shown(Field(r, prefix + "username")) + ": rating " + Shown(Field(r, prefix + "rate")) + ", " +
         Shown(Field(r, prefix + "totalwin")) + " won, " + Shown(Field(r, prefix + "totallose")) + " lost, streak " +
         Shown(Field(r, prefix + "rensyo")) + ", " + Shown(Field(r, prefix + "kirewin")) + " won by a leave, on " +
         Shown(Field(r, prefix + "os"));
}

// The three lists may differ in length, so an index past the end reads as "?" instead of out of
// bounds.
std::string Item(const std::vector<std::string>& items, size_t k) { return k < items.size() ? Shown(items[k]) : "?"; }

}  // namespace

std::vector<std::string> MatchLogTimeline(const StoredReport& r) {
  // The empty result lets a caller pass any report without testing its path first.
  if (r.path != kMatchLogPath) return {};
  // These stay unescaped because the comparison that finds the second mover needs the text as
  // sent; Shown escapes them on output.
  const std::string self = Field(r, "sender_username"), other = Field(r, "opponent_username");
  const std::string first = Field(r, "first_turnname");
  // Turns alternate from the first mover; both names may be the same ("No name").
  const std::string second = first == self ? other : self;
  const std::vector<std::string> nums = ListItems(Field(r, "animal_nums"));
  const std::vector<std::string> pos = ListItems(Field(r, "animal_pos"));
  const std::vector<std::string> rot = ListItems(Field(r, "animal_rotation"));

  std::vector<std::string> lines;
  const auto add = [&lines](const std::string& text) { lines.push_back(std::string(kIndent) + text); };
  add("match " + Shown(Field(r, "gameplayid")) + " (" + Shown(Field(r, "mode")) + "), sent by " + Shown(self) +
      ", score " + Shown(Field(r, "score")) + ", animals of version " + Shown(Field(r, "animal_version")));
  add(Player(r, "sender_"));
  add(Player(r, "opponent_"));
  // The longest list sets the count, so no element is lost: with 3 animals, 2 positions and 3
  // rotations, the third drop is at x "?" and the line on differing lengths follows.
  const size_t drops = std::max({nums.size(), pos.size(), rot.size()});
  if (drops == 0) add("no animal was dropped");
  // Even k is the first mover: k = 0 prints "1." with first, k = 1 prints "2." with second.
  for (size_t k = 0; k < drops; ++k)
    add(std::to_string(k + 1) + ". " + Shown(k % 2 == 0 ? first : second) + " drops animal " + Item(nums, k) +
        " at x " + Item(pos, k) + ", turned " + Item(rot, k));
  if (nums.size() != pos.size() || nums.size() != rot.size())
    add("the lists differ in length: " + std::to_string(nums.size()) + " animals, " + std::to_string(pos.size()) +
        " positions, " + std::to_string(rot.size()) + " rotations");
  add(Shown(Field(r, "winner_name")) + " won, " + Shown(Field(r, "lose_name")) + " lost, " +
      (Field(r, "successend") == "1" ? "by a fall" : "without a fall (the opponent left, fell silent or stayed away)"));
  return lines;
}

}  // namespace zt::server
