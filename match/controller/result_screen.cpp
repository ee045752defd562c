/*
 * Plays the end-of-match effects by finding scene objects by name, switching them on and handing
 * their motion to the runtime's tweens. The functions keep no state and do not call one another,
 * so the caller chooses which to run. What ties them together is time: the entrance delays are
 * built from the length of the panel's slide, so they fit when both start at the same moment.
 */
#include "match/controller/result_screen.h"

#include <string>
#include <string_view>

#include "engine/audio_source.h"
#include "engine/particle_system.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/label.h"
#include "match/game_scene_names.h"
#include "match/stage/camera_controller.h"
#include "match/stage/match_stage.h"

namespace zt::match::result_screen {

namespace {

namespace names = scene_names;

// The search covers inactive objects too, so a piece that is still hidden can be found and then
// switched on.
engine::GameObject* Named(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = rt.FindIncludingInactive(name);
  if (!go) rt.log().Debug("result screen: the scene has no " + std::string(name));
  return go;
}

// An object without a particle system is still activated; just the playing is skipped.
void Play(engine::Runtime& rt, std::string_view particles) {
  if (engine::GameObject* go = Named(rt, particles)) {
    go->SetActive(true);
    if (auto* ps = go->GetComponent<engine::ParticleSystem>()) ps->Play();
  }
}

void SetActive(engine::Runtime& rt, std::string_view name, bool on) {
  if (engine::GameObject* go = Named(rt, name)) go->SetActive(on);
}

// Both tweens last equally long, so the full turn ends just as the scale reaches zero. The object
// stays active at scale 0, and nothing here brings it back.
void ShrinkAndTurn(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = Named(rt, name);
  if (!go) return;
  rt.tweens().Scale(*go, 0.0f, kShrinkTurnSeconds);
  rt.tweens().RotateBy(*go, 360.0f, kShrinkTurnSeconds);
}

// Grows from nothing to the size the scene gave it.
void Enter(engine::Runtime& rt, engine::GameObject& go, float delay) {
  go.SetActive(true);
  // The target size has to be read before the scale is zeroed, or the tween would grow from 0 to
  // 0. For the same reason, a call during a running entrance would take the half-grown size as the
  // full one.
  const engine::Vec2 full = go.transform().localScale();
  go.transform().SetLocalScale({0.0f, 0.0f});
  rt.tweens().Scale(go, full, kEntranceSeconds).SetDelay(delay).SetEase(engine::Ease::OutBack);
}

}  // namespace

void SlideInResultPanel(engine::Runtime& rt) {
  engine::GameObject* panel = Named(rt, names::kResultPanel);
  if (!panel) return;
  panel->SetActive(true);
  // The resting place is read before the panel is moved. With a screen height of 1920 and a home y
  // of 960, the panel starts at 2880 and drops to 960.
  const engine::Vec2 home = panel->transform().position();
  panel->transform().SetPosition({home.x, home.y + rt.screenSize().y});
  // The completion callback runs after this function has returned, so it holds the panel weakly in
  // case it is gone by then. The runtime is held as a plain pointer and must outlive the tween.
  engine::Runtime* rtp = &rt;
  engine::ObjectRef ref = panel->weak();
  rt.tweens().MoveY(*panel, home.y, kSlideInSeconds).SetEase(engine::Ease::OutBack).OnComplete([rtp, ref] {
    // Starting the float here keeps two vertical tweens from pulling on the panel at once. From a
    // home y of 960 it swings between 960 and 930, 2.5 s each way.
    if (auto p = ref.lock())
      rtp->tweens().MoveY(*p, -kFloat, kFloatSeconds).SetRelative().SetLoops(-1, engine::LoopType::Yoyo);
  });
}

void PlayResultSound(engine::Runtime& rt, bool win) {
  if (engine::GameObject* go = Named(rt, win ? names::kKiraSound : names::kMakeSound))
    if (auto* sound = go->GetComponent<engine::AudioSource>()) sound->Play();
}

void ShowInGameReview(engine::Runtime& rt) {
  if (engine::GameObject* image = Named(rt, names::kReviewAlertImage)) Enter(rt, *image, 0.0f);
  // The delay equals the picture's own entrance time, so the button starts growing when the
  // picture has reached full size, 0.4 s in.
  if (engine::GameObject* yes = Named(rt, names::kReviewYesButton)) Enter(rt, *yes, kEntranceSeconds);
}

void ShowSecondBackButton(engine::Runtime& rt) { SetActive(rt, names::kBackButton2, true); }

void PlayWinEffects(engine::Runtime& rt, bool night) {
  Play(rt, night ? names::kWinParticleNight : names::kWinParticle);
  SetActive(rt, names::kResultLoseBack, false);
}

void PlayLoseEffects(engine::Runtime& rt, bool night) {
  if (engine::GameObject* text = Named(rt, names::kResultText))
    if (auto* label = text->GetComponent<engine::Label>()) {
      label->text = "Lose";
      label->color = engine::Color::White();
    }
  if (night) {
    ShrinkAndTurn(rt, stage_names::kMoon);
    SetActive(rt, stage_names::kMoonBack, false);
    SetActive(rt, stage_names::kStarObjects, false);
  } else if (engine::GameObject* cam = Named(rt, stage_names::kMainCamera)) {
    if (auto* camera = cam->GetComponent<CameraController>()) camera->ChangeToLoseColor();
  }
  Play(rt, names::kLoseParticle);
  // The sun is asked for by night as well as by day; on a stage without one, the lookup leaves a
  // debug line and nothing else happens.
  ShrinkAndTurn(rt, stage_names::kSunImage);
}

void AnimateResultAndHearts(engine::Runtime& rt) {
  if (engine::GameObject* result = Named(rt, names::kResultText)) Enter(rt, *result, kSlideInSeconds);
  // The text starts at 0.5 s and the hearts at 0.9 s, when the text is done; the whole entrance
  // ends at 1.3 s.
  if (engine::GameObject* hearts = Named(rt, names::kHeartPanel)) Enter(rt, *hearts, kSlideInSeconds + kEntranceSeconds);
}

}  // namespace zt::match::result_screen
