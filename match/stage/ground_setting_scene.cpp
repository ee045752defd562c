// "GroundSettingScene": the stage preview under the camera, a title, the zoom slider and
// the decide and default buttons, wired to GroundSettingDirector.
#include <string>

#include "core/localisation/localize_manager.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/slider_look.h"
#include "match/stage/ground_setting_director.h"
#include "match/stage/stage_layout.h"
#include "match/stage/stage_objects.h"

namespace zt::match {

namespace {

namespace L = stage_layout;
using engine::GameObject;
using engine::Vec2;

// One language's captions for the screen. The pointers refer to string literals, so they stay
// valid for the whole run.
struct Texts {
  const char* title;
  const char* decide;
  const char* reset;
};
// The initialisers are positional: title, decide, reset. Reordering the fields would swap captions
// without a compile error, since all three have the same type.
constexpr Texts kJapanese{"カメラの大きさ", "決定", "デフォルト"};
constexpr Texts kEnglish{"Camera size", "Decide", "Default"};

// Dark ink on light buttons and on the sky; the slider in the settings panel's colours.
constexpr engine::Color kInk = engine::Color::FromBytes(50, 55, 70);
constexpr engine::Color kDecideColor = engine::Color::FromBytes(255, 187, 0);
constexpr engine::Color kDefaultColor = engine::Color::FromBytes(235, 235, 235);
constexpr engine::Color kTrackColor = engine::Color::FromBytes(220, 214, 200);
constexpr engine::Color kFillColor = engine::Color::FromBytes(255, 187, 0);

// The screen size is read at the moment of the call, so positions and sizes are fixed when the
// scene is built.
Vec2 OnScreen(const engine::Runtime& rt, Vec2 fraction) { return L::OnScreen(rt.screenSize(), fraction); }

// The position is local to `parent`, so the fraction is an offset from the parent's origin.
// Callers here pass the canvas.
GameObject& Element(engine::Runtime& rt, std::string name, Vec2 fraction, GameObject& parent) {
  GameObject& go = rt.CreateObject(std::move(name), &parent.transform());
  go.transform().SetLocalPosition(OnScreen(rt, fraction));
  return go;
}

// The label takes no raycasts, so a caption lying over a button does not catch the press meant for
// the button's image.
void Text(engine::Runtime& rt, GameObject& on, const char* text, Vec2 sizeFraction) {
  auto* label = on.AddComponent<engine::Label>();
  label->text = text;
  label->color = kInk;
  label->size = OnScreen(rt, sizeFraction);
  label->raycastTarget = false;
}

engine::Button& MakeButton(engine::Runtime& rt, std::string name, Vec2 fraction, const char* text, engine::Color color,
                           GameObject& canvas) {
  GameObject& go = Element(rt, std::move(name), fraction, canvas);
  auto* image = go.AddComponent<engine::Image>();
  image->size = OnScreen(rt, L::kButtonSizeFraction);
  image->color = color;
  auto* button = go.AddComponent<engine::Button>();
  // The caption is a child left at its default position and given the button's own size, so it
  // follows the button when that moves.
  GameObject& caption = rt.CreateObject("Text", &go.transform());
  Text(rt, caption, text, L::kButtonSizeFraction);
  return *button;
}

void BuildGroundSettingScene(engine::Runtime& rt) {
  BuildStagePreview(rt);
  // Every language other than Japanese gets the English captions.
  const bool japanese = core::LocalizeManager::Instance(rt).language == core::MRXLanguage::Japanese;
  const Texts& texts = japanese ? kJapanese : kEnglish;

  GameObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>()->screenSpace = true;
  Text(rt, Element(rt, "TitleLabel", L::kGroundSettingTitleFraction, canvas), texts.title, L::kButtonSizeFraction);

  // The track, a fill up to the value and a handle at it; dragging on the track moves it.
  GameObject& sliderObject = Element(rt, "Slider", L::kSliderFraction, canvas);
  // One size drives the whole slider: its width becomes the look's width, its height sets the fill
  // and the handle.
  const Vec2 track = OnScreen(rt, L::kSliderSizeFraction);
  auto* trackImage = sliderObject.AddComponent<engine::Image>();
  trackImage->size = track;
  trackImage->color = kTrackColor;
  auto* slider = sliderObject.AddComponent<engine::Slider>();
  auto* look = sliderObject.AddComponent<engine::SliderLook>();
  look->width = track.x;
  // Fill and handle ignore raycasts so that a drag starting on them still reaches the track image,
  // which sits on the slider's own object.
  auto part = [&](const char* name, Vec2 size, engine::Color color) {
    auto* image = rt.CreateObject(name, &sliderObject.transform()).AddComponent<engine::Image>();
    image->size = size;
    image->color = color;
    image->raycastTarget = false;
    return image;
  };
  look->fill = part("Fill", {0.0f, track.y}, kFillColor);
  // The handle is a square 1.6 times the track's height: a track 10 high gets a 16 by 16 handle.
  look->handle = part("Handle", {track.y * 1.6f, track.y * 1.6f}, engine::Color::White());

  engine::Button& decide = MakeButton(rt, "DecideButton", L::kDecideButtonFraction, texts.decide, kDecideColor, canvas);
  engine::Button& reset = MakeButton(rt, "DefaultButton", L::kDefaultButtonFraction, texts.reset, kDefaultColor, canvas);

  GameObject& directorObject = rt.CreateObject("GroundSettingDirector");
  // Awake and Start run after the builder returns, so the director's pointers, filled in below,
  // are set before its Start uses them.
  auto* director = directorObject.AddComponent<GroundSettingDirector>();
  director->slider = slider;
  director->mainCamera = engine::Camera::Main(rt);
  // The lambda copies the pointer because the local variable is gone by the time a press arrives.
  decide.onClick.AddListener(*director, [director] { director->DecideButtonPressed(); });
  reset.onClick.AddListener(*director, [director] { director->DefaultButtonPressed(); });
}

}  // namespace

void RegisterGroundSettingScene(engine::Runtime& runtime) {
  // Only the builder function is handed over here; language and screen size are read when it runs,
  // not at registration.
  runtime.RegisterScene(std::string(kGroundSettingSceneName), BuildGroundSettingScene);
}

}  // namespace zt::match
