// The match's remote calls: their names, the typed decoding of their arguments, and the
// dispatch of a received call to the match's port, and who may send which call. A call with
// an unknown name, the wrong number of arguments, a wrong type or an impossible value is
// logged and ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/math.h"
#include "match/animals/animal_catalogue.h"
#include "match/remote_call_port.h"
#include "platform/room_service.h"

namespace zt::match {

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

// Runs the handler of `method` on the port; false when the call was refused.
bool DispatchRemoteCall(RemoteCallPort& port, std::string_view method, const platform::RpcArgs& args,
                        engine::Log& log);

// What the receiver knows about a received call's sender and its own turn.
struct ReceivedCallFacts {
  int32_t senderActor = 0;
  bool senderIsOtherPlayer = false;  // in this room and not this client
  bool senderIsMaster = false;
  bool myTurn = false;
  bool placingDrop = false;  // a drop is still being placed here
};

// Why a received call must be refused, or nothing when it may run. Only the other player of
// the room sends calls; only the master starts the match and sets the ground; the drop
// comes from the side whose turn it is, once per turn.
std::optional<std::string> WhyRefused(std::string_view method, const ReceivedCallFacts& facts);

}  // namespace zt::match
