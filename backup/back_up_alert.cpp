/*
 * Finds the scene's shared alert and gives it a Japanese text, a text in the interface's language
 * and the callback for its OK button. All three entry points end in the same lookup, so without an
 * alert they return false and the callback is dropped without being run.
 */
#include "backup/back_up_alert.h"

#include "core/ui/qz_simple_alert.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace zt::backup {

namespace {

// `text` serves only the log line, which names the message the player did not see.
core::QZSimpleAlert* Alert(engine::Runtime& rt, const std::string& text) {
  core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(rt);
  if (!alert) rt.log().Warning("backup: no alert in the scene for: " + text);
  return alert;
}

}  // namespace

bool ShowAlert(engine::Runtime& rt, const std::string& jp, const std::string& other, std::function<void()> onOk) {
  core::QZSimpleAlert* alert = Alert(rt, other);
  if (!alert) return false;
  alert->Show(jp, other, std::move(onOk));
  return true;
}

bool ShowAlert(engine::Runtime& rt, const core::LocalizedText& text, std::function<void()> onOk) {
  return ShowAlert(rt, std::string(text.jp), core::Localized(rt, text), std::move(onOk));
}

bool ShowQuestion(engine::Runtime& rt, const core::LocalizedText& text, std::function<void()> onYes) {
  const std::string other = core::Localized(rt, text);
  core::QZSimpleAlert* alert = Alert(rt, other);
  if (!alert) return false;
  alert->ShowWithCloseButton(text.jp, other, std::move(onYes));
  return true;
}

}  // namespace zt::backup
