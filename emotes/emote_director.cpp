/*
 * Runs the emote menu of a match and plays the emotes of both players. PrepareSlot must first fill
 * a slot with an animal for each side; after that a press on a send button, or a number received
 * from the opponent, pops that animal up, and timed operations launch the burst and fold the
 * animal away. Those operations carry no arguments: they read the slot last recorded for their
 * side, so it has to be set before they are scheduled. Sending also shuts the buttons for a
 * cool-down, which receiving does not.
 */
#include "emotes/emote_director.h"

#include <cmath>
#include <string>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "emotes/emote_image_controller.h"
#include "emotes/emote_show_animation.h"
#include "emotes/emote_templates.h"
#include "engine/audio_source.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace zt::emotes {

namespace keys = core::keys;
using engine::ComponentExtension::DelayMethod;

namespace {

// Slot values count from 1 and the rows of animals_ from 0. A value of 0 would wrap round to a
// huge index, so pass only real slots.
size_t SlotIndex(EmoteSpicy slot) { return static_cast<size_t>(slot) - 1; }
size_t Side(bool me) { return me ? 0 : 1; }

constexpr engine::Vec2 kSendButtonSize{150.0f, 150.0f};
constexpr float kFanRadius = 240.0f;
constexpr float kMenuButtonOpenScale = 0.8f;
constexpr float kMenuButtonOpenSeconds = 0.3f;
constexpr float kMenuButtonCloseSeconds = 0.7f;
// Same order as kEmoteSendButtons: BuildEmoteMenu uses one index for both.
constexpr const char* kSendPictures[] = {"emote_good", "emote_heart", "emote_water", "emote_fire"};

}  // namespace

// Invoke finds an operation by its string, so these names must match those used in ShowAnimal and
// SendButtonPressed letter for letter.
void EmoteDirector::Awake() {
  RegisterOperation("EmoteAnimalBack", [this] { HideAnimal(true); });
  RegisterOperation("EmoteAiteAnimalBack", [this] { HideAnimal(false); });
  RegisterOperation("launchGoodPrefabs", [this] { LaunchBurst(true); });
  RegisterOperation("launchGoodPrefabsAite", [this] { LaunchBurst(false); });
  RegisterOperation("AllButtonEnabled", [this] { SetButtonsPressable(true); });
}

void EmoteDirector::OnDestroy() {
  // The emote animals go with the scene; this only lets go of them.
  for (auto& side : animals_)
    for (auto& ref : side) ref.reset();
}

