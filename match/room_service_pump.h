// Delivers the room service's events once a frame: a persistent component that polls the
// runtime's room service before the scene's own updates, so callbacks and remote calls run
// on the main thread at the start of each frame.
#pragma once

#include <string_view>

#include "engine/singleton.h"

namespace zt::match {

class RoomServicePump final : public engine::SingletonComponent<RoomServicePump> {
 public:
  static constexpr std::string_view kInstanceObjectName = "RoomServicePump";
  void Update() override;
};

}  // namespace zt::match
