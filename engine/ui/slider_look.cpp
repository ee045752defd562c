/*
 * Update turns the pointer into a slider value and LateUpdate reads the slider's value back to
 * place the fill and handle. They follow the value the slider kept, not the pointer, so a refused
 * or rounded drag never shows.
 */
#include "engine/ui/slider_look.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace zt::engine {

void SliderLook::Update() {
  auto* slider = gameObject().GetComponent<Slider>();
  auto* track = gameObject().GetComponent<Image>();
  if (!slider || !track) return;
  const Input& input = runtime().input();
  Vec2 pointer = input.mousePosition();
  bool held = input.GetMouseButton(0), began = input.GetMouseButtonDown(0);
  if (input.touchCount() > 0) {
    const Touch& touch = input.touches().front();
    pointer = touch.position;
    held = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
    began = touch.phase == TouchPhase::Began;
  }
  // A press that begins off the track cannot become a drag by sliding onto it, but a drag once
  // begun may leave the track.
  if (began && track->ContainsScreenPoint(pointer)) dragging_ = true;
  if (!held) dragging_ = false;
  const auto rect = track->screenRect();
  if (!dragging_ || !rect || rect->size.x <= 0.0f) return;
  // A 200-wide track centred at 300 with the pointer at 250 gives 0.25.
  const float along = (pointer.x - (rect->center.x - rect->size.x * 0.5f)) / rect->size.x;
  slider->SetValueFromUser(slider->minValue() + std::clamp(along, 0.0f, 1.0f) * (slider->maxValue() - slider->minValue()));
}

void SliderLook::LateUpdate() {
  auto* slider = gameObject().GetComponent<Slider>();
  if (!slider || !fill || !handle) return;
  const float along = slider->normalizedValue();
  fill->size.x = width * along;
  // Moving the centre keeps the left edge fixed.
  fill->gameObject().transform().SetLocalPosition({-width * 0.5f + fill->size.x * 0.5f, 0});
  handle->gameObject().transform().SetLocalPosition({-width * 0.5f + width * along, 0});
}

}  // namespace zt::engine
