// The change action: replacing the hanging animal twice a match at most, and the notice the
// other client shows for it.
#include <string>

#include "engine/audio_source.h"
#include "engine/component_extension.h"
#include "engine/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/graphic.h"
#include "match/animal_generator.h"
#include "match/animal_generator_internal.h"
#include "match/animals/animal_draw.h"
#include "match/mirrored_objects.h"

namespace zt::match {

namespace {

using engine::ComponentExtension::DelayMethod;

}  // namespace

// The notice grows from nothing to full size, and after backAfter seconds the same tween runs in
// reverse to hide it. A player's own change and the opponent's both use it, with their own colour
// and time.
void AnimalGenerator::PlayChangeNotice(engine::Color color, float backAfter) {
  auto notice = changeNotice.lock();
  if (!notice) return;
  if (auto* g = notice->GetComponent<engine::Graphic>()) g->color = color;
  // An earlier notice may still be animating; it has to stop before the scale is reset, or two
  // tweens would write the same scale.
  noticeTween_.Kill();
  notice->transform().SetLocalScale({0.0f, 0.0f});
  // Auto-kill is off so that the finished tween can still be played backwards. The delayed step
  // keeps its own handle, because noticeTween_ may belong to a newer notice by then.
  noticeTween_ = runtime().tweens().Scale(*notice, 1.0f, detail::kChangeNoticeSeconds).SetAutoKill(false);
  engine::Tween shown = noticeTween_;
  DelayMethod(*this, backAfter, [shown]() mutable { shown.PlayBackwards(); });
}

void AnimalGenerator::ChangeButtonPressed() {
  engine::GameObject* top = OwnTopAnimal();
  // A drop already sent (creatingAnimal) or a change still running blocks a new change, so one
  // press uses up one change.
  if (!top || isGameEnded || !myTurn() || animalChangeCount <= 0 || changeButtonPressedActionNow || creatingAnimal)
    return;
  engine::Runtime& rt = runtime();

  // 1. Input and the countdown wait while the animal is swapped.
  changeButtonPressedActionNow = true;
  // DragAllowed and DropConditionsHold both read this flag, so neither a drag nor a touch or mouse
  // drop gets through until the delay is over.
  DelayMethod(*this, detail::kChangeActionSeconds, [this] { changeButtonPressedActionNow = false; });

  // 2.
  isAnimalChangingTurn = true;
  // CreateTopAnimal passes this number and isAnimalChangingTurn to the draw, so both must be set
  // before the rehang below.
  previousAnimalNum = animalNum;
  // Position and rotation are read before the animal is destroyed; the notice to the other client
  // and the shrinking copy still need them.
  const engine::Vec2 pos = top->transform().position();
  const float rotationZ = NormalizeDegrees(top->transform().rotation());
  if (MirroredObjects* m = mirrored()) m->DestroyOwn(*top);
  else rt.Destroy(*top);
  // CreateTopAnimal returns early while an own animal hangs or publisingnow is set, so both are
  // cleared here for the rehang.
  topAnimalTagObject.reset();
  publisingnow = false;

  // 3.
  --animalChangeCount;
  detail::SetLabelText(changeCountLabel, std::to_string(animalChangeCount));
  PlayChangeNotice(detail::kOwnChangeColor, detail::kChangeNoticeBackAfter);
  nowTime = 0.0f;

  // 4. The draw of the new animal never repeats the replaced one.
  DelayMethod(*this, detail::kChangeRehangDelay, [this] {
    // The match or the turn may have ended during the delay, so both are checked again.
    if (isGameEnded || !myTurn()) return;
    CreateTopAnimal(animalNum);
  });

  // 5.
  const int32_t replaced = previousAnimalNum;
  // The number and height are captured by value, since the members can already describe the new
  // animal when the message goes out.
  DelayMethod(*this, detail::kChangeNoticeSendDelay, [this, replaced, y = pos.y] {
    if (isGameEnded) return;
    SendToOthers(rpc::kShowOpponentAnimalChangeNotice, {replaced, y});
  });

  // 6.
  if (animalChangeCount <= 0)
    if (auto button = changeButton.lock())
      rt.tweens()
          .Scale(*button, 0.0f, detail::kChangeButtonShrinkSeconds)
          .SetEase(engine::Ease::InQuad)
          .SetDelay(detail::kChangeButtonShrinkDelay);

  // 7. The replaced animal shrinks away where it hung.
  if (engine::GameObject* copy = InstantiateAnimal(rt, AnimalTemplateName(replaced), pos, rotationZ)) {
    copy->SetTag(std::string(tags::kTopAnimalSub2));
    // The copy is just a picture: with physics off it does not fall or push the pile while it
    // shrinks.
    SetAnimalPhysics(*copy, false);
    rt.tweens().Scale(*copy, 0.0f, detail::kChangedCopySeconds);
    rt.tweens().RotateBy(*copy, detail::kChangedCopyTurn, detail::kChangedCopySeconds);
    // A weak reference lets the delayed step do nothing if the copy is already gone.
    engine::ObjectRef ref = copy->weak();
    DelayMethod(*this, detail::kChangedCopySeconds, [this, ref] {
      if (auto go = ref.lock()) runtime().Destroy(*go);
    });
  }
}

// The animal number is ignored; the height alone places the cloud, at x 0.
void AnimalGenerator::ShowOpponentAnimalChangeNotice(int32_t, float posY) {
  if (isGameEnded) return;
  PlayChangeNotice(detail::kOpponentChangeColor, detail::kOpponentChangeNoticeBackAfter);
  if (auto cloud = cloudParticle.lock()) {
    cloud->transform().SetPosition({0.0f, posY});
    if (auto* ps = cloud->GetComponent<engine::ParticleSystem>()) ps->Play();
    if (auto* audio = cloud->GetComponent<engine::AudioSource>()) audio->Play();
  }
  watchdogs_.OpponentChangedAnimal();
}

}  // namespace zt::match
