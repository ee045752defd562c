/*
 * Mirrors objects between two clients through two maps keyed by the room service's identifier.
 * own_ holds objects created here, whose poses LateUpdate sends; remote_ holds the copies made and
 * moved by the listener events. Both maps keep weak references, so an entry can outlast its
 * object. The factory must be set before an object is created on either path, or the request is
 * dropped.
 */
#include "match/mirrored_objects.h"

#include <cmath>

#include "engine/runtime.h"
#include "match/match_tags.h"

namespace zt::match {

namespace {
// Poses closer than this to the last one sent are not worth a message.
constexpr float kPositionEpsilon = 1e-4f;
constexpr float kRotationEpsilon = 1e-3f;
}  // namespace

platform::RoomService* MirroredObjects::room() const { return runtime().services().Get<platform::RoomService>(); }

void MirroredObjects::Awake() {
  if (platform::RoomService* r = room()) {
    r->AddListener(this);
    listening_ = true;
  }
}

void MirroredObjects::OnDestroy() {
  // The flag limits the removal to a listener that Awake really added.
  if (listening_)
    if (platform::RoomService* r = room()) r->RemoveListener(this);
  listening_ = false;
}

engine::GameObject* MirroredObjects::InstantiateOwn(std::string_view templateName, engine::Vec2 position, float z,
                                                    float rotation) {
  platform::RoomService* r = room();
  if (!r || !factory_) return nullptr;
  // The service is asked first because its identifier is the key in own_; 0 means refusal.
  const platform::MirroredId id = r->InstantiateMirrored(templateName, position, z, rotation);
  if (id == 0) {
    runtime().log().Warning("mirrored: the room service refused " + std::string(templateName));
    return nullptr;
  }
  engine::GameObject* go = factory_(templateName, position, rotation);
  if (!go) {
    // The announcement is taken back, or the other client would keep an object that has no
    // counterpart here.
    r->DestroyMirrored(id);
    return nullptr;
  }
  go->SetTag(std::string(tags::kTopAnimal));
  // The starting pose counts as sent already, so LateUpdate stays quiet until the object moves.
  own_[id] = Own{go->weak(), position, rotation};
  return go;
}

void MirroredObjects::DestroyOwn(engine::GameObject& object) {
  // An expired reference locks to null and never matches. Erasing the entry here keeps LateUpdate
  // from announcing the removal a second time. An object that is no longer in the map, as after
  // ForgetRemote, is still destroyed locally.
  for (auto it = own_.begin(); it != own_.end(); ++it) {
    if (it->second.object.lock().get() != &object) continue;
    if (platform::RoomService* r = room()) r->DestroyMirrored(it->first);
    own_.erase(it);
    break;
  }
  runtime().Destroy(object);
}

void MirroredObjects::LateUpdate() {
  platform::RoomService* r = room();
  for (auto it = own_.begin(); it != own_.end();) {
    auto go = it->second.object.lock();
    if (!go || go->destroyed()) {
      // Destroyed without DestroyOwn (a scene change): the other copy goes too.
      if (r) r->DestroyMirrored(it->first);
      it = own_.erase(it);
      continue;
    }
    const engine::Vec2 p = go->transform().position();
    const float rot = go->transform().rotation();
    Own& own = it->second;
    // The comparison is with the last pose sent, not the last frame, so slow drift adds up: steps
    // of 0.00004 in x are sent on the third frame, at 0.00012.
    if (std::abs(p.x - own.sentPosition.x) > kPositionEpsilon || std::abs(p.y - own.sentPosition.y) > kPositionEpsilon ||
        std::abs(rot - own.sentRotation) > kRotationEpsilon) {
      // The stored pose changes only when the service accepts the update, so a refused one is
      // tried again next frame.
      if (r && r->UpdateMirrored(it->first, p, rot)) {
        own.sentPosition = p;
        own.sentRotation = rot;
      }
    }
    ++it;
  }
}

void MirroredObjects::OnMirroredCreated(const platform::MirroredObject& object) {
  if (!factory_) return;
  // A repeated event would overwrite the reference and leave the first copy in the scene with
  // nothing to remove it.
  if (remote_.contains(object.id)) return;
  engine::GameObject* go = factory_(object.templateName, object.position, object.rotation);
  if (!go) {
    runtime().log().Warning("mirrored: no template " + object.templateName + " for the other client's object");
    return;
  }
  go->SetTag(std::string(tags::kTopAnimal));
  remote_[object.id] = go->weak();
}

void MirroredObjects::OnMirroredMoved(platform::MirroredId id, engine::Vec2 position, float rotation) {
  auto it = remote_.find(id);
  if (it == remote_.end()) return;
  if (auto go = it->second.lock()) {
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
  }
}

void MirroredObjects::OnMirroredDestroyed(platform::MirroredId id) {
  auto it = remote_.find(id);
  if (it == remote_.end()) return;
  if (auto go = it->second.lock()) runtime().Destroy(*go);
  remote_.erase(it);
}

// Runs on leaving a room and on disconnecting; if both happen, the second call finds empty maps
// and does nothing.
void MirroredObjects::ForgetRemote() {
  for (auto& [id, ref] : remote_)
    if (auto go = ref.lock()) runtime().Destroy(*go);
  remote_.clear();
  // Own objects stay: their owner destroys them; the service forgot them with the room.
  own_.clear();
}

void MirroredObjects::OnLeftRoom() { ForgetRemote(); }
void MirroredObjects::OnDisconnected(platform::DisconnectCause) { ForgetRemote(); }

}  // namespace zt::match
