// A phone showing the title scene, for the title's tests: an in-memory device of any shape
// and language, a clock the test sets, no HTTP, and a stand-in game scene to enter.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "../core/config/device_fixture.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "economy/daily/network_time_source.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "title/title_manager.h"
#include "title/title_scene.h"

namespace zt::title::testing {

using core::testing::DeviceSpec;

// 2026-12-24 12:00 UTC; Tokyo's zone unless a test changes it.
inline engine::TimePoint Noon() { return engine::TimePoint{} + std::chrono::seconds(1798113600); }

struct TitleScreen {
  std::shared_ptr<engine::ManualWallClock> clock = std::make_shared<engine::ManualWallClock>(Noon());
  std::unique_ptr<engine::Runtime> rt;

  explicit TitleScreen(DeviceSpec spec = {}, core::MRXLanguage language = core::MRXLanguage::English) {
    if (!spec.utcOffsetMinutes) spec.utcOffsetMinutes = 540;
    // No HTTP: a service someone runs on this machine's default ports must not answer here.
    rt = core::CreateDeviceRuntime({.name = "T", .clock = clock, .inMemoryStores = true,
                                    .deviceOverride = core::testing::MakeDeviceInfo(spec), .withHttp = false});
    rt->log().SetLevel(engine::LogLevel::Warning);
    // The gift check asks network time; here it answers at once that none was reached.
    economy::SetNetworkTimeSource(*rt, std::make_shared<economy::FixedNetworkTime>(0));
    core::LocalizeManager::Instance(*rt).language = language;
    RegisterTitleScene(*rt);
    rt->RegisterScene("GameScene", [](engine::Runtime& r) { r.CreateObject("GameSceneMarker"); });
  }
  platform::Stores& stores() { return core::StoresOf(*rt); }

  // Builds the title and runs its start-up (the first frame); `before` runs once the scene is
  // built and before the start-up, where a menu the title opens would have been built.
  void ShowTitle(const std::function<void(engine::Runtime&)>& before = {}) {
    if (before) rt->OnSceneLoaded([this, before](engine::Scene& scene) {
        if (scene.name() == names::kTitleScene) before(*rt);
      });
    rt->LoadSceneNow(names::kTitleScene);
    rt->Tick(1.0f / 60.0f);
  }
  void Advance(float seconds) { rt->Advance(seconds, 1.0f / 60.0f); }

  engine::GameObject& Object(std::string_view name) {
    engine::GameObject* go = rt->FindIncludingInactive(name);
    if (!go) {
      ADD_FAILURE() << "the scene has no object \"" << name << "\"";
      std::abort();
    }
    return *go;
  }
  template <class T>
  T& Get(std::string_view name) {
    T* c = Object(name).GetComponent<T>();
    if (!c) {
      ADD_FAILURE() << "\"" << name << "\" lacks the component";
      std::abort();
    }
    return *c;
  }
  std::string Label(std::string_view name) { return Get<engine::Label>(name).text; }
  bool Shown(std::string_view name) { return Object(name).activeInHierarchy(); }
  TitleManager& manager() { return Get<TitleManager>(names::kTitleManager); }
  std::string scene() { return rt->activeScene().name(); }
};

}  // namespace zt::title::testing
