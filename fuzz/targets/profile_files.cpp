// The files of a device profile as the game opens them: the input's frames become the
// profile's files (the frame's channel picks which: device.json, the preference database,
// the obscured key, the save file, the keychain), then the device settings and the four
// stores are read the way the game and the store tool read them. A hostile or broken file
// is logged and read as defaults, never a fault, and the device keeps a usable screen.
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "fuzz/support/frames.h"
#include "fuzz/support/fuzz_target.h"
#include "platform/device.h"
#include "platform/profile.h"

namespace {

namespace fs = std::filesystem;

// One profile directory for the whole run, removed when the process ends.
class ScratchProfile {
 public:
  ScratchProfile() {
    std::string dir = (fs::temp_directory_path() / "zt-fuzz-profile-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    dir_ = dir;
  }
  ~ScratchProfile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ScratchProfile(const ScratchProfile&) = delete;
  ScratchProfile& operator=(const ScratchProfile&) = delete;
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

void ReadEverything(const zt::platform::SqliteStores& s) {
  for (const auto& e : s.prefs->Entries()) {
    s.prefs->GetInt(e.key);
    s.prefs->GetFloat(e.key);
    s.prefs->GetString(e.key);
  }
  for (const auto& e : s.obscured->Entries()) {
    s.obscured->GetInt(e.key);
    s.obscured->GetLong(e.key);
    s.obscured->GetFloat(e.key);
    s.obscured->GetBool(e.key);
    s.obscured->GetString(e.key);
  }
  for (const auto& e : s.saveFile->Entries()) {
    s.saveFile->LoadIntList(e.key);
    s.saveFile->LoadBoolList(e.key);
  }
  for (const auto& e : s.keychain->Entries()) s.keychain->Get(e.key);
}

}  // namespace

ZT_FUZZ_TARGET(profile_files) {
  static const ScratchProfile scratch;
  const fs::path& dir = scratch.dir();
  const zt::platform::Profile profile(dir);
  const std::array<fs::path, 5> files = {profile.deviceSettingsFile(), profile.preferencesFile(),
                                         profile.obscuredKeyFile(), profile.saveFile(), profile.keychainFile()};
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(profile.appDataDir(), ec);
  for (const zt::fuzz::Frame& f : zt::fuzz::SplitFrames(data, size, files.size())) {
    std::ofstream out(files[f.channel % files.size()], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
  }

  zt::engine::Log log("fuzz");
  log.SetSink({});
  const zt::platform::DeviceInfo device = zt::platform::LoadDeviceInfo(dir, "", log);
  ZT_FUZZ_CHECK(device.screenWidth >= 1 && device.screenWidth <= 16384);
  ZT_FUZZ_CHECK(device.screenHeight >= 1 && device.screenHeight <= 16384);
  const zt::engine::Rect safe = device.safeArea;
  ZT_FUZZ_CHECK(std::isfinite(safe.center.x) && std::isfinite(safe.center.y));
  ZT_FUZZ_CHECK(std::isfinite(safe.size.x) && std::isfinite(safe.size.y) && safe.size.x > 0 && safe.size.y > 0);

  ReadEverything(profile.OpenSqlite(log));
}
