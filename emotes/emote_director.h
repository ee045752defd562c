// The emote menu of the game scene (on "EmoteMenuObjects"): the menu button and its four
// send buttons with their 3.9 s cool-down, the eight emote animals (four slots for each
// player, from each player's chosen animals) and the bursts of four images that fly up from
// the animal that was sent or received. Sending goes out through `sendEmote`, which the
// match sets; the match's emote switch decides whether it leaves this device.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "emotes/emote_tables.h"
#include "emotes/opponent_emote_receiver.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::engine {
class Runtime;
}

namespace zt::emotes {

namespace names {
inline constexpr std::string_view kEmoteMenuObjects = "EmoteMenuObjects";
inline constexpr std::string_view kEmoteMenuShowButton = "EmoteMenuButton";
inline constexpr std::string_view kEmoteBackPanel = "EmoteBackPanel";
inline constexpr std::string_view kEmoteAnimalObjects = "EmoteAnimalObjects";
inline constexpr std::string_view kEmoteAnimalObjectsOpponent = "EmoteAnimalObjectsOpponent";
inline constexpr std::string_view kBubbleButtonSound = "BubbleButtonSound";
inline constexpr std::array<std::string_view, 4> kEmoteSendButtons = {"EmoteSendButton1", "EmoteSendButton2",
                                                                      "EmoteSendButton3", "EmoteSendButton4"};
}  // namespace names

class EmoteDirector final : public engine::Component, public OpponentEmoteReceiver {
 public:
  static constexpr float kAnimalShownSeconds = 1.2f;
  static constexpr float kBurstDelay = 0.4f;
  static constexpr float kCoolDownStart = 0.1f;
  static constexpr float kCoolDown = 3.9f;
  static constexpr float kButtonScaleSeconds = 0.2f;
  // Each burst image's travel and delay, in the order they are made.
  static constexpr std::array<std::pair<float, float>, 4> kBurst = {{{110, 0.07f}, {15, 0.14f}, {240, 0.21f}, {160, 0.28f}}};

  // Sends (emoteNumber, emoteAnimalNumber, special) to the other player; set by the match.
  std::function<void(int32_t, int32_t, int32_t)> sendEmote;

  bool showingEmoteMenu = false;
  EmoteSpicy emoteSpicyMe = EmoteSpicy::GOOD, emoteSpicyOpponent = EmoteSpicy::GOOD;
  int32_t prefabNumber = 1, prefabAiteNumber = 1;
  int32_t meEmoteAnimalNumber_ = 0, meEmoteAnimalNumber_1 = 0, meEmoteAnimalNumber_2 = 0, meEmoteAnimalNumber_3 = 0;
  int32_t aiteEmoteAnimalNumber_ = 0, aiteEmoteAnimalNumber_1 = 0, aiteEmoteAnimalNumber_2 = 0,
          aiteEmoteAnimalNumber_3 = 0;

  void Awake() override;
  void OnDestroy() override;

  // Prepare the GOOD, Heart, Aseri and Fire slot of both sides; the argument is the
  // opponent's animal for that slot, this player's comes from the store.
  void SetAnimalEmotePrefab(int32_t aiteEmoteAnimalNumber) { PrepareSlot(EmoteSpicy::GOOD, aiteEmoteAnimalNumber); }
  void SetAnimalEmotePrefab1(int32_t aiteEmoteAnimalNumber) { PrepareSlot(EmoteSpicy::Heart, aiteEmoteAnimalNumber); }
  void SetAnimalEmotePrefab2(int32_t aiteEmoteAnimalNumber) { PrepareSlot(EmoteSpicy::Aseri, aiteEmoteAnimalNumber); }
  void SetAnimalEmotePrefab3(int32_t aiteEmoteAnimalNumber) { PrepareSlot(EmoteSpicy::Fire, aiteEmoteAnimalNumber); }

  void EmoteMenuShowButtonPressed();
  void CloseEmoteMenu();
  void EmoteSendButton1Pressed() { SendButtonPressed(EmoteSpicy::GOOD); }
  void EmoteSendButton2Pressed() { SendButtonPressed(EmoteSpicy::Heart); }
  void EmoteSendButton3Pressed() { SendButtonPressed(EmoteSpicy::Aseri); }
  void EmoteSendButton4Pressed() { SendButtonPressed(EmoteSpicy::Fire); }

  void EmoteOpponentReceived(int emoteNumber, int emoteAnimalNumber, int special) override;

  // The emote animal of a side and slot; null before its slot is prepared or when its
  // template could not be found.
  engine::GameObject* EmoteAnimal(bool me, EmoteSpicy slot) const;
  // The animal number a side shows for a slot.
  int32_t AnimalNumber(bool me, EmoteSpicy slot) const;

 private:
  void PrepareSlot(EmoteSpicy slot, int32_t aiteNumber);
  void SendButtonPressed(EmoteSpicy slot);
  void ShowAnimal(bool me, EmoteSpicy slot);
  void HideAnimal(bool me);
  void LaunchBurst(bool me);
  void SetButtonsPressable(bool pressable);
  void ScaleButtons(float to);
  void PlayBubbleSound();
  engine::GameObject* Child(std::string_view name) const;

  // [side][slot - 1]: 0 this player, 1 the opponent.
  std::array<std::array<engine::ObjectRef, 4>, 2> animals_;
};

// Builds the emote menu under the game scene's canvas: its send buttons, the panel behind
// the open menu, the two sides' emote-animal containers, and the emote templates; binds the
// scene's menu button ("EmoteMenuButton") when it exists.
EmoteDirector& BuildEmoteMenu(engine::Runtime& runtime, engine::GameObject& canvas, engine::Vec2 menuButtonAt);

}  // namespace zt::emotes
