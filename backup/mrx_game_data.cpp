/*
 * Turns the payload into JSON and back, with one table of members driving both directions. Each
 * entry joins a JSON name to a field and to the limits that field must keep. Writing walks the
 * table in order; reading first checks size, nesting, syntax and member count of the whole text,
 * then looks up and checks each member of the table. The first failure ends the reading with a
 * reason, and no partly filled payload is returned.
 */
#include "backup/mrx_game_data.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <variant>

namespace zt::backup {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr int kMaxDepth = 2;  // the object, and the arrays in it
// Above the 35 known members on purpose of tolerance: 29 unknown ones still fit, and a 65th member
// refuses the payload.
constexpr size_t kMaxMembers = 64;
constexpr int kRecordMin = -99999;       // the lowest rating a record may hold
constexpr int kRecordMax = 100'000'000;  // far beyond any count a player reaches

// Both bounds are inclusive and apply to each entry; maxLength counts entries.
struct ArrayRule {
  MRXGameData::IntArray MRXGameData::*field;
  size_t maxLength;
  int min, max;
};
struct NumberRule {
  int32_t MRXGameData::*field;
  int32_t min, max;
};
// The limit counts UTF-8 bytes, so a Japanese name uses about three per character.
struct TextRule {
  std::string MRXGameData::*field;
  size_t maxBytes;
  bool identifier;  // printable ASCII only: identifiers are typed, compared and sent as they are
};
// The alternative held by `rule` also decides which JSON type is expected and how the member is
// written.
struct Member {
  const char* name;
  std::variant<ArrayRule, NumberRule, TextRule> rule;
};

// Any non-negative 32-bit number passes, and 2147483648 is the first one refused.
constexpr int32_t kCount = std::numeric_limits<int32_t>::max();

// Only an upper limit on length. A record of 6 entries passes here, but the Save functions for
// records then skip it because they want exact lengths.
ArrayRule Record(MRXGameData::IntArray MRXGameData::*f) { return {f, 8, kRecordMin, kRecordMax}; }
ArrayRule Owned(MRXGameData::IntArray MRXGameData::*f) { return {f, 256, 0, 99}; }

// Every member in payload order, with what it may hold.
const std::vector<Member>& Members() {
  using D = MRXGameData;
  // The order is the order of the written JSON, and the names are the format itself: after a
  // rename, an existing payload's member would read as missing.
  static const std::vector<Member> members = {
      {"season1", Record(&D::season1)},
      {"season2", Record(&D::season2)},
      {"season3", Record(&D::season3)},
      {"season4", Record(&D::season4)},
      {"season5", Record(&D::season5)},
      {"season6", Record(&D::season6)},
      {"season7", Record(&D::season7)},
      {"XWEvent", Record(&D::XWEvent)},
      {"NewYearCowEvent", Record(&D::NewYearCowEvent)},
      {"oneSpicyEvent", Record(&D::oneSpicyEvent)},
      {"pandaEvent", Record(&D::pandaEvent)},
      {"cow2023Event", Record(&D::cow2023Event)},
      {"iceEvent", Record(&D::iceEvent)},
      {"dinosaurEvent", Record(&D::dinosaurEvent)},
      {"coinCount", NumberRule{&D::coinCount, 0, kCount}},
      {"blueGemCount", NumberRule{&D::blueGemCount, 0, kCount}},
      {"redGemCount", NumberRule{&D::redGemCount, 0, kCount}},
      {"redGemCount_paid", NumberRule{&D::redGemCount_paid, 0, kCount}},
      {"redGemCount_paid_ios", NumberRule{&D::redGemCount_paid_ios, 0, kCount}},
      {"redGemCount_paid_android", NumberRule{&D::redGemCount_paid_android, 0, kCount}},
      {"iconArray", Owned(&D::iconArray)},
      {"goodEmoteArray", Owned(&D::goodEmoteArray)},
      {"heartEmoteArray", Owned(&D::heartEmoteArray)},
      {"aseriEmoteArray", Owned(&D::aseriEmoteArray)},
      {"fireEmoteArray", Owned(&D::fireEmoteArray)},
      {"badgeSetting", ArrayRule{&D::badgeSetting, 16, -1, 9999}},
      {"os", TextRule{&D::os, 16, true}},
      {"userName", TextRule{&D::userName, 200, false}},
      {"mrxgameid", TextRule{&D::mrxgameid, 64, true}},
      {"playfabLoginID", TextRule{&D::playfabLoginID, 128, true}},
      {"playfabid", TextRule{&D::playfabid, 64, true}},
      {"currentIconAndEmoteSetting", ArrayRule{&D::currentIconAndEmoteSetting, 16, 0, 99}},
      {"rotateModeSelect", NumberRule{&D::rotateModeSelect, 0, 2}},
      {"emoteMode", NumberRule{&D::emoteMode, 0, 2}},
      {"hikitsugiRandomString", TextRule{&D::hikitsugiRandomString, 32, true}},
  };
  return members;
}

// The deepest nesting of arrays and objects, counted over the text before any parsing, so a
// payload of a million brackets costs one pass and no memory.
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside strings do not count, and an escaped quote does not end the string.
    // {"a":[1]} gives 2, {"a":[[1]]} gives 3 and is refused, {"a":"[[["} gives 1.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

bool InRange(const json& v, int64_t min, int64_t max) {
  // Numbers with a fraction or exponent, such as 1.0, are stored as floating point and refused,
  // even if their value is whole.
  if (!v.is_number_integer()) return false;
  // Compared unsigned because a huge value would wrap when read as signed: 18446744073709551615
  // would become -1, which badgeSetting allows. The minimum is not tested here, which relies on
  // every rule having a minimum of 0 or less.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(max);
  const int64_t n = v.get<int64_t>();
  return n >= min && n <= max;
}

// Accepts space through tilde; control characters and every byte of a multi-byte UTF-8 character
// are refused. Empty text passes.
bool IdentifierText(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// Checks and stores one member; false with `why`.
bool ReadMember(const Member& m, const json& v, MRXGameData& out, std::string& why) {
  const std::string name = std::string("\"") + m.name + "\"";
  if (const auto* a = std::get_if<ArrayRule>(&m.rule)) {
    // The comma expression sets the message and then returns false. A JSON null fails here too;
    // only an absent member counts as missing.
    if (!v.is_array()) return why = name + " is not an array", false;
    if (v.size() > a->maxLength) return why = name + " holds more than " + std::to_string(a->maxLength) + " entries", false;
    std::vector<int> values;
    for (const json& e : v) {
      if (!InRange(e, a->min, a->max))
        return why = name + " holds an entry that is not an integer from " + std::to_string(a->min) + " to " +
                     std::to_string(a->max),
               false;
      values.push_back(e.get<int>());
    }
    // Stored only after every entry has passed; [] becomes a present, empty array.
    out.*(a->field) = std::move(values);
  } else if (const auto* n = std::get_if<NumberRule>(&m.rule)) {
    if (!InRange(v, n->min, n->max))
      return why = name + " is not an integer from " + std::to_string(n->min) + " to " + std::to_string(n->max), false;
    out.*(n->field) = v.get<int32_t>();
  } else {
    const auto& t = std::get<TextRule>(m.rule);
    if (!v.is_string()) return why = name + " is not text", false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() > t.maxBytes) return why = name + " is longer than " + std::to_string(t.maxBytes) + " bytes", false;
    if (t.identifier && !IdentifierText(s)) return why = name + " holds characters an identifier cannot", false;
    out.*(t.field) = s;
  }
  return true;
}

// ordered_json keeps the insertion order, whereas plain json would sort the members by name.
ordered_json ToJsonObject(const MRXGameData& data) {
  ordered_json object = ordered_json::object();
  for (const Member& m : Members()) {
    if (const auto* a = std::get_if<ArrayRule>(&m.rule)) {
      // A missing array does not survive the round trip as missing: it reads back as present and
      // empty. Record savers skip that by its length, but an owned list would be stored empty.
      object[m.name] = data.*(a->field) ? *(data.*(a->field)) : std::vector<int>();
    } else if (const auto* n = std::get_if<NumberRule>(&m.rule)) {
      object[m.name] = data.*(n->field);
    } else {
      object[m.name] = data.*(std::get<TextRule>(m.rule).field);
    }
  }
  return object;
}

}  // namespace

