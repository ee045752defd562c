// A phone at the title with the friend rooms installed, on a loopback room service: the
// menu's objects by name, the shared alert, a recording clipboard, and typing as the
// front end delivers it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "match/game_scene_names.h"
#include "platform/clipboard.h"
#include "tests/match/two_client_harness.h"
#include "title/friend/friend_match_info.h"
#include "title/friend/friend_menu.h"
#include "title/friend/friend_menu_names.h"
#include "title/friend/friend_room_entry.h"
#include "title/friend/friend_rooms.h"
#include "title/title_manager.h"

namespace zt::title::testing {

namespace names = friend_menu;
inline constexpr float kFrame = 1.0f / 60.0f;

// The scene's shared alert; a bare one when the title scene brings none of its own.
inline core::QZSimpleAlert& EnsureAlert(engine::Runtime& rt) {
  if (core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(rt)) return *alert;
  engine::GameObject& panel = rt.CreateObject(std::string(core::QZSimpleAlert::kObjectName));
  engine::GameObject& contents = rt.CreateObject("AlertContents", &panel.transform());
  auto* popUp = panel.AddComponent<core::QZPopUp>();
  popUp->contents = contents.weak();
  auto* alert = panel.AddComponent<core::QZSimpleAlert>();
  alert->titleText = contents.AddComponent<engine::Label>();
  return *alert;
}

// Prepares a runtime for the title with friend rooms (the two-client harness's `prepare`).
inline void PrepareFriendTitle(engine::Runtime& rt) {
  RegisterTitleScene(rt);
  InstallFriendRooms(rt);
  rt.services().Set<platform::Clipboard>(std::make_shared<platform::RecordingClipboard>());
}

class FriendTitle {
 public:
  explicit FriendTitle(std::string device = "desktop") {
    hubLog_.SetSink({});
    hub_ = std::make_shared<server::LoopbackRoomHub>(hubLog_, [this] { return now_; });
    rt_ = match::testing::CreateLoopbackClient(hub_, {.name = "A", .deviceKind = std::move(device)});
    PrepareFriendTitle(*rt_);
  }
  engine::Runtime& rt() { return *rt_; }
  platform::Stores& stores() { return core::StoresOf(*rt_); }

  // Loads the title and lets it start.
  void ShowTitle() {
    rt_->LoadSceneNow(match::scene_names::kTitleScene);
    Advance(0.05f);
    EnsureAlert(*rt_);
  }
  void Advance(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      now_ += kFrame;
      rt_->Tick(kFrame);
    }
  }
  std::string scene() { return rt_->activeScene().name(); }

  template <class T>
  T& Component(std::string_view name) {
    engine::GameObject* go = rt_->FindIncludingInactive(name);
    T* c = go ? go->GetComponent<T>() : nullptr;
    if (!c) throw std::runtime_error("no " + std::string(name));
    return *c;
  }
  FriendMatchInfo& info() { return Component<FriendMatchInfo>(names::kFriendObjects); }
  FriendRoomEntry& entry() { return Component<FriendRoomEntry>(FriendRoomEntry::kObjectName); }
  TitleManager& title() { return Component<TitleManager>("TitleManager"); }
  engine::InputField& field() { return Component<engine::InputField>(names::kRoomInputField); }
  engine::Button& button(std::string_view name) { return Component<engine::Button>(name); }
  std::string text(std::string_view name) { return Component<engine::Label>(name).text; }
  bool active(std::string_view name) {
    engine::GameObject* go = rt_->FindIncludingInactive(name);
    return go && go->activeInHierarchy();
  }
  // The message the shared alert showed last ("" when none since ClearAlert).
  std::string alert() {
    core::QZSimpleAlert& a = EnsureAlert(*rt_);
    return a.titleText ? a.titleText->text : std::string();
  }
  void ClearAlert() {
    if (core::QZSimpleAlert& a = EnsureAlert(*rt_); a.titleText) a.titleText->text.clear();
  }
  platform::RecordingClipboard& clipboard() {
    return dynamic_cast<platform::RecordingClipboard&>(rt_->services().Require<platform::Clipboard>());
  }

  // Opens the menu, types `text` and presses the join button.
  bool Join(std::string_view text) {
    if (!OpenFriendMenu(*rt_)) return false;
    Advance(0.3f);
    field().ActivateInputField();
    field().SetTextFromUser(text);
    return button(names::kJoinButton).Click();
  }

 private:
  engine::Log hubLog_;
  double now_ = 0;
  std::shared_ptr<server::LoopbackRoomHub> hub_;
  std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace zt::title::testing
