/*
 * Turns the animal JSON into checked entries and finds them by number or template name. The
 * default load looks for the content file, the file load reads its text, and the string load
 * parses it and hands the result to Reader. Checks report failure as a piece of text, empty on
 * success, which callers extend into one log line. A bad entry is skipped without stopping the
 * others, while unreadable text or a wrong root gives an empty catalogue. Silhouettes must be read
 * before animals, because entries copy their pieces from them.
 */
#include "match/animals/animal_catalogue.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "match/animals/animal_draw.h"
#include "match/animals/content_file.h"

namespace zt::match {

namespace {

using nlohmann::json;
using engine::Color;
using engine::Vec2;

// Whole animals outside this size (across, after scaling) are a content mistake.
constexpr float kMinAnimalAcross = 0.25f;
constexpr float kMaxAnimalAcross = 4.0f;

// An invalid shape is kept together with its error, so an animal that uses it gets a different
// message from one that names an unknown shape.
struct Shape {
  std::vector<AnimalPiece> pieces;
  std::string error;  // empty when every piece is valid
};

// Numeric strings and booleans do not count as numbers, and a non-finite value is refused before
// it can reach the range checks.
std::optional<float> Number(const json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return static_cast<float>(d);
}

// Returns -1 for anything that is not a hex digit, which ParseColor tests for.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseColor(const json& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  // Alpha starts at 255, so the short form without an alpha pair is opaque.
  int bytes[4] = {0, 0, 0, 255};
  // Takes two digits per step, starting after the hash. "#FF8000" gives 255, 128 and 0 for i = 0,
  // 2 and 4 and leaves alpha alone; the long form has a fourth step, i = 6, that fills alpha.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i / 2] = hi * 16 + lo;
  }
  return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// A piece from {"points": [[x, y], ...], "accent": bool}; an error text when malformed.
std::string ReadPiece(const json& v, AnimalPiece& piece) {
  if (!v.is_object() || !v.contains("points") || !v["points"].is_array())
    return "needs a \"points\" array";
  for (const json& p : v["points"]) {
    if (!p.is_array() || p.size() != 2) return "has a point that is not an [x, y] pair";
    const auto x = Number(p[0]), y = Number(p[1]);
    if (!x || !y) return "has a point that is not an [x, y] pair";
    piece.points.push_back({*x, *y});
  }
  if (v.contains("accent")) {
    if (!v["accent"].is_boolean()) return "has an \"accent\" that is not true or false";
    piece.accent = v["accent"].get<bool>();
  }
  // The outline is checked last, once all the points are known to be number pairs; the validator's
  // text is passed on as it is.
  return ValidatePiece(piece.points);
}

// One bad piece rejects the whole shape, so an animal is never built from part of its outline.
Shape ReadShape(const json& v) {
  Shape shape;
  if (!v.is_array() || v.empty()) {
    shape.error = "is not a non-empty array of pieces";
    return shape;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    AnimalPiece piece;
    if (std::string error = ReadPiece(v[i], piece); !error.empty()) {
      // Error texts leave out their subject so that each caller can put one in front, as in: piece
      // 2 needs a "points" array.
      shape.error = "piece " + std::to_string(i) + " " + error;
      shape.pieces.clear();
      return shape;
    }
    shape.pieces.push_back(std::move(piece));
  }
  return shape;
}

// Reads an optional number field in [min, max] (min excluded when `minOpen`).
std::string ReadRanged(const json& entry, const char* key, float min, float max, bool minOpen, float& out) {
  // A missing key leaves the output untouched, so the default in AnimalEntry stands, such as 0.6
  // for friction.
  if (!entry.contains(key)) return {};
  const auto value = Number(entry[key]);
  // With an open minimum the bound itself is refused: density 0 fails and 100 passes, while
  // friction 0 is accepted.
  if (!value || *value > max || *value < min || (minOpen && *value == min)) {
    std::ostringstream msg;
    msg << '"' << key << "\" must be a number " << (minOpen ? "above " : "from ") << min << " to " << max;
    return msg.str();
  }
  out = *value;
  return {};
}

// Lives for a single load. It holds only a view of the source name, so that text must outlive the
// reader.
class Reader {
 public:
  Reader(engine::Log& log, std::string_view source) : log_(log), source_(source) {}

