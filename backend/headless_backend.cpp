#include "backend/headless_backend.h"

#include <chrono>
#include <thread>

#include "backend/playfab_manager.h"
#include "core/config/json_setting.h"
#include "core/http_pump.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/http.h"

namespace zt::backend {

namespace {

namespace keys = core::keys;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

Clock::time_point Deadline(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

bool PrepareHeadlessRun(engine::Runtime& runtime, double seconds) {
  platform::HttpClient* http = core::HttpOf(runtime);
  if (!http) return false;
  core::JsonSetting::AddToScene(runtime);
  PlayfabManager& playfab = PlayfabManager::Instance(runtime);
  playfab.LoginPlayfab();
  const auto deadline = Deadline(seconds);
  // The first frames start the check; afterwards nothing pending means every answer is in.
  for (int frame = 0;; ++frame) {
    runtime.Tick(kFrame);
    if (frame >= 3 && http->pending() == 0) {
      // A re-created account loads the title anew first; no match starts before that.
      if (!playfab.loginUnderWay() && !playfab.recreatingAccount) break;
      // The login waits for an app update that a headless run never gets.
      if (playfab.loginUnderWay() && keys::Read(core::StoresOf(runtime), keys::RequireUpdate) == 1) {
        runtime.log().Warning("headless: this app must be updated first; playing logged out");
        return false;
      }
    }
    if (Clock::now() > deadline) {
      runtime.log().Warning("headless: the services did not answer in time; playing on");
      return false;
    }
    // Frame time runs ahead while nothing is on the wire: a title reload needs no real wait.
    if (http->pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return playfab.successLogin;
}

void FinishBackendCalls(engine::Runtime& runtime, double seconds) {
  platform::HttpClient* http = core::HttpOf(runtime);
  if (!http) return;
  const auto deadline = Deadline(seconds);
  while (http->pending() > 0 && Clock::now() < deadline) {
    http->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  http->Poll();
}

}  // namespace zt::backend
