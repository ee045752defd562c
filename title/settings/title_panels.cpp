#include "title/settings/title_panels.h"

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/sound/main_sound_script.h"
#include "core/sound/sound_clips.h"
#include "core/sound/sound_volume.h"
#include "core/sound/sound_volume_adjuster.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "title/settings/panel_widgets.h"
#include "engine/ui/label.h"
#include "title/news/news_panel.h"
#include "title/profile/profile_panel.h"
#include "title/settings/setting_panel.h"
#include "title/shop_panel/shop_panel.h"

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

void AddTitlePanels(engine::Runtime& rt, GameObject& canvas, TitlePanelHooks hooks) {
  AddSounds(rt);
  // The title's buttons for the panels, in a row along the bottom of the screen; made
  // before the panels, so every open panel is drawn, and touched, above them.
  const float fit = panels::LayoutFit(rt);
  const Vec2 screen = rt.screenSize();
  GameObject& bar = panels::Node(rt, canvas, "PanelButtons", {screen.x * 0.5f, screen.y * 0.1f});
  bar.transform().SetLocalScale({fit, fit});

  SettingViewDirector& settings = BuildSettingPanel(rt, canvas);
  settings.setBackGround = hooks.setBackGround ? hooks.setBackGround : [&rt] { ApplyTitleBackground(rt); };
  settings.adjustSoundVolume = hooks.adjustSoundVolume ? hooks.adjustSoundVolume : [&rt] { ApplyEffectVolumeToScene(rt); };

  ProfileSettingManager& profile = BuildProfilePanel(rt, canvas);
  profile.showTitleName = hooks.showTitleName ? hooks.showTitleName : [&rt](const std::string& name) {
    if (engine::GameObject* go = rt.Find("PlayerNameLabel"))
      if (auto* label = go->GetComponent<engine::Label>()) label->text = name;
  };
  NewsManager& news = BuildNewsPanel(rt, canvas);
  ShopMenuDirector& shop = BuildShopPanel(rt, canvas);

  const engine::Color grey = engine::Color::FromBytes(120, 130, 140);
  const Vec2 size{230, 150};
  panels::AddButton(rt, bar, "ProfileButton", {-390, 0}, size, grey, {"プロフィール", "Profile", "Profil", "프로필"}, 36)
      .onClick.AddListener(profile, [p = &profile] { p->ShowProfileView(); });
  panels::AddButton(rt, bar, "NewsButton", {-130, 0}, size, grey, {"お知らせ", "News", "News", "공지"}, 40)
      .onClick.AddListener(news, [n = &news] { n->ShowNews(); });
  panels::AddButton(rt, bar, "ShopButton", {130, 0}, size, grey, {"ショップ", "Shop", "Laden", "상점"}, 40)
      .onClick.AddListener(shop, [s = &shop] { s->ShowShopMenu(); });
  panels::AddButton(rt, bar, "SettingButton", {390, 0}, size, grey, {"設定", "Settings", "Optionen", "설정"}, 40)
      .onClick.AddListener(settings, [d = &settings] { d->SettingButtonPressed(); });
}

}  // namespace zt::title
