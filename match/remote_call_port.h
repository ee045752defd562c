// What the table of incoming remote calls needs from the match: one handler per call, by
// its wire name. The match controller implements it; tests and fuzzers can stand in a fake.
#pragma once

#include <cstdint>
#include <string>

#include "platform/room_service.h"

namespace zt::match {

struct AnimalPoseArrays;
struct AnimalMotionArrays;

class RemoteCallPort {
 public:
  virtual ~RemoteCallPort() = default;
  virtual void StartGameAction(const std::string& name, int32_t win, int32_t lose, int32_t rensyo) = 0;
  virtual void ReceiveOpponentGameStartPrepare() = 0;
  virtual void checkTurnLabel(bool turn) = 0;
  virtual void DoCheckCameraPos() = 0;
  virtual void RenewAnimalNameText2(const std::string& templateName, int32_t publishVersion) = 0;
  virtual void ShowOpponentAnimalChangeNotice(int32_t animalNumber_2, float posY) = 0;
  virtual void CreateAnimal2(platform::Vec3 animalPos, platform::Quaternion floorAnimalRotation,
                             int32_t animalSpicyNumber) = 0;
  virtual void ReceiveAnimalPosAndVeloOthers(const AnimalMotionArrays& snapshot) = 0;
  virtual void FixAnimalPositions(const AnimalPoseArrays& fix) = 0;
  virtual void ReceiveOpponentFail() = 0;
  virtual void GoBackgroundOpponent() = 0;
  virtual void ReturnBackgroundOpponent() = 0;
  virtual void EmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) = 0;
  virtual void ShrinkGround2(float groundScaleX, float groundScaleY) = 0;
  virtual void SetIceModeGround(float groundFriction) = 0;
};

}  // namespace zt::match
