#include "title/title_manager.h"

#include "backend/playfab_manager.h"
#include "backup/back_up_aciton_manager.h"
#include "core/config/json_setting.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/ban_check.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "results/interrupted_match.h"
#include "title/settings/title_panels.h"
#include "title/title_layout.h"
#include "title/title_scene_widgets.h"
#include "engine/component_extension.h"

namespace zt::title {

namespace keys = core::keys;
using engine::Vec2;

namespace {

// The boot scene's only job: load the title as soon as it runs.
class BootLoader final : public engine::Component {
 public:
  void Start() override { runtime().LoadScene("TitleScene"); }
};

engine::Label& AddLabel(engine::Runtime& rt, engine::Transform& parent, const char* name, Vec2 pos, int fontSize) {
  engine::GameObject& go = rt.CreateObject(name, &parent);
  go.transform().SetLocalPosition(pos);
  auto* label = go.AddComponent<engine::Label>();
  label->fontSize = fontSize;
  label->size = {layout::kLabelWidth, static_cast<float>(fontSize) * 1.6f};
  label->raycastTarget = false;
  return *label;
}

}  // namespace

void TitleManager::Start() {
  // Debug output is for development; the title switches it off as the game starts.
  runtime().log().SetDebugEnabled(false);
  engine::ComponentExtension::DelayMethod(*this, playButtonWaitingTime, [this] { waitingGameStart = false; });
  // First step: an unfinished restore is finished, and a backup waiting to be taken over
  // opens its panel.
  backup::OnTitleStart(runtime());
  // A match the app never finished is booked before the rating is shown, so the line
  // already counts it.
  results::SettleInterruptedMatch(runtime());
  backend::PlayfabManager::Instance(runtime()).LoginPlayfab();
  core::JsonSetting::AddToScene(runtime());
  core::BanCheck::AddToScene(runtime());
  auto& stores = core::StoresOf(runtime());
  if (auto* name = runtime().Find("PlayerNameLabel"))
    name->GetComponent<engine::Label>()->text = keys::Read(stores, keys::PlayerName);
  if (auto* rating = runtime().Find("RatingLabel")) {
    const int r = keys::Read(stores, keys::RecordKey(keys::Rating, keys::Season7Scope()));
    rating->GetComponent<engine::Label>()->text =
        core::Localized(runtime(), "レート: ", "Rating: ") + std::to_string(r);
  }
}

void TitleManager::ToGameScene() {
  if (!CheckEntry(EntryKind::Rate)) return;
  SetEntryMode(runtime(), EntryKind::Rate);
  GoToGameScene();
}

void TitleManager::GoToGameScene() { runtime().LoadScene("GameScene"); }

void RegisterTitleScene(engine::Runtime& runtime) {
  runtime.RegisterScene("BootScene", [](engine::Runtime& rt) { rt.CreateObject("Boot").AddComponent<BootLoader>(); });
  runtime.RegisterScene("TitleScene", [](engine::Runtime& rt) {
    engine::GameObject& cam = rt.CreateObject("Main Camera");
    cam.SetTag(engine::Camera::kMainCameraTag);
    auto* camera = cam.AddComponent<engine::Camera>();
    camera->backgroundColor = core::QZMrxConfig::Instance(rt).skyColor;

    engine::GameObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    const Vec2 screen = rt.screenSize();
    auto at = [&](float fx, float fy) { return Vec2{screen.x * fx, screen.y * fy}; };

    AddLabel(rt, canvas.transform(), "TitleLabel", at(0.5f, layout::kTitleY), layout::kTitleFont).text = "ziptumble";
    AddLabel(rt, canvas.transform(), "PlayerNameLabel", at(0.5f, layout::kNameY), layout::kTextFont);
    AddLabel(rt, canvas.transform(), "RatingLabel", at(0.5f, layout::kRatingY), layout::kTextFont);

    engine::GameObject& manager = rt.CreateObject("TitleManager");
    auto* title = manager.AddComponent<TitleManager>();

    engine::GameObject& play = rt.CreateObject("PlayButton", &canvas.transform());
    play.transform().SetLocalPosition(at(0.5f, layout::kPlayY));
    auto* image = play.AddComponent<engine::Image>();
    image->size = {layout::kPlayWidth, layout::kPlayHeight};
    image->color = engine::Color::FromBytes(255, 160, 40);
    play.AddComponent<engine::Button>()->onClick.AddListener([title] { title->ToGameScene(); });
    AddLabel(rt, play.transform(), "PlayButtonLabel", {0, 0}, layout::kTitleFont / 2).text =
        core::Localized(rt, "対戦する", "Play");
    widgets::AddSimpleAlert(rt, canvas.transform());

    AddTitlePanels(rt, canvas);
  });
}

}  // namespace zt::title
