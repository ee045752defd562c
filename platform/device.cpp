/*
 * Builds a DeviceInfo by laying the profile's device.json over a built-in preset. LoadDeviceInfo
 * parses the file, picks the preset and passes both to Apply, whose SettingsReader overwrites a
 * field when its member has the right shape; otherwise the preset's value stands. The parsed
 * document outlives that step because it is also what gets written back, with a random identifier
 * added, when it held none. The language functions translate between codes and enum values through
 * one shared table, and Apply relies on them for systemLanguage.
 */
#include "platform/device.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/local_time.h"
#include "engine/log.h"

namespace zt::platform {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Preset {
  std::string_view kind;
  PlatformKind platform;
  std::string_view model;
  int width, height;
  int insetTop, insetBottom;  // pixels of the screen outside the safe area, portrait
};

// The android preset is a phone without a display cutout; give a "safeArea" for one.
constexpr std::array<Preset, 4> kPresets = {{
    {"iphone-x", PlatformKind::IPhone, "iPhone10,3", 1125, 2436, 132, 102},
    {"ipad", PlatformKind::IPhone, "iPad8,1", 1668, 2388, 48, 40},
    {"android", PlatformKind::Android, "Pixel 7", 1080, 2400, 0, 0},
    {"desktop", PlatformKind::Other, "desktop", 720, 1280, 0, 0},  // a phone-shaped window for the portrait game
}};

struct LanguageCode {
  std::string_view code;
  SystemLanguage language;
};

// Searched in both directions. SystemLanguageFromCode compares with lower-case text, so the
// zh-Hant row cannot match there and Chinese is settled before the search; that row serves
// SystemLanguageCode.
constexpr std::array<LanguageCode, 8> kLanguages = {{
    {"ja", SystemLanguage::Japanese},
    {"en", SystemLanguage::English},
    {"de", SystemLanguage::German},
    {"ko", SystemLanguage::Korean},
    {"fr", SystemLanguage::French},
    {"es", SystemLanguage::Spanish},
    {"zh-Hant", SystemLanguage::ChineseTraditional},
    {"other", SystemLanguage::Other},
}};

// Named casts an index in these lists straight to the enum, so both must keep the declaration
// order of PlatformKind and Reachability: index 1 is Android and ViaCarrier.
constexpr std::array<std::string_view, 3> kPlatformNames = {"IPhone", "Android", "Other"};
constexpr std::array<std::string_view, 3> kReachabilityNames = {"NotReachable", "ViaCarrier", "ViaLocalArea"};

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for most negative values, which a plain char above 0x7F can be, hence the
  // cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

template <size_t N>
std::optional<size_t> IndexIgnoringCase(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (Lower(names[i]) == Lower(name)) return i;
  return std::nullopt;
}

engine::Rect FullScreen(int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  return {{w * 0.5f, h * 0.5f}, {w, h}};
}

constexpr int kMaxScreenSide = 16384;

// Each field reader logs and leaves `info` alone when the member has the wrong shape.
class SettingsReader {
 public:
  SettingsReader(const json& doc, engine::Log& log) : doc_(doc), log_(log) {}

