/*
 * Registers the builders that fill in emote objects, keyed by the strings from
 * ReturnAddressablePath and BurstTemplate. Two sides of 21 animals and of four burst kinds make 50
 * templates. A builder only adds and sets up components; the burst starts moving when MoveImage is
 * called on its controller.
 */
#include "emotes/emote_templates.h"

#include "emotes/emote_image_controller.h"
#include "emotes/emote_show_animation.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"

namespace zt::emotes {

namespace {

constexpr engine::Vec2 kAnimalSize{300.0f, 300.0f};
constexpr engine::Vec2 kBurstSize{110.0f, 110.0f};

std::string_view BurstKind(int32_t prefabNumber) {
  switch (SpicyOf(prefabNumber)) {
    case EmoteSpicy::Heart: return "heart";
    case EmoteSpicy::Aseri: return "water";
    case EmoteSpicy::Fire: return "fire";
    case EmoteSpicy::GOOD: break;
  }
  return "good";
}

}  // namespace

std::string BurstTemplate(int32_t prefabNumber, bool me) {
  return "Emote_" + std::string(BurstKind(prefabNumber)) + (me ? "_image" : "_image_aite");
}

void RegisterEmoteTemplates(engine::Runtime& runtime) {
  // The first path registered below stands for the whole set, so a repeated call ends here.
  if (runtime.HasTemplate(ReturnAddressablePath(0, true))) return;
  for (int32_t n = 0; n < kEmoteAnimalCount; ++n) {
    for (bool me : {true, false}) {
      // The numbers are captured by value because the builder can run after these loop variables
      // are gone.
      runtime.RegisterTemplate(ReturnAddressablePath(n, me), [n, me](engine::GameObject& go) {
        go.transform().SetLocalPosition({me ? kEmoteAnimalPlace.x : -kEmoteAnimalPlace.x, kEmoteAnimalPlace.y});
        auto* image = go.AddComponent<engine::Image>();
        image->sprite = "icon" + std::to_string(n);
        image->size = kAnimalSize;
        image->raycastTarget = false;
        go.AddComponent<EmoteShowAnimation>();
      });
    }
  }
  for (int32_t kind = 1; kind <= 4; ++kind) {
    for (bool me : {true, false}) {
      // Both sides are built alike, so the side only changes the template's name; MoveImage does
      // the mirroring.
      runtime.RegisterTemplate(BurstTemplate(kind, me), [kind](engine::GameObject& go) {
        auto* image = go.AddComponent<engine::Image>();
        image->sprite = "emote_" + std::string(BurstKind(kind));
        image->size = kBurstSize;
        image->raycastTarget = false;
        go.AddComponent<engine::AudioSource>()->clip = "emote_" + std::string(BurstKind(kind));
        go.AddComponent<EmoteImageController>();
      });
    }
  }
}

}  // namespace zt::emotes
