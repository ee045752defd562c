/*
 * Swaps the hanging animal for a newly drawn one on a single button press, with the work spread
 * over timers. The press itself destroys the old animal, spends one change and restarts the
 * countdown; the redraw follows after 0.4 s and the message to the other client after 0.42 s, and
 * both look at the match state again when they fire. changeButtonPressedActionNow spans the whole
 * swap, so a second press is refused until it clears at 1.2 s.
 */
#include "match/controller/change_action.h"

#include <string>

#include "engine/math.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "match/animals/animal_draw.h"
#include "match/controller/animal_pile.h"
#include "match/controller/drop_control.h"
#include "match/controller/match_display.h"
#include "match/match_tags.h"
#include "match/mirrored_objects.h"

namespace zt::match {

namespace {

constexpr float kRehangDelay = 0.4f;
// The notice goes out just after the new animal is drawn.
constexpr float kNoticeSendDelay = 0.42f;
constexpr float kOwnNoticeBackAfter = 2.0f;
constexpr float kOpponentNoticeBackAfter = 1.3f;
constexpr float kChangedCopySeconds = 0.2f;
constexpr float kChangedCopyTurn = 300.0f;
constexpr engine::Color kOwnChangeColor{0.19607843f, 0.9254902f, 0.5294118f, 1.0f};
constexpr engine::Color kOpponentChangeColor{1.0f, 0.4862745f, 0.8039216f, 1.0f};

}  // namespace

void ChangeAction::ChangeButtonPressed(int32_t animalNum) {
  engine::GameObject* top = drop_.OwnTopAnimal();
  if (!top || host_.MatchEnded() || !host_.myTurn() || animalChangeCount <= 0 || changeButtonPressedActionNow ||
      host_.DropInProgress())
    return;
  engine::Runtime& rt = *rt_;

  // Input and the countdown wait while the animal is swapped.
  changeButtonPressedActionNow = true;
  host_.After(kActionSeconds, [this] { changeButtonPressedActionNow = false; });

  isAnimalChangingTurn = true;
  previousAnimalNum = animalNum;
  // The pose is read before the destroy, because the shrinking copy and the notice need it once
  // the animal is gone.
  const engine::Vec2 pos = top->transform().position();
  const float rotationZ = NormalizeDegrees(top->transform().rotation());
  if (MirroredObjects* m = host_.Mirror()) m->DestroyOwn(*top);
  else rt.Destroy(*top);
  // DropControl::Hang creates nothing while a top animal is still found, so the reference has to
  // be gone before the redraw.
  drop_.ForgetTopAnimal();

  --animalChangeCount;
  display_.ShowChangeCount(animalChangeCount);
  display_.PlayChangeNotice(kOwnChangeColor, kOwnNoticeBackAfter);
  drop_.RestartCountdown();

  // The draw of the new animal never repeats the replaced one.
  host_.After(kRehangDelay, [this] {
    if (host_.MatchEnded() || !host_.myTurn()) return;
    host_.Rehang();
  });

  const int32_t replaced = previousAnimalNum;
  host_.After(kNoticeSendDelay, [this, replaced, y = pos.y] {
    if (host_.MatchEnded()) return;
    host_.SendChangeNotice(replaced, y);
  });

  if (animalChangeCount <= 0) display_.ShrinkChangeButtonAway();

  // The replaced animal shrinks away where it hung.
  if (engine::GameObject* copy = InstantiateAnimal(rt, AnimalTemplateName(replaced), pos, rotationZ)) {
    copy->SetTag(std::string(tags::kTopAnimalSub2));
    // With its physics off the copy cannot push the pile while it turns and shrinks.
    SetAnimalPhysics(*copy, false);
    rt.tweens().Scale(*copy, 0.0f, kChangedCopySeconds);
    rt.tweens().RotateBy(*copy, kChangedCopyTurn, kChangedCopySeconds);
    // Held weakly, as the copy may already be destroyed by something else when the timer fires.
    engine::ObjectRef ref = copy->weak();
    host_.After(kChangedCopySeconds, [this, ref] {
      if (auto go = ref.lock()) rt_->Destroy(*go);
    });
  }
}

void ChangeAction::ShowOpponentAnimalChangeNotice(float posY) {
  display_.PlayChangeNotice(kOpponentChangeColor, kOpponentNoticeBackAfter);
  display_.PlayCloud(posY);
}

}  // namespace zt::match
