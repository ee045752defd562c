/*
 * Puts a runtime together for matches in a fixed order: animal templates, game scene, room
 * service, pump. A failed template load stops it before the rest is registered.
 */
#include "match/match_client.h"

#include "match/animal_controller.h"
#include "match/animals/animal_templates.h"
#include "match/game_scene.h"
#include "match/room_service_pump.h"

namespace zt::match {

bool SetUpMatchRuntime(engine::Runtime& runtime, const RoomServiceFactory& roomService) {
  // Every animal object carries the controller that reports its fall.
  const bool loaded = LoadAndRegisterAnimalTemplates(runtime, [](engine::GameObject& go, const AnimalEntry& entry) {
    // Entries with a negative number get no controller, and an object that already has one does
    // not get a second.
    if (entry.number >= 0 && !go.GetComponent<AnimalController>()) go.AddComponent<AnimalController>();
  });
  if (!loaded) return false;
  RegisterGameScene(runtime);
  // An empty factory or a null result sets no service here, and the set-up still returns true.
  if (roomService)
    if (auto service = roomService(runtime)) runtime.services().Set<platform::RoomService>(std::move(service));
  RoomServicePump::Instance(runtime);
  return true;
}

std::unique_ptr<engine::Runtime> CreateMatchClient(const core::DeviceRuntimeOptions& options,
                                                   const RoomServiceFactory& roomService) {
  auto runtime = core::CreateDeviceRuntime(options);
  if (!runtime || !SetUpMatchRuntime(*runtime, roomService)) return nullptr;
  return runtime;
}

}  // namespace zt::match