  std::vector<AnimalEntry> Read(const json& root) {
    std::vector<AnimalEntry> entries;
    if (!root.is_object() || !root.contains("animals") || !root["animals"].is_array()) {
      log_.Error(std::string(source_) + ": expected an object with an \"animals\" array; no animals loaded");
      return entries;
    }
    // Must come before the animal loop, since ReadEntry looks names up in shapes_.
    if (root.contains("silhouettes")) ReadShapes(root["silhouettes"]);
    const json& animals = root["animals"];
    for (size_t i = 0; i < animals.size(); ++i) {
      AnimalEntry entry;
      if (std::string error = ReadEntry(animals[i], entry); !error.empty()) {
        log_.Warning(std::string(source_) + ": animal entry " + std::to_string(i) + Label(animals[i]) + " " +
                     error + "; entry skipped");
        continue;
      }
      // The first entry with a template name wins. This also keeps numbers unique, because
      // ReadEntry ties each number to one name.
      const bool duplicate = std::any_of(entries.begin(), entries.end(), [&](const AnimalEntry& e) {
        return e.templateName == entry.templateName;
      });
      if (duplicate) {
        log_.Warning(std::string(source_) + ": animal entry " + std::to_string(i) + Label(animals[i]) +
                     " repeats an earlier template; entry skipped");
        continue;
      }
      entries.push_back(std::move(entry));
    }
    return entries;
  }

 private:
  // Adds the template name to a log line when it can be read, and has to cope with entries that
  // failed for any reason.
  static std::string Label(const json& v) {
    if (v.is_object() && v.contains("template") && v["template"].is_string())
      return " (\"" + v["template"].get<std::string>() + "\")";
    return {};
  }

  void ReadShapes(const json& shapes) {
    // Animals with inline pieces still load in this case; those that name a silhouette are then
    // skipped as unknown.
    if (!shapes.is_object()) {
      log_.Warning(std::string(source_) + ": \"silhouettes\" is not an object; ignored");
      return;
    }
    for (const auto& [name, value] : shapes.items()) {
      Shape shape = ReadShape(value);
      if (!shape.error.empty())
        log_.Warning(std::string(source_) + ": silhouette \"" + name + "\" " + shape.error +
                     "; animals drawn with it are skipped");
      shapes_[name] = std::move(shape);
    }
  }