std::string GameDataToJson(const MRXGameData& data) {
  // -1 gives compact output and false leaves non-ASCII text as UTF-8. With the default error
  // handler a bad byte in a name would throw.
  return ToJsonObject(data).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string WithoutLoginId(const MRXGameData& data) {
  MRXGameData copy = data;
  // Only the value is emptied; the member itself stays in the JSON as "".
  copy.playfabLoginID.clear();
  return GameDataToJson(copy);
}

std::optional<MRXGameData> ReadGameData(std::string_view text, std::string& why) {
  if (text.size() > kMaxPayloadBytes) {
    why = "the payload is longer than " + std::to_string(kMaxPayloadBytes) + " bytes";
    return std::nullopt;
  }
  // Has to run before the parse, since its purpose is to keep deeply nested text away from the
  // parser.
  if (NestingDepth(text) > kMaxDepth) {
    why = "the payload nests deeper than an object of arrays";
    return std::nullopt;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // check picks up.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    why = "the payload is not valid JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    why = "the payload is not a JSON object";
    return std::nullopt;
  }
  if (root.size() > kMaxMembers) {
    why = "the payload has more than " + std::to_string(kMaxMembers) + " members";
    return std::nullopt;
  }
  MRXGameData data;
  // Goes through the table and not the payload, so unknown members are ignored and a missing one
  // keeps its default.
  for (const Member& m : Members()) {
    const auto it = root.find(m.name);
    if (it != root.end() && !ReadMember(m, *it, data, why)) return std::nullopt;
  }
  return data;
}

}  // namespace zt::backup
