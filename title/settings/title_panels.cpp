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
#include "title/settings/setting_panel.h"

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
  SettingViewDirector& settings = BuildSettingPanel(rt, canvas);
  settings.setBackGround = hooks.setBackGround ? hooks.setBackGround : [&rt] { ApplyTitleBackground(rt); };
  settings.adjustSoundVolume = hooks.adjustSoundVolume ? hooks.adjustSoundVolume : [&rt] { ApplyEffectVolumeToScene(rt); };

  // The title's buttons for the panels, in a row along the bottom of the safe screen.
  const float fit = panels::LayoutFit(rt);
  const Vec2 screen = rt.screenSize();
  GameObject& bar = panels::Node(rt, canvas, "PanelButtons", {screen.x * 0.5f, screen.y * 0.1f});
  bar.transform().SetLocalScale({fit, fit});
  panels::AddButton(rt, bar, "SettingButton", {380, 0}, {220, 150}, engine::Color::FromBytes(120, 130, 140),
                    {"設定", "Settings", "Optionen", "설정"}, 42)
      .onClick.AddListener(settings, [d = &settings] { d->SettingButtonPressed(); });
}

}  // namespace zt::title
