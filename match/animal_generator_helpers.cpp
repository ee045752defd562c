/*
 * Supplies the lookups the rest of AnimalGenerator leans on: services, sibling components, the
 * turn flag, the stage's measures and the hanging animal, plus label texts by language. Services
 * and components are looked up again on each call instead of being cached, and several of the
 * results can be null. The turn flag is kept on PhotonManager, so reading and writing it both pass
 * through photon(). When the stage or that manager is absent, callers get neutral values: 0 for a
 * measure, false for the turn.
 */
#include <cmath>

#include "core/config/qz_mrx_config.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/runtime.h"
#include "engine/ui/label.h"
#include "match/animal_controller.h"
#include "match/animal_generator.h"
#include "match/animal_generator_internal.h"
#include "match/mirrored_objects.h"
#include "match/photon_manager.h"
#include "match/stage/match_stage.h"

namespace zt::match {

namespace detail {

std::string_view OwnTurnText(core::MRXLanguage language) {
  switch (language) {
    case core::MRXLanguage::Japanese: return "あなたの番";
    case core::MRXLanguage::Korean: return "당신 차례";
    case core::MRXLanguage::Deutsch: return "Du bist dran";
    default: return "Your turn";
  }
}

std::string_view OpponentTurnText(core::MRXLanguage language) {
  switch (language) {
    case core::MRXLanguage::Japanese: return "相手の番";
    case core::MRXLanguage::Korean: return "상대 차례";
    case core::MRXLanguage::Deutsch: return "Gegner an der Reihe";
    default: return "Opponent's turn";
  }
}

std::string_view SearchingText(core::MRXLanguage language) {
  return language == core::MRXLanguage::Japanese ? "相手を検索中.." : "Searching...";
}

void SetLabelText(const engine::ObjectRef& ref, std::string_view text) {
  if (auto go = ref.lock())
    if (auto* label = go->GetComponent<engine::Label>()) label->text = std::string(text);
}

void SetObjectActive(const engine::ObjectRef& ref, bool on) {
  if (auto go = ref.lock()) go->SetActive(on);
}

// A missing object yields the origin, so a caller cannot tell it from an object that really stands
// at (0, 0).
engine::Vec2 PositionOf(const engine::ObjectRef& ref) {
  auto go = ref.lock();
  return go ? go->transform().position() : engine::Vec2{};
}

}  // namespace detail

platform::RoomService* AnimalGenerator::room() const { return runtime().services().Get<platform::RoomService>(); }

platform::Stores& AnimalGenerator::stores() const { return core::StoresOf(runtime()); }

PhotonManager* AnimalGenerator::photon() const {
  engine::GameObject* go = runtime().FindIncludingInactive(PhotonManager::kObjectName);
  return go ? go->GetComponent<PhotonManager>() : nullptr;
}

MatchStage* AnimalGenerator::stage() const { return gameObject().GetComponent<MatchStage>(); }

MirroredObjects* AnimalGenerator::mirrored() const { return gameObject().GetComponent<MirroredObjects>(); }

// Without a PhotonManager this client never has the turn, and SetMyTurn drops the value silently.
bool AnimalGenerator::myTurn() const {
  const PhotonManager* p = photon();
  return p && p->myTurn;
}

void AnimalGenerator::SetMyTurn(bool on) {
  if (PhotonManager* p = photon()) p->myTurn = on;
}

float AnimalGenerator::daiWidth() const {
  const MatchStage* s = stage();
  return s ? s->daiWidth : 0.0f;
}

float AnimalGenerator::daiPosX() const {
  const MatchStage* s = stage();
  return s ? s->daiPosX : 0.0f;
}

// The limits lie symmetrically around daiPosX; without a stage both collapse to 0.
float AnimalGenerator::DragMinX() const { return daiPosX() - kDragClampFactor * daiWidth(); }
float AnimalGenerator::DragMaxX() const { return daiPosX() + kDragClampFactor * daiWidth(); }

// The weak reference can still lock while the object is already marked destroyed, so both
// conditions are checked.
engine::GameObject* AnimalGenerator::OwnTopAnimal() const {
  auto go = topAnimalTagObject.lock();
  return go && !go->destroyed() ? go.get() : nullptr;
}

// Prefers this client's own animal and falls back to the tag, which is how the waiting client
// finds the opponent's copy. The still preview carries another tag, so it does not match here.
engine::GameObject* AnimalGenerator::HangingAnimal() const {
  if (engine::GameObject* own = OwnTopAnimal()) return own;
  for (engine::GameObject* go : runtime().FindGameObjectsWithTag(tags::kTopAnimal))
    if (!go->destroyed()) return go;
  return nullptr;
}

bool AnimalGenerator::isAnimalIsStopped() const { return pile_.AtRest(); }

core::MRXLanguage AnimalGenerator::language() const { return core::LocalizeManager::Instance(runtime()).language; }

}  // namespace zt::match
