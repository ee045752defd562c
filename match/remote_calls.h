// The match's remote calls: their names, the typed decoding of their arguments, and the
// dispatch of a received call to the match controller. A call with an unknown name, the
// wrong number of arguments, a wrong type or an impossible value is logged and ignored.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/math.h"
#include "match/animals/animal_catalogue.h"
#include "platform/room_service.h"

namespace zt::match {

class AnimalGenerator;

namespace rpc {
inline constexpr std::string_view kStartGameAction = "StartGameAction";
inline constexpr std::string_view kReceiveOpponentGameStartPrepare = "ReceiveOpponentGameStartPrepare";
inline constexpr std::string_view kCheckTurnLabel = "checkTurnLabel";
inline constexpr std::string_view kDoCheckCameraPos = "DoCheckCameraPos";
inline constexpr std::string_view kRenewAnimalNameText2 = "RenewAnimalNameText2";
inline constexpr std::string_view kShowOpponentAnimalChangeNotice = "ShowOpponentAnimalChangeNotice";
inline constexpr std::string_view kCreateAnimal2 = "CreateAnimal2";
inline constexpr std::string_view kReceiveAnimalPosAndVeloOthers = "ReceiveAnimalPosAndVeloOthers";
inline constexpr std::string_view kFixAnimalPositions = "FixAnimalPositions";
inline constexpr std::string_view kReceiveOpponentFail = "ReceiveOpponentFail";
inline constexpr std::string_view kGoBackgroundOpponent = "GoBackgroundOpponent";
inline constexpr std::string_view kReturnBackgroundOpponent = "ReturnBackgroundOpponent";
inline constexpr std::string_view kEmoteSendButtonAction = "EmoteSendButtonAction";
inline constexpr std::string_view kShrinkGround2 = "ShrinkGround2";
inline constexpr std::string_view kSetIceModeGround = "SetIceModeGround";
}  // namespace rpc

// The pose arrays of a motion snapshot or a fix, one element per placed animal.
struct AnimalPoseArrays {
  std::vector<int32_t> animalNum;  // placement indices 0, 1, 2, ...; the receiver does not read them
  std::vector<float> posX;
  std::vector<float> posY;
  std::vector<float> rotationZ;  // degrees
};

struct AnimalMotionArrays : AnimalPoseArrays {
  std::vector<engine::Vec2> velocity;
  std::vector<float> angularVelocity;  // degrees per second
};

struct CreateAnimal2Args {
  platform::Vec3 animalPos;
  platform::Quaternion floorAnimalRotation;
  int32_t animalSpicyNumber = 0;
};

// Typed decoding, exposed for the tests; each returns nothing (and logs why) for bad input.
std::optional<CreateAnimal2Args> DecodeCreateAnimal2(const platform::RpcArgs& args, engine::Log& log);
std::optional<AnimalMotionArrays> DecodeMotionSnapshot(const platform::RpcArgs& args, engine::Log& log);
std::optional<AnimalPoseArrays> DecodeFix(const platform::RpcArgs& args, engine::Log& log);

// Encoding of the same calls, in argument order.
platform::RpcArgs EncodeCreateAnimal2(const CreateAnimal2Args& args);
platform::RpcArgs EncodeMotionSnapshot(const AnimalMotionArrays& arrays);
platform::RpcArgs EncodeFix(const AnimalPoseArrays& arrays);

// A rotation about z only, in degrees, as the quaternion the drop message carries, and back
// (the result is in [0, 360)).
platform::Quaternion QuaternionFromZ(float degrees);
float ZFromQuaternion(const platform::Quaternion& q);

// Runs the handler of `method` on the match controller; false when the call was refused.
bool DispatchRemoteCall(AnimalGenerator& generator, std::string_view method, const platform::RpcArgs& args,
                        engine::Log& log);

}  // namespace zt::match
