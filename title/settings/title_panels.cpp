#include "title/settings/title_panels.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/config/qz_mrx_config.h"
#include "core/localisation/localized_text.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/sound/main_sound_script.h"
#include "core/sound/sound_clips.h"
#include "core/sound/sound_volume.h"
#include "core/sound/sound_volume_adjuster.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/ui/canvas.h"
#include "title/settings/panel_widgets.h"
#include "engine/ui/input_field.h"
#include "title/news/news_panel.h"
#include "title/profile/profile_panel.h"
#include "title/settings/setting_panel.h"
#include "title/shop_panel/shop_panel.h"
#include "title/title_layout.h"
#include "title/title_scene.h"
#include "title/title_scene_widgets.h"

namespace zt::title {

using engine::GameObject;
using engine::Vec2;

void ApplyTitleBackground(engine::Runtime& rt) {
  engine::Camera* camera = engine::Camera::Main(rt);
  if (!camera) return;
  const auto& config = core::QZMrxConfig::Instance(rt);
  camera->backgroundColor = core::keys::Read(core::StoresOf(rt), core::keys::NightMode) == 1 ? config.darkSkyColor : config.skyColor;
}

void ApplyEffectVolumeToScene(engine::Runtime& rt) {
  const float volume = core::sound::EffectVolume(core::StoresOf(rt));
  const engine::AudioSource* music = core::sound::MainMusicSource(rt);
  rt.ForEachObject([&](GameObject& go) {
    for (engine::AudioSource* source : go.GetComponents<engine::AudioSource>())
      if (source != music) source->SetVolume(volume);
  });
}

namespace {

void AddSounds(engine::Runtime& rt) {
  GameObject& music = rt.CreateObject(std::string(core::sound::MainSoundScript::kInstanceObjectName));
  auto* source = music.AddComponent<engine::AudioSource>();
  source->clip = std::string(core::sound::kBgm1);
  source->loop = true;
  music.AddComponent<core::sound::MainSoundScript>();
  GameObject& bubble = rt.CreateObject("BubbleButtonSound");
  bubble.AddComponent<engine::AudioSource>()->clip = std::string(core::sound::kBubbleClip);
  bubble.AddComponent<core::sound::SoundVolumeAdjuster>();
}

}  // namespace

namespace {

// The title's row ink and a small entry button's look.
constexpr engine::Color kRowInk = engine::Color::FromBytes(60, 90, 120);
constexpr Vec2 kSmallButtonSize{190, 100};
constexpr float kSettingX = 940.0f;  // right of the title's row, after the ranking
constexpr float kSmallButtonX = 115.0f;
// The shop lowest: tablets move it down, and nothing is below it.
constexpr std::array<float, 2> kSmallButtonsBelowTop = {450.0f, 330.0f};  // shop, news

// The settings panel's own button in the title's row, as the row's others look: a caption
// and an icon, the icon left of a Japanese caption and above the others.
void AddSettingButton(engine::Runtime& rt, GameObject& row, SettingViewDirector& settings) {
  const bool japanese = core::IsJapaneseInterface(rt);
  engine::Button& button = widgets::AddButton(
      rt, row.transform(), std::string(names::kSettingButton), {kSettingX, 0},
      {.size = layout::kRowButtonSize, .color = engine::Color::White(),
       .caption = core::Localized(rt, {.jp = "設定", .en = "Settings", .ko = "설정", .de = "Optionen"}), .fontSize = layout::kRowFont},
      [d = &settings] { d->SettingButtonPressed(); });
  widgets::AddImage(rt, button.transform(), std::string(names::kSettingIcon), {layout::kRowIconXJapanese, japanese ? 0.0f : 28.0f},
                    layout::kRowIconSize, engine::Color::White(), "setting_icon");
  if (engine::Transform* label = button.transform().Find(std::string(names::kSettingButton) + "Label")) {
    label->gameObject().GetComponent<engine::Label>()->color = kRowInk;
    label->SetLocalPosition(japanese ? Vec2{36, 0} : Vec2{0, -38});
  }
}

}  // namespace

void AddTitlePanels(engine::Runtime& rt, GameObject& titleCanvas, TitlePanelHooks hooks) {
  AddSounds(rt);
  // A canvas of their own, in screen pixels, so an open panel dims and holds every touch of
  // what the title and the other menus put on their canvases; the alerts stay above.
  GameObject& canvas = rt.CreateObject(std::string(kTitlePanelCanvasName));
  auto* own = canvas.AddComponent<engine::Canvas>();
  own->screenSpace = true;
  const auto* given = titleCanvas.GetComponent<engine::Canvas>();
  own->sortingOrder = std::max(kTitlePanelCanvasOrder, given ? given->sortingOrder + 1 : 0);
  SettingViewDirector& settings = BuildSettingPanel(rt, canvas);
  settings.setBackGround = hooks.setBackGround ? hooks.setBackGround : [&rt] { ApplyTitleBackground(rt); };
  settings.adjustSoundVolume = hooks.adjustSoundVolume ? hooks.adjustSoundVolume : [&rt] { ApplyEffectVolumeToScene(rt); };
  ProfileSettingManager& profile = BuildProfilePanel(rt, canvas);
  profile.showTitleName = hooks.showTitleName ? hooks.showTitleName : [&rt](const std::string& name) {
    engine::GameObject* go = rt.FindIncludingInactive(names::kNameInputField);
    if (auto* field = go ? go->GetComponent<engine::InputField>() : nullptr) field->SetTextWithoutNotify(name);
  };
  NewsManager& news = BuildNewsPanel(rt, canvas);
  ShopMenuDirector& shop = BuildShopPanel(rt, canvas);

  // The entries live on the title's own screen: the settings button in its row, the
  // profile editor behind the title's icon, the shop and the news as small buttons below
  // the header.
  GameObject* row = rt.FindIncludingInactive(names::kSecondaryButtons);
  GameObject* screen = rt.FindIncludingInactive(names::kTitleCanvas);
  GameObject* icon = rt.FindIncludingInactive(names::kAnimalIconButton);
  if (!row || !screen || !icon) {
    rt.log().Debug("title panels: the title has no row, screen or icon for their buttons");
    return;
  }
  AddSettingButton(rt, *row, settings);
  icon->GetComponent<engine::Button>()->onClick.AddListener(profile, [p = &profile] { p->ShowProfileView(); });
  const float top = rt.screenSize().y / screen->transform().localScale().y;
  const struct {
    std::string_view name;
    core::LocalizedText caption;
    std::function<void()> press;
  } small[] = {
      {names::kShopButton, {.jp = "ショップ", .en = "Shop", .ko = "상점", .de = "Laden"}, [s = &shop] { s->ShowShopMenu(); }},
      {kNewsButtonName, {.jp = "お知らせ", .en = "News", .ko = "공지", .de = "News"}, [n = &news] { n->ShowNews(); }},
  };
  for (size_t i = 0; i < std::size(small); ++i)
    widgets::AddButton(rt, screen->transform(), std::string(small[i].name), {kSmallButtonX, top - kSmallButtonsBelowTop[i]},
                       {.size = kSmallButtonSize, .color = engine::Color::FromBytes(90, 110, 140),
                        .caption = core::Localized(rt, small[i].caption), .fontSize = 32},
                       small[i].press);
}

}  // namespace zt::title