  // Null means the member is absent, which the readers pass over silently, unlike a malformed one.
  // The pointer leads into the document and lasts no longer than it.
  const json* Member(const char* name) const {
    auto it = doc_.find(name);
    return it == doc_.end() ? nullptr : &*it;
  }
  void Reject(const char* name, std::string_view why) const {
    log_.Warning(std::string("device: settings field \"") + name + "\" ignored: " + std::string(why));
  }
  void String(const char* name, std::string& out) const {
    if (const json* v = Member(name)) {
      if (v->is_string()) out = v->get<std::string>();
      else Reject(name, "not a string");
    }
  }
  // True means a new side was stored; Apply uses that to decide whether the preset's safe area
  // still fits. A value written as 1125.0 is rejected, because the parser keeps it as floating
  // point.
  bool ScreenSide(const char* name, int& out) const {
    const json* v = Member(name);
    if (!v) return false;
    if (!v->is_number_integer() || v->get<int64_t>() < 1 || v->get<int64_t>() > kMaxScreenSide) {
      Reject(name, "not a pixel count from 1 to 16384");
      return false;
    }
    out = v->get<int>();
    return true;
  }
  void UtcOffset(std::optional<int>& out) const {
    const json* v = Member("utcOffsetMinutes");
    if (!v) return;
    // An unsigned value is compared as one: read as signed a huge one would wrap into the range.
    const bool valid = v->is_number_unsigned()
                           ? v->get<uint64_t>() <= static_cast<uint64_t>(engine::TimeZone::kMaxOffsetMinutes)
                           : v->is_number_integer() && engine::TimeZone::IsValidOffset(v->get<int64_t>());
    if (!valid) {
      Reject("utcOffsetMinutes", "not a whole number of minutes from -720 to 840");
      return;
    }
    out = v->get<int>();
  }
  template <class Enum, size_t N>
  void Named(const char* name, const std::array<std::string_view, N>& names, Enum& out) const {
    std::string text;
    String(name, text);
    // String has already logged a wrong type and left text empty, so returning here avoids a
    // second warning. An empty string is skipped too, without a log line.
    if (text.empty()) return;
    if (auto i = IndexIgnoringCase(names, text)) out = static_cast<Enum>(*i);
    else Reject(name, "unknown value \"" + text + "\"");
  }
  bool SafeArea(engine::Rect& out) const {
    const json* v = Member("safeArea");
    if (!v) return false;
    // Collected here first, so that a bad member found late leaves the caller's rectangle
    // untouched.
    std::array<float, 4> xywh{};
    const std::array<const char*, 4> names = {"x", "y", "width", "height"};
    for (size_t i = 0; i < names.size(); ++i) {
      auto it = v->is_object() ? v->find(names[i]) : v->end();
      if (!v->is_object() || it == v->end() || !it->is_number()) {
        Reject("safeArea", "needs numbers x, y, width and height");
        return false;
      }
      xywh[i] = it->get<float>();
    }
    if (xywh[2] <= 0 || xywh[3] <= 0 || xywh[0] < 0 || xywh[1] < 0) {
      Reject("safeArea", "needs a positive size inside the screen");
      return false;
    }
    // The file gives the bottom-left corner while Rect holds the centre: y 102 with height 2202
    // becomes 102 + 1101 = 1203.
    out = {{xywh[0] + xywh[2] * 0.5f, xywh[1] + xywh[3] * 0.5f}, {xywh[2], xywh[3]}};
    return true;
  }

