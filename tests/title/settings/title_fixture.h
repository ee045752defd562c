// A phone showing the title scene with its panels, for the settings, profile, news and shop
// tests: an in-memory device of a chosen kind, a recording link adapter and sound, and
// helpers to find and press what the player would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/sound/sound_player.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "match/stage/ground_setting_director.h"
#include "platform/audio.h"
#include "platform/links.h"
#include "title/title_manager.h"

namespace zt::title::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

struct TitlePhone {
  std::unique_ptr<engine::Runtime> rt;
  std::shared_ptr<platform::RecordingLinks> links = std::make_shared<platform::RecordingLinks>();
  std::shared_ptr<platform::RecordingAudio> audio = std::make_shared<platform::RecordingAudio>();

  explicit TitlePhone(const char* device = "iphone-x") {
    rt = core::CreateDeviceRuntime({.name = "T", .deviceKind = device, .inMemoryStores = true, .withHttp = false});
    // Quiet: without an HTTP client every backend call is a warning.
    rt->log().SetLevel(engine::LogLevel::Error);
    rt->services().Set<platform::Links>(links);
    core::sound::EnableSound(*rt, audio);
    RegisterTitleScene(*rt);
    // The stage settings' own scene is the match's; an empty stand-in shows it was reached.
    rt->RegisterScene(std::string(match::kGroundSettingSceneName), [](engine::Runtime&) {});
  }
  platform::Stores& stores() { return core::StoresOf(*rt); }
  void ShowTitle() {
    rt->LoadSceneNow("TitleScene");
    Frames(3);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Tick(kFrame);
  }
  engine::GameObject& Object(const std::string& name) {
    engine::GameObject* go = rt->FindIncludingInactive(name);
    if (!go) ADD_FAILURE() << "no object \"" << name << "\"";
    return go ? *go : rt->CreateObject("missing " + name);
  }
  template <class T>
  T& Get(const std::string& name) {
    T* component = Object(name).GetComponent<T>();
    if (!component) {
      ADD_FAILURE() << "\"" << name << "\" lacks the component";
      component = Object(name).AddComponent<T>();
    }
    return *component;
  }
  // Clicks a button as the player would: refused when it is hidden or disabled.
  bool Click(const std::string& name) { return Get<engine::Button>(name).Click(); }
  std::string Text(const std::string& name) { return Get<engine::Label>(name).text; }
};

}  // namespace zt::title::testing
