/*
 * Shows the state of the login to the backend as two panels under one root object: a spinner and a
 * failure notice with a retry button. The login failure event only sets a flag; Update reads that
 * flag and the manager's login state each frame and is the one place that turns a panel on. Retry
 * clears the flag and starts another login, after which Update takes over again.
 * BuildConnectionNotice makes both panels hidden and hands the component weak references to them.
 */
#include "title/connection/connection_notice.h"

#include <string>

#include "backend/playfab_manager.h"
#include "core/localisation/localized_text.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "title/title_scene.h"
#include "title/title_scene_widgets.h"

namespace zt::title {

namespace {

using engine::Color;
using engine::Vec2;

// Under the header, right of the news and shop buttons, clear of the title's name.
constexpr float kBelowTop = 420.0f;
constexpr float kCentreX = 640.0f;
constexpr Vec2 kNoticeSize{600.0f, 150.0f};
constexpr Vec2 kSpinnerSize{420.0f, 90.0f};
const Color kNoticeColor = Color::FromBytes(255, 255, 255, 235);
const Color kInk = Color::FromBytes(50, 55, 70);
const Color kRetryColor = Color::FromBytes(255, 140, 40);

bool Shown(const engine::ObjectRef& ref) {
  auto go = ref.lock();
  // Asks for the state in the hierarchy, so a panel that is active itself but sits under an
  // inactive parent counts as not shown. An expired reference gives false.
  return go && go->activeInHierarchy();
}

void Show(const engine::ObjectRef& ref, bool shown) {
  // Update calls this every frame, so SetActive runs only when the object's own flag differs from
  // the wanted one.
  if (auto go = ref.lock(); go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

void ConnectionNotice::Start() {
  auto& playfab = backend::PlayfabManager::Instance(runtime());
  failedListener_ = playfab.onLoginFailed.AddListener(*this, [this] { failed_ = true; });
}

void ConnectionNotice::OnDestroy() {
  // Looks the manager up with Existing, which may give null; then there is no listener list left
  // to leave.
  if (auto* playfab = backend::PlayfabManager::Existing(runtime())) playfab->onLoginFailed.RemoveListener(failedListener_);
}

void ConnectionNotice::Update() {
  engine::Runtime& rt = runtime();
  const backend::PlayfabManager* playfab = backend::PlayfabManager::Existing(rt);
  const bool waiting = playfab && playfab->loginRequestInFlight();
  // Success outranks an earlier failure: a flag left from a failed attempt is dropped before the
  // panels are decided below.
  if (playfab && playfab->successLogin) failed_ = false;
  // Counts only unbroken waiting, since a frame without a request in flight resets it. With frames
  // of 0.25 s the spinner appears on the fourth; a login answered after 0.8 s shows none.
  waited_ = waiting ? waited_ + rt.time().deltaTime : 0.0f;
  const bool spin = waiting && waited_ >= kSpinnerDelay;
  Show(spinner, spin);
  // A request in flight hides the notice but keeps failed_, so the two panels are not both
  // switched on. During the first second of a wait neither is.
  Show(offline, failed_ && !waiting);
  // Scaling by frame time keeps the speed independent of the frame rate: a 0.02 s frame turns the
  // mark by 6 degrees.
  if (spin)
    if (auto mark = spinnerMark.lock())
      mark->transform().SetLocalRotation(mark->transform().localRotation() - kSpinDegreesPerSecond * rt.time().deltaTime);
}

void ConnectionNotice::Retry() {
  failed_ = false;
  // Hides the notice at once instead of leaving it up until the next Update.
  Show(offline, false);
  backend::PlayfabManager::Instance(runtime()).LoginPlayfab();
}

bool ConnectionNotice::offlineShown() const { return Shown(offline); }
bool ConnectionNotice::spinnerShown() const { return Shown(spinner); }

void BuildConnectionNotice(TitleSceneBuild& b) {
  engine::Runtime& rt = b.rt;
  engine::GameObject& root = widgets::AddObject(rt, b.screen, std::string(ConnectionNotice::kObjectName), {0, 0});
  auto* notice = root.AddComponent<ConnectionNotice>();
  const Vec2 at{kCentreX, b.height - kBelowTop};

  engine::Image& spinner =
      widgets::AddImage(rt, root.transform(), std::string(ConnectionNotice::kSpinner), at, kSpinnerSize, kNoticeColor,
                        std::string(widgets::kRoundedSprite));
  spinner.raycastTarget = false;
  engine::Image& mark = widgets::AddImage(rt, spinner.transform(), "ConnectionSpinnerMark", {-kSpinnerSize.x * 0.5f + 50, 0},
                                          {50, 50}, Color::FromBytes(255, 187, 0), "setting_icon");
  mark.raycastTarget = false;
  engine::Label& waiting = widgets::AddLabel(rt, spinner.transform(), "ConnectionSpinnerText", {30, 0}, 36, kSpinnerSize.x - 110);
  waiting.text = core::Localized(rt, {.jp = "サーバーに接続中…", .en = "Connecting to the server…", .de = "Verbinde…"});
  waiting.color = kInk;
  // Only the panel is switched off; the root holding the component stays active, so Update keeps
  // running and can show it.
  spinner.gameObject().SetActive(false);

  engine::Image& offline =
      widgets::AddImage(rt, root.transform(), std::string(ConnectionNotice::kOffline), at, kNoticeSize, kNoticeColor,
                        std::string(widgets::kRoundedSprite));
  // The width leaves room for the button: 600 - 230 = 370 centred on -90 ends at 95, just where
  // the 190 wide button centred on 190 begins.
  engine::Label& text = widgets::AddLabel(rt, offline.transform(), "OfflineNoticeText", {-90, 0}, 34, kNoticeSize.x - 230);
  text.size.y = kNoticeSize.y - 20;
  text.text = core::Localized(rt, {.jp = "サーバーに接続できません", .en = "Cannot reach the server", .de = "Server nicht erreichbar"});
  text.color = kInk;
  widgets::AddButton(rt, offline.transform(), std::string(ConnectionNotice::kRetryButton), {kNoticeSize.x * 0.5f - 110, 0},
                     {.size = {190, 100}, .color = kRetryColor,
                      .caption = core::Localized(rt, {.jp = "再試行", .en = "Retry", .de = "Nochmal"}), .fontSize = 36},
                     [notice] { notice->Retry(); });
  offline.gameObject().SetActive(false);

  // Weak references leave ownership with the scene; Show, Shown and Update lock them on each use
  // and skip an object that is gone.
  notice->spinner = spinner.gameObject().weak();
  notice->spinnerMark = mark.gameObject().weak();
  notice->offline = offline.gameObject().weak();
}

}  // namespace zt::title
