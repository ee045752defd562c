// What a player does on a phone in the transfer tests, for the in-process and end-to-end
// ones alike: frames until the network is quiet, the panel's buttons and fields, and the
// backup and the restore as the panel walks through them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "backup/back_up_aciton_manager.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "platform/http.h"
#include "platform/network_time.h"

namespace zt::test {

// Frames until no HTTP answer or network time is outstanding; false after `limit`.
inline bool Settle(engine::Runtime& rt, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  for (int frame = 0;; ++frame) {
    rt.Tick(1.0f / 60.0f);
    const auto* time = rt.services().Get<platform::NetworkTimeClient>();
    if (frame >= 3 && rt.services().Require<platform::HttpClient>().pending() == 0 && (!time || time->pending() == 0))
      return true;
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Game time passes (the delayed steps run), then the network settles.
inline void Wait(engine::Runtime& rt, float seconds) {
  for (float t = 0; t < seconds; t += 1.0f / 60.0f) rt.Tick(1.0f / 60.0f);
  EXPECT_TRUE(Settle(rt));
}

inline void Click(engine::Runtime& rt, const char* button) {
  engine::GameObject* go = rt.Find(button);
  ASSERT_NE(go, nullptr) << button << " is not on screen";
  ASSERT_TRUE(go->GetComponent<engine::Button>()->Click()) << button;
  ASSERT_TRUE(Settle(rt));
}

inline void Type(engine::Runtime& rt, const char* field, const std::string& text) {
  engine::GameObject* go = rt.Find(field);
  ASSERT_NE(go, nullptr) << field << " is not on screen";
  ASSERT_TRUE(go->GetComponent<engine::InputField>()->SetTextFromUser(text));
}

// The text of the scene's alert while it is open, "" when none is.
inline std::string OpenAlertText(engine::Runtime& rt) {
  core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(rt);
  if (!alert || !alert->titleText) return "";
  const auto background = alert->popUp ? alert->popUp->backgroundPanel.lock() : nullptr;
  return background && background->activeSelf() ? alert->titleText->text : "";
}

// The old phone's backup through the panel; the id and password it then shows.
inline std::pair<std::string, std::string> BackUpThroughThePanel(engine::Runtime& old) {
  backup::OpenBackUpPanel(old);
  Click(old, "BackUpButton");
  Click(old, "BackUpIntroNextButton");
  Click(old, "BackUpConfirmButton");
  const platform::Stores& stores = core::StoresOf(old);
  return {core::keys::Read(stores, core::keys::myplayfabid_s), core::keys::Read(stores, core::keys::backuppass)};
}

// The new phone types both and confirms; the alert it ends with ("" when it restored), closed.
inline std::string RestoreThroughThePanel(engine::Runtime& phone, const std::string& id, const std::string& password) {
  backup::OpenBackUpPanel(phone);
  Click(phone, "BackUpRestoreButton");
  Type(phone, "BackUpIdField", id);
  Type(phone, "BackUpPassField", password);
  Click(phone, "BackUpFukugenButton");
  core::QZSimpleAlert::InScene(phone)->OkButtonPressed();  // "restore?" yes
  EXPECT_TRUE(Settle(phone));
  const std::string alert = OpenAlertText(phone);
  if (!alert.empty()) core::QZSimpleAlert::InScene(phone)->OkButtonPressed();
  return alert;
}

}  // namespace zt::test
