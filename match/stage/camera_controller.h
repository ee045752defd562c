// The match camera on "Main Camera": its zoom by device (or the player's stored zoom), the
// rise that keeps the tower top below the interface marker, the move back at the end and
// the losing sky colour. The tower-height probe belongs to the match controller and is
// handed in, as is whether any animal has been placed yet.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/tween/tween.h"

namespace zt::match {

class CameraController final : public engine::Component {
 public:
  engine::ObjectRef animalGenerator;     // "AnimalGenerator"
  engine::ObjectRef maxEmergePosObject;  // "MaxEmergePosObject", or the "_tablet" one on tablets

  // What the rise needs from the match controller: its tower-height probe
  // (`publishPositionyUsingRay`) and whether at least one animal has been placed.
  struct TowerSource {
    std::function<float()> towerHeight;
    std::function<bool()> anyAnimalPlaced;
  };
  void SetTowerSource(TowerSource source) { tower_ = std::move(source); }

  void Awake() override;
  // Zoom: the device rule, then the stored "OrthographicSize" when present.
  void Start() override;

  // Raises the camera (0.4 s, relative) when the tower top would pass the marker; never
  // lowers it, and does nothing before the first placement.
  void CheckCameraPos();
  void CheckCameraPos(bool anyAnimalPlaced, const std::function<float()>& towerHeightProbe);
  // Game over: back to y = 0.5 in 2 s unless the camera never moved.
  void CameraEndMove();
  // Game over by day, on a loss: the sky fades to the losing colour in 1.5 s.
  void ChangeToLoseColor();

 private:
  TowerSource tower_;
  engine::Tween rising_;
  float riseTargetY_ = 0.0f;
};

}  // namespace zt::match