  // Fills the entry as it goes, so after an error it is half filled and the caller must discard
  // it.
  std::string ReadEntry(const json& v, AnimalEntry& entry) {
    if (!v.is_object()) return "is not an object";
    if (!v.contains("template") || !v["template"].is_string() || v["template"].get<std::string>().empty())
      return "needs a \"template\" name";
    entry.templateName = v["template"].get<std::string>();
    if (v.contains("number")) {
      if (!v["number"].is_number_integer()) return "has a \"number\" that is not a whole number";
      // Read as 64 bits so that a huge value fails the range test instead of wrapping into a valid
      // int.
      const auto n = v["number"].get<int64_t>();
      if (n < 0 || n > kMaxAnimalNumber) return "has a \"number\" outside 0 to 99";
      entry.number = static_cast<int>(n);
      // Number 7 must be named "animal7"; "animal07" is refused. Lookups by number and by name
      // therefore agree.
      if (entry.templateName != AnimalTemplateName(entry.number))
        return "must be named \"" + AnimalTemplateName(entry.number) + "\" after its number";
    }

    const bool inline_ = v.contains("pieces"), named = v.contains("silhouette");
    // The two are equal when both are given or neither is, and both cases are refused.
    if (inline_ == named) return "needs either \"pieces\" or a \"silhouette\" name";
    if (inline_) {
      Shape shape = ReadShape(v["pieces"]);
      if (!shape.error.empty()) return "pieces: " + shape.error;
      entry.pieces = std::move(shape.pieces);
    } else {
      if (!v["silhouette"].is_string()) return "has a \"silhouette\" that is not a name";
      entry.silhouette = v["silhouette"].get<std::string>();
      const auto it = shapes_.find(entry.silhouette);
      if (it == shapes_.end()) return "names an unknown silhouette \"" + entry.silhouette + "\"";
      if (!it->second.error.empty()) return "uses the invalid silhouette \"" + entry.silhouette + "\"";
      // Copied, not moved, because several animals may share one silhouette.
      entry.pieces = it->second.pieces;
    }

    for (auto [key, colour] : {std::pair{"body", &entry.bodyColor}, std::pair{"accent", &entry.accentColor}}) {
      if (!v.contains(key)) continue;
      const auto parsed = ParseColor(v[key]);
      if (!parsed) return std::string("has a \"") + key + "\" colour that is not \"#RRGGBB\"";
      *colour = *parsed;
    }

    if (auto e = ReadRanged(v, "density", 0.0f, 100.0f, true, entry.density); !e.empty()) return e;
    if (auto e = ReadRanged(v, "friction", 0.0f, 2.0f, false, entry.friction); !e.empty()) return e;
    if (auto e = ReadRanged(v, "bounciness", 0.0f, 1.0f, false, entry.bounciness); !e.empty()) return e;
    if (auto e = ReadRanged(v, "rz", -360.0f, 360.0f, false, entry.rz); !e.empty()) return e;
    if (auto e = ReadRanged(v, "scale", 0.0f, 10.0f, true, entry.scale); !e.empty()) return e;

    // Measured before scaling. Without "extents", each half-size is the distance of the centre
    // from the origin plus half the size: pieces from x = -1 to 3 have centre 1 and size 4, giving
    // 3.
    const engine::Rect bounds = PiecesBounds(entry.pieces);
    if (v.contains("extents")) {
      const json& ext = v["extents"];
      // Anything malformed becomes 0, so the range test below refuses it with the same message as
      // a size out of range.
      const auto half = [&ext](size_t i) {
        const auto value = ext.is_array() && ext.size() == 2 ? Number(ext[i]) : std::nullopt;
        return value.value_or(0.0f);
      };
      entry.spriteExtents = {half(0), half(1)};
      const Vec2 e = entry.spriteExtents;
      if (e.x <= 0.0f || e.y <= 0.0f || e.x > 10.0f || e.y > 10.0f)
        return "has \"extents\" that are not two half-sizes above 0 and up to 10";
    } else {
      // A sprite centred on the origin that covers every piece.
      entry.spriteExtents = {std::abs(bounds.center.x) + bounds.size.x * 0.5f,
                             std::abs(bounds.center.y) + bounds.size.y * 0.5f};
    }

    // Only this check applies the scale. Pieces 5 wide and 2 high pass at scale 0.5 with 2.5 and
    // fail at scale 1 with 5.
    const float across = std::max(bounds.size.x, bounds.size.y) * entry.scale;
    if (across < kMinAnimalAcross || across > kMaxAnimalAcross) {
      std::ostringstream msg;
      msg << "is " << across << " units across (0.25 to 4 allowed)";
      return msg.str();
    }
    return {};
  }

  engine::Log& log_;
  std::string_view source_;
  std::map<std::string, Shape, std::less<>> shapes_;
};

}  // namespace

AnimalCatalogue AnimalCatalogue::LoadFromString(std::string_view text, engine::Log& log, std::string_view source) {
  AnimalCatalogue catalogue;
  // With exceptions off, a syntax error comes back as a discarded value, which is tested next.
  const json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    log.Error(std::string(source) + ": not valid JSON; no animals loaded");
    return catalogue;
  }
  catalogue.entries_ = Reader(log, source).Read(root);
  return catalogue;
}

AnimalCatalogue AnimalCatalogue::LoadFromFile(const std::filesystem::path& path, engine::Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Error("animal catalogue: cannot read " + path.string() + "; no animals loaded");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Both temporary strings live until the call returns, which is long enough for the views taken
  // of them.
  return LoadFromString(text.str(), log, path.filename().string());
}

AnimalCatalogue AnimalCatalogue::LoadDefault(engine::Log& log) {
  if (auto path = FindContentFile(kAnimalCatalogueFile)) return LoadFromFile(*path, log);
  std::string searched;
  for (const auto& folder : ContentSearchFolders()) searched += " " + folder.string();
  log.Error(std::string("animal catalogue: ") + kAnimalCatalogueFile + " not found in" + searched +
            "; no animals loaded");
  return {};
}

const AnimalEntry* AnimalCatalogue::FindByNumber(int number) const {
  // Unnumbered entries store -1, so without this test a search for -1 would return one of them.
  if (number < 0) return nullptr;
  for (const AnimalEntry& e : entries_)
    if (e.number == number) return &e;
  return nullptr;
}

// The pointer refers into the catalogue's own vector, so it must not be kept longer than the
// catalogue; null means no such template.
const AnimalEntry* AnimalCatalogue::FindByTemplate(std::string_view templateName) const {
  for (const AnimalEntry& e : entries_)
    if (e.templateName == templateName) return &e;
  return nullptr;
}

}  // namespace zt::match