engine::GameObject* EmoteDirector::Child(std::string_view name) const {
  engine::Transform* t = gameObject().transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

// The reference is weak, and a destroyed object can still be held elsewhere for a while, so both
// the lock and the destroyed flag are tested. Use the returned pointer at once and don't keep it,
// since it does not hold the animal alive.
engine::GameObject* EmoteDirector::EmoteAnimal(bool me, EmoteSpicy slot) const {
  auto go = animals_[Side(me)][SlotIndex(slot)].lock();
  return go && !go->destroyed() ? go.get() : nullptr;
}

int32_t EmoteDirector::AnimalNumber(bool me, EmoteSpicy slot) const {
  switch (slot) {
    case EmoteSpicy::GOOD: return me ? meEmoteAnimalNumber_ : aiteEmoteAnimalNumber_;
    case EmoteSpicy::Heart: return me ? meEmoteAnimalNumber_1 : aiteEmoteAnimalNumber_1;
    case EmoteSpicy::Aseri: return me ? meEmoteAnimalNumber_2 : aiteEmoteAnimalNumber_2;
    case EmoteSpicy::Fire: return me ? meEmoteAnimalNumber_3 : aiteEmoteAnimalNumber_3;
  }
  // Reached only by a value outside the enum, as each slot returns above.
  return 0;
}

// Own animal numbers come from the store, the opponent's from the argument. Both are kept per slot
// because LaunchBurst needs them later to find where the images start. Calling it again for a slot
// replaces both animals.
void EmoteDirector::PrepareSlot(EmoteSpicy slot, int32_t aiteNumber) {
  platform::Stores& stores = core::StoresOf(runtime());
  int32_t mine = 0;
  switch (slot) {
    case EmoteSpicy::GOOD:
      mine = meEmoteAnimalNumber_ = keys::Read(stores, keys::EmoteGoodNumber);
      aiteEmoteAnimalNumber_ = aiteNumber;
      break;
    case EmoteSpicy::Heart:
      mine = meEmoteAnimalNumber_1 = keys::Read(stores, keys::EmoteHeartNumber);
      aiteEmoteAnimalNumber_1 = aiteNumber;
      break;
    case EmoteSpicy::Aseri:
      mine = meEmoteAnimalNumber_2 = keys::Read(stores, keys::EmoteAseriNumber);
      aiteEmoteAnimalNumber_2 = aiteNumber;
      break;
    case EmoteSpicy::Fire:
      mine = meEmoteAnimalNumber_3 = keys::Read(stores, keys::EmoteFireNumber);
      aiteEmoteAnimalNumber_3 = aiteNumber;
      break;
  }
  for (bool me : {true, false}) {
    engine::ObjectRef& ref = animals_[Side(me)][SlotIndex(slot)];
    // The old animal goes first, or preparing a slot twice would leave two in the container. The
    // reference is then cleared so that a failed attempt below leaves the slot empty.
    if (engine::GameObject* old = EmoteAnimal(me, slot)) runtime().Destroy(*old);
    ref.reset();
    engine::GameObject* container = Child(me ? names::kEmoteAnimalObjects : names::kEmoteAnimalObjectsOpponent);
    if (!container) return;
    // A missing template leaves this side's slot empty; the other slots are unaffected.
    const std::string address = ReturnAddressablePath(me ? mine : aiteNumber, me);
    if (!runtime().HasTemplate(address)) {
      runtime().log().Warning("EmoteDirector: no emote template " + address);
      continue;
    }
    // Only a weak reference is kept: the animal belongs to the scene, under its container.
    if (engine::GameObject* go = runtime().Instantiate(address, {}, 0.0f, &container->transform())) ref = go->weak();
  }
}

void EmoteDirector::PlayBubbleSound() {
  if (engine::GameObject* sound = runtime().FindIncludingInactive(names::kBubbleButtonSound))
    if (auto* source = sound->GetComponent<engine::AudioSource>()) source->Play();
}

// One button both opens and closes. It shrinks to 0.8 while the menu is open and grows back to
// full size when pressed again.
void EmoteDirector::EmoteMenuShowButtonPressed() {
  PlayBubbleSound();
  engine::GameObject* menuButton = runtime().FindIncludingInactive(names::kEmoteMenuShowButton);
  if (showingEmoteMenu) {
    CloseEmoteMenu();
    if (menuButton) runtime().tweens().Scale(*menuButton, 1.0f, kMenuButtonCloseSeconds);
    return;
  }
  for (std::string_view name : names::kEmoteSendButtons)
    if (engine::GameObject* b = Child(name))
      if (auto* pop = b->GetComponent<EmoteShowAnimation>()) pop->Restart();
  showingEmoteMenu = true;
  if (menuButton) runtime().tweens().Scale(*menuButton, kMenuButtonOpenScale, kMenuButtonOpenSeconds);
  // The back panel is active only while the menu is open; left on, it would catch taps meant for
  // the match.
  if (engine::GameObject* back = Child(names::kEmoteBackPanel)) back->SetActive(true);
}

// Sending calls this whatever the state, so a closed menu returns early and its folding animation
// is not played a second time.
void EmoteDirector::CloseEmoteMenu() {
  if (!showingEmoteMenu) return;
  for (std::string_view name : names::kEmoteSendButtons)
    if (engine::GameObject* b = Child(name))
      if (auto* pop = b->GetComponent<EmoteShowAnimation>()) pop->PlayBackwards();
  showingEmoteMenu = false;
  if (engine::GameObject* back = Child(names::kEmoteBackPanel)) back->SetActive(false);
}

// Callers record the slot in emoteSpicyMe or emoteSpicyOpponent first, since the two operations
// scheduled here look it up when they fire. An empty slot shows no animal, but both are still
// scheduled.
void EmoteDirector::ShowAnimal(bool me, EmoteSpicy slot) {
  if (engine::GameObject* animal = EmoteAnimal(me, slot))
    if (auto* pop = animal->GetComponent<EmoteShowAnimation>()) pop->Restart();
  Invoke(me ? "EmoteAnimalBack" : "EmoteAiteAnimalBack", kAnimalShownSeconds);
  Invoke(me ? "launchGoodPrefabs" : "launchGoodPrefabsAite", kBurstDelay);
}

void EmoteDirector::HideAnimal(bool me) {
  if (engine::GameObject* animal = EmoteAnimal(me, me ? emoteSpicyMe : emoteSpicyOpponent))
    if (auto* pop = animal->GetComponent<EmoteShowAnimation>()) pop->PlayBackwards();
}

// The slot and burst number are recorded before ShowAnimal schedules anything that reads them. The
// buttons are disabled within this same call, shrink away after kCoolDownStart, and come back in
// size and use after kCoolDown.
void EmoteDirector::SendButtonPressed(EmoteSpicy slot) {
  emoteSpicyMe = slot;
  prefabNumber = static_cast<int32_t>(slot);
  CloseEmoteMenu();
  ShowAnimal(true, slot);
  PlayBubbleSound();
  DelayMethod(*this, kCoolDownStart, [this] { ScaleButtons(0.0f); });
  DelayMethod(*this, kCoolDown, [this] { ScaleButtons(1.0f); });
  Invoke("AllButtonEnabled", kCoolDown);
  // The callback is optional; without one the emote still plays on this side.
  if (sendEmote) sendEmote(static_cast<int32_t>(slot), 0, 0);
  SetButtonsPressable(false);
}

// The animal number in the message is unused: the animal shown is the one PrepareSlot made for
// this slot. The raw emote number is kept to pick the burst template, while SpicyOf turns it into
// the slot.
void EmoteDirector::EmoteOpponentReceived(int emoteNumber, int /*emoteAnimalNumber*/, int /*special*/) {
  prefabAiteNumber = emoteNumber;
  emoteSpicyOpponent = SpicyOf(emoteNumber);
  ShowAnimal(false, emoteSpicyOpponent);
}

// Each entry of kBurst gives one image its distance and delay. All of them start from one point,
// which depends on the animal, the slot and the side.
void EmoteDirector::LaunchBurst(bool me) {
  const EmoteSpicy slot = me ? emoteSpicyMe : emoteSpicyOpponent;
  const int32_t animal = AnimalNumber(me, slot);
  engine::GameObject* container = Child(me ? names::kEmoteAnimalObjects : names::kEmoteAnimalObjectsOpponent);
  if (!container) return;
  const engine::Vec2 start = ReturnEmotePos(animal, static_cast<int32_t>(slot), me);
  const std::string burst = BurstTemplate(me ? prefabNumber : prefabAiteNumber, me);
  for (const auto& [distance, delay] : kBurst) {
    engine::GameObject* image = runtime().Instantiate(burst, {}, 0.0f, &container->transform());
    // Every image uses the same template, so if one can't be made the rest are not tried.
    if (!image) return;
    image->transform().SetLocalPosition(start);
    // Each new image is drawn behind the ones already flying.
    image->transform().SetAsFirstSibling();
    if (auto* mover = image->GetComponent<EmoteImageController>()) {
      mover->actionDelay = delay;
      mover->MoveImage(distance, me);
    }
  }
}

// Changes only whether the buttons react, not their size; ScaleButtons handles that. The menu
// button is searched for in the whole scene, the send buttons below this object.
void EmoteDirector::SetButtonsPressable(bool pressable) {
  if (engine::GameObject* menuButton = runtime().FindIncludingInactive(names::kEmoteMenuShowButton))
    if (auto* b = menuButton->GetComponent<engine::Button>()) b->interactable = pressable;
  for (std::string_view name : names::kEmoteSendButtons)
    if (engine::GameObject* go = Child(name))
      if (auto* b = go->GetComponent<engine::Button>()) b->interactable = pressable;
}

// The exact comparison with 0 holds because the callers pass the literals 0 and 1.
void EmoteDirector::ScaleButtons(float to) {
  engine::TweenManager& tweens = runtime().tweens();
  if (engine::GameObject* menuButton = runtime().FindIncludingInactive(names::kEmoteMenuShowButton))
    tweens.Scale(*menuButton, to, kButtonScaleSeconds);
  // Closed send buttons stay folded away; they only come back with the menu.
  if (to == 0.0f)
    for (std::string_view name : names::kEmoteSendButtons)
      if (engine::GameObject* go = Child(name)) tweens.Scale(*go, 0.0f, kButtonScaleSeconds);
}

// Templates are registered first because PrepareSlot looks them up by address. No animals are made
// here, so the caller still has to prepare each slot.
EmoteDirector& BuildEmoteMenu(engine::Runtime& rt, engine::GameObject& canvas, engine::Vec2 menuButtonAt) {
  RegisterEmoteTemplates(rt);
  engine::GameObject& menu = rt.CreateObject(std::string(names::kEmoteMenuObjects), &canvas.transform());
  auto* director = menu.AddComponent<EmoteDirector>();

  // Behind the open menu: a tap anywhere else closes it.
  engine::GameObject& back = rt.CreateObject(std::string(names::kEmoteBackPanel), &menu.transform());
  // Made before the send buttons, since earlier siblings are drawn behind later ones. It covers
  // the whole screen and is all but transparent.
  back.transform().SetPosition(engine::Vec2::Scale(rt.screenSize(), {0.5f, 0.5f}));
  auto* backImage = back.AddComponent<engine::Image>();
  backImage->size = rt.screenSize();
  backImage->color = {0.0f, 0.0f, 0.0f, 0.01f};
  // The raw director pointer is sound here because the panel is a child of the director's own
  // object.
  back.AddComponent<engine::Button>()->onClick.AddListener([director] { director->CloseEmoteMenu(); });
  back.SetActive(false);

  // The four send buttons fan out above the menu button, GOOD at the top.
  for (size_t i = 0; i < names::kEmoteSendButtons.size(); ++i) {
    engine::GameObject& b = rt.CreateObject(std::string(names::kEmoteSendButtons[i]), &menu.transform());
    // A quarter circle in three steps: 90, 60, 30 and 0 degrees. With a radius of 240 the offsets
    // are about (0, 240), (120, 208), (208, 120) and (240, 0). The 3 is the number of buttons less
    // one, so it changes if a button is added.
    const float angle = 3.14159265f * 0.5f * (1.0f - static_cast<float>(i) / 3.0f);
    b.transform().SetPosition(menuButtonAt + engine::Vec2{kFanRadius * std::cos(angle), kFanRadius * std::sin(angle)});
    auto* image = b.AddComponent<engine::Image>();
    image->sprite = kSendPictures[i];
    image->size = kSendButtonSize;
    b.AddComponent<EmoteShowAnimation>();
    auto* button = b.AddComponent<engine::Button>();
    switch (i) {
      case 0: button->onClick.AddListener([director] { director->EmoteSendButton1Pressed(); }); break;
      case 1: button->onClick.AddListener([director] { director->EmoteSendButton2Pressed(); }); break;
      case 2: button->onClick.AddListener([director] { director->EmoteSendButton3Pressed(); }); break;
      default: button->onClick.AddListener([director] { director->EmoteSendButton4Pressed(); }); break;
    }
  }

  // PrepareSlot and LaunchBurst look for these two names. Both containers sit at the screen's
  // centre, so the local positions of animals and burst images count from there.
  for (std::string_view side : {names::kEmoteAnimalObjects, names::kEmoteAnimalObjectsOpponent}) {
    engine::GameObject& container = rt.CreateObject(std::string(side), &menu.transform());
    container.transform().SetPosition(engine::Vec2::Scale(rt.screenSize(), {0.5f, 0.5f}));
  }

  // The menu button must already be in the scene; without it the menu is built but has nothing to
  // open it.
  if (engine::GameObject* menuButton = rt.FindIncludingInactive(names::kEmoteMenuShowButton)) {
    // The button belongs to the menu, so it leaves the screen with it at the end of a match.
    menuButton->transform().SetParent(&menu.transform(), true);
    if (auto* b = menuButton->GetComponent<engine::Button>())
      b->onClick.AddListener([director] { director->EmoteMenuShowButtonPressed(); });
  }
  return *director;
}

}  // namespace zt::emotes