 private:
  const json& doc_;
  engine::Log& log_;
};

// Expects info to hold the preset already, since fields that are missing or rejected keep what
// they had.
void Apply(const json& doc, DeviceInfo& info, engine::Log& log) {
  const SettingsReader r(doc, log);
  r.Named("platform", kPlatformNames, info.platform);
  r.String("model", info.model);
  r.String("uniqueIdentifier", info.uniqueIdentifier);
  std::string language;
  r.String("systemLanguage", language);
  if (!language.empty()) {
    if (auto l = SystemLanguageFromCode(language)) info.systemLanguage = *l;
    else r.Reject("systemLanguage", "unknown language code \"" + language + "\"");
  }
  const bool width = r.ScreenSide("screenWidth", info.screenWidth);
  const bool height = r.ScreenSide("screenHeight", info.screenHeight);
  // Both sides are read before this because a full-screen area needs the final pair: screenWidth
  // 1000 alone over the desktop preset gives 1000 by 1280, centred at (500, 640). A rejected
  // safeArea counts as missing. With neither side changed, the preset's insets stay.
  if (!r.SafeArea(info.safeArea) && (width || height)) info.safeArea = FullScreen(info.screenWidth, info.screenHeight);
  r.Named("reachability", kReachabilityNames, info.reachability);
  r.String("appVersion", info.appVersion);
  r.UtcOffset(info.utcOffsetMinutes);
}

std::optional<json> ParseObject(std::string_view text) {
  // Without exceptions, malformed text yields a discarded value, so bad syntax and valid JSON such
  // as [1] both end as nullopt.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

DeviceInfo PresetOrDesktop(std::string_view kind, engine::Log& log) {
  if (auto preset = DevicePreset(kind)) return *preset;
  log.Warning("device: unknown device kind \"" + std::string(kind) + "\"; using desktop");
  // Relies on kPresets having a desktop row; if it were renamed, this would dereference an empty
  // optional.
  return *DevicePreset("desktop");
}

// Gives 16 random bytes as 32 lower-case hex digits, high half first, so 0x3f becomes 3f.
// libsodium must be initialised before the call.
std::string RandomIdentifier() {
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id.push_back(kHex[b >> 4]);
    id.push_back(kHex[b & 15]);
  }
  return id;
}

// Replaces the file through a temporary one, so a crash never leaves half a settings file.
bool WriteFileAtomically(const fs::path& file, const std::string& text) {
  // The temporary file sits beside the target so that the rename stays within one directory.
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings a write error to light while the old file is still in place. The block then
    // closes the stream before the rename.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

}  // namespace

std::optional<DeviceInfo> DevicePreset(std::string_view kind) {
  for (const Preset& p : kPresets) {
    if (p.kind != kind) continue;
    DeviceInfo info;
    info.platform = p.platform;
    info.model = std::string(p.model);
    info.screenWidth = p.width;
    info.screenHeight = p.height;
    // For iphone-x this is 2436 - 132 - 102 = 2202. The origin is at the bottom, so the centre is
    // measured from insetBottom: 102 + 1101 = 1203.
    const int safeHeight = p.height - p.insetTop - p.insetBottom;
    info.safeArea = {{p.width * 0.5f, static_cast<float>(p.insetBottom) + safeHeight * 0.5f},
                     {static_cast<float>(p.width), static_cast<float>(safeHeight)}};
    return info;
  }
  return std::nullopt;
}

std::optional<SystemLanguage> SystemLanguageFromCode(std::string_view code) {
  const std::string lower = Lower(code);
  // Must run before the region is cut off, which would reduce zh-tw to plain zh and so to Other.
  if (lower == "zh-hant" || lower.starts_with("zh-hant-") || lower == "zh-tw" || lower == "zh-hk")
    return SystemLanguage::ChineseTraditional;
  // Turns de-at into de. Without a separator the search gives npos and substr keeps the whole
  // code.
  const std::string primary = lower.substr(0, lower.find_first_of("-_"));
  if (primary == "zh") return SystemLanguage::Other;
  for (const LanguageCode& l : kLanguages)
    if (l.code == primary) return l.language;
  return std::nullopt;
}

std::string_view SystemLanguageCode(SystemLanguage language) {
  for (const LanguageCode& l : kLanguages)
    if (l.language == language) return l.code;
  return "other";
}

DeviceInfo LoadDeviceInfo(const fs::path& profileDir, std::string_view kind, engine::Log& log) {
  const fs::path file = profileDir / "device.json";
  std::error_code ec;
  // An empty object stands in for a missing file: Apply then changes nothing, and the identifier
  // step below creates the file.
  std::optional<json> doc = json::object();
  if (fs::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    doc = ParseObject(text.str());
    if (!doc) {
      log.Warning("device: " + file.string() + " is not a JSON object; using the " +
                  std::string(kind.empty() ? "desktop" : kind) + " preset");
      // Returning here skips the identifier step, which would otherwise replace the unreadable
      // file; uniqueIdentifier stays empty.
      return PresetOrDesktop(kind.empty() ? "desktop" : kind, log);
    }
  }

  std::string chosen(kind);
  if (chosen.empty()) {
    auto it = doc->find("device");
    chosen = it != doc->end() && it->is_string() ? it->get<std::string>() : "desktop";
  }
  DeviceInfo info = PresetOrDesktop(chosen, log);
  Apply(*doc, info, log);

  // Tests for the member, not its value: an empty string or a member of the wrong type counts as
  // present and is not replaced.
  if (!doc->contains("uniqueIdentifier")) {
    // The random generator needs this first; repeated calls are harmless. On failure the
    // identifier stays empty and nothing is written.
    if (sodium_init() < 0) return info;
    info.uniqueIdentifier = RandomIdentifier();
    (*doc)["uniqueIdentifier"] = info.uniqueIdentifier;
    fs::create_directories(profileDir, ec);
    // Writes the parsed document rather than info, so the file keeps its own members and gains the
    // identifier, while preset values are not frozen into it.
    if (!WriteFileAtomically(file, doc->dump(2) + "\n"))
      log.Warning("device: cannot write " + file.string() + "; the device identifier lasts for this run only");
  }
  return info;
}

}  // namespace zt::platform
