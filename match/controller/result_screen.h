// What the result screen plays at the end of a match: the result panel's slide-in and its
// endless float, the win or loss sound, the in-game review request, the second back button,
// the win or loss effects by day or night, and the result's and the heart panel's entrance.
// Each finds its scene objects by name; a missing one is left out with a debug line.
#pragma once

namespace zt::engine {
class Runtime;
}

namespace zt::match::result_screen {

// The panel drops in from above the screen, then floats down by kFloat and back, endlessly.
inline constexpr float kSlideInSeconds = 0.5f;
inline constexpr float kFloat = 30.0f;
inline constexpr float kFloatSeconds = 2.5f;
// The moon or the sun shrinks away while it turns once.
inline constexpr float kShrinkTurnSeconds = 0.8f;
inline constexpr float kEntranceSeconds = 0.4f;

void SlideInResultPanel(engine::Runtime& rt);
void PlayResultSound(engine::Runtime& rt, bool win);
void ShowInGameReview(engine::Runtime& rt);
void ShowSecondBackButton(engine::Runtime& rt);
// A win: its particles (night or day) and the losing backdrop hidden.
void PlayWinEffects(engine::Runtime& rt, bool night);
// A loss: "Lose" in white, the moon (with its back and the stars hidden) or the sun shrinks
// and turns, the sky's losing colour by day, and the loss particles.
void PlayLoseEffects(engine::Runtime& rt, bool night);
void AnimateResultAndHearts(engine::Runtime& rt);

}  // namespace zt::match::result_screen
