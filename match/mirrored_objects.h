// The hanging animal as the room service mirrors it: this client's own one is created here
// locally and announced, and its pose is sent while the player drags or turns it; the other
// client's one appears, moves and disappears here from the room service's events, as a copy
// made from the same template with the tag "TopAnimal".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "platform/room_service.h"

namespace zt::match {

class MirroredObjects final : public engine::Component, private platform::RoomServiceListener {
 public:
  // Makes the local object of a template in its hanging state (the match controller's
  // animal factory); nullptr for an unknown template.
  using Factory = std::function<engine::GameObject*(std::string_view templateName, engine::Vec2 position, float rotation)>;
  void SetFactory(Factory factory) { factory_ = std::move(factory); }

  void Awake() override;
  void OnDestroy() override;
  // Sends the pose of every own object that moved or turned this frame.
  void LateUpdate() override;

  // Creates the object here and on the other client; nullptr when the service refused it
  // (nothing is left behind then).
  engine::GameObject* InstantiateOwn(std::string_view templateName, engine::Vec2 position, float z, float rotation);
  // Removes an own object on both clients.
  void DestroyOwn(engine::GameObject& object);
  // The other client's copies, for checks.
  size_t remoteCount() const { return remote_.size(); }
  size_t ownCount() const { return own_.size(); }

 private:
  struct Own {
    engine::ObjectRef object;
    engine::Vec2 sentPosition;
    float sentRotation = 0.0f;
  };

  void OnMirroredCreated(const platform::MirroredObject& object) override;
  void OnMirroredMoved(platform::MirroredId id, engine::Vec2 position, float rotation) override;
  void OnMirroredDestroyed(platform::MirroredId id) override;
  void OnLeftRoom() override;
  void OnDisconnected(platform::DisconnectCause) override;
  void ForgetRemote();
  platform::RoomService* room() const;

  Factory factory_;
  bool listening_ = false;
  std::map<platform::MirroredId, Own> own_;
  std::map<platform::MirroredId, engine::ObjectRef> remote_;
};

}  // namespace zt::match
