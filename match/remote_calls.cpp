/*
 * Checks received remote calls and turns them into typed calls on the match's port.
 * DispatchRemoteCall finds the method in a table, and its handler decodes the arguments, checks
 * their values and only then calls the port, so a refused call never reaches the match. The Encode
 * functions build the same argument lists for sending, and their order must stay in step with the
 * Decode functions. WhyRefused is a separate check of who may send a call and when; dispatch does
 * not consult it.
 */
#include "match/remote_calls.h"

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>


namespace zt::match {

namespace {

using platform::RpcArgs;
using platform::RpcValue;

// Names a type for the log. The last branch takes whatever is left, so a new argument type needs
// its own branch or it is reported as a quaternion.
template <class T>
constexpr const char* TypeName() {
  if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_same_v<T, int32_t>) return "int32";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (std::is_same_v<T, std::vector<int32_t>>) return "int32 array";
  else if constexpr (std::is_same_v<T, std::vector<float>>) return "float array";
  else if constexpr (std::is_same_v<T, std::vector<engine::Vec2>>) return "2D vector array";
  else if constexpr (std::is_same_v<T, platform::Vec3>) return "3D vector";
  else return "quaternion";
}

// Only logs; the caller must still return its own failure value.
void Reject(engine::Log& log, std::string_view method, const std::string& why) {
  log.Warning("remote call " + std::string(method) + " ignored: " + why);
}

// The arguments as the types the call declares, in order; nothing when the shape differs.
template <class... Ts>
std::optional<std::tuple<Ts...>> Take(const RpcArgs& args, std::string_view method, engine::Log& log) {
  // The count is checked first because the lookups below index args by position.
  if (args.size() != sizeof...(Ts)) {
    Reject(log, method, "expected " + std::to_string(sizeof...(Ts)) + " arguments, got " + std::to_string(args.size()));
    return std::nullopt;
  }
  bool ok = true;
  std::tuple<Ts...> out;
  // Visits each declared type with its index. Once ok is false the remaining arguments are
  // skipped, so a call with several wrong types logs just the first.
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((ok = ok && [&] {
        using T = std::tuple_element_t<I, std::tuple<Ts...>>;
        // The stored type must match exactly and nothing is converted: an int32 sent where a float
        // is declared is refused.
        const T* v = std::get_if<T>(&args[I]);
        if (!v) {
          Reject(log, method, "argument " + std::to_string(I) + " is not a " + TypeName<T>());
          return false;
        }
        std::get<I>(out) = *v;
        return true;
      }()),
     ...);
  }(std::index_sequence_for<Ts...>{});
  if (!ok) return std::nullopt;
  return out;
}

bool Finite(float v) { return std::isfinite(v); }
// An empty array passes, so a snapshot with no animals is valid.
bool AllFinite(const std::vector<float>& v) {
  for (float f : v)
    if (!Finite(f)) return false;
  return true;
}
bool AllFinite(const std::vector<engine::Vec2>& v) {
  for (auto p : v)
    if (!Finite(p.x) || !Finite(p.y)) return false;
  return true;
}

// A pose array set is usable when every array has one element per placed animal and
// every value is a real number.
bool CheckPoses(const AnimalPoseArrays& a, std::string_view method, engine::Log& log) {
  // The length of posX is the measure for the others: three x values with two rotations are
  // refused. The contents of animalNum are not checked, only its length.
  const size_t n = a.posX.size();
  if (a.animalNum.size() != n || a.posY.size() != n || a.rotationZ.size() != n) {
    Reject(log, method, "arrays differ in length");
    return false;
  }
  if (!AllFinite(a.posX) || !AllFinite(a.posY) || !AllFinite(a.rotationZ)) {
    Reject(log, method, "a position or rotation is not a finite number");
    return false;
  }
  return true;
}

// A shrink never grows the ground, nor thins it below a box the physics engine can hold
// (it aborts on a polygon of almost no area); a friction is one a material can have.
constexpr float kMinGroundScale = 0.05f;
constexpr float kMaxGroundFriction = 2.0f;
// Both ends are allowed. NaN fails both comparisons and infinity lies outside the limits, so
// callers need no separate finite check.
bool Within(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Lets one fold run over mixed arguments: anything but a float counts as finite.
template <class T>
bool FiniteIfFloat(const T& v) {
  if constexpr (std::is_same_v<T, float>) return Finite(v);
  else return true;
}

using Handler = std::function<bool(RemoteCallPort&, const RpcArgs&, std::string_view, engine::Log&)>;

// Handlers for calls whose arguments are plain scalars.
template <class... Ts, class F>
Handler Plain(F f) {
  // The returned handler decodes first and calls f only with a complete set of arguments. It
  // checks floats for being finite but knows no ranges, so a call whose values have limits needs a
  // handler of its own, as the ground calls have.
  return [f](RemoteCallPort& g, const RpcArgs& args, std::string_view method, engine::Log& log) {
    auto t = Take<Ts...>(args, method, log);
    if (!t) return false;
    // Decided at compile time. For a call without arguments the fold over no types is false, so
    // the check drops out.
    if constexpr (((std::is_same_v<Ts, float>) || ...)) {
      bool finite = true;
      std::apply([&](const auto&... v) { ((finite = finite && FiniteIfFloat(v)), ...); }, *t);
      if (!finite) {
        Reject(log, method, "a float argument is not a finite number");
        return false;
      }
    }
    // The tuple is not used again, so its strings can be moved into the call.
    std::apply([&](auto&&... v) { f(g, std::forward<decltype(v)>(v)...); }, std::move(*t));
    return true;
  };
}

struct Entry {
  std::string_view name;
  Handler handler;
};

// Built on the first use and kept for the life of the program. A new remote call needs an entry
// here as well as its name in rpc and its method on the port.
const std::vector<Entry>& Table() {
  static const std::vector<Entry> table = {
      {rpc::kStartGameAction,
       Plain<std::string, int32_t, int32_t, int32_t>([](RemoteCallPort& g, std::string name, int32_t win, int32_t lose,
                                                        int32_t rensyo) { g.StartGameAction(name, win, lose, rensyo); })},
      {rpc::kReceiveOpponentGameStartPrepare, Plain<>([](RemoteCallPort& g) { g.ReceiveOpponentGameStartPrepare(); })},
      {rpc::kCheckTurnLabel, Plain<bool>([](RemoteCallPort& g, bool turn) { g.checkTurnLabel(turn); })},
      {rpc::kDoCheckCameraPos, Plain<>([](RemoteCallPort& g) { g.DoCheckCameraPos(); })},
      {rpc::kRenewAnimalNameText2, Plain<std::string, int32_t>([](RemoteCallPort& g, std::string templateName,
                                                                 int32_t version) {
         g.RenewAnimalNameText2(templateName, version);
       })},
      {rpc::kShowOpponentAnimalChangeNotice, Plain<int32_t, float>([](RemoteCallPort& g, int32_t number, float posY) {
         g.ShowOpponentAnimalChangeNotice(number, posY);
       })},
      {rpc::kCreateAnimal2,
       [](RemoteCallPort& g, const RpcArgs& args, std::string_view, engine::Log& log) {
         // The decoder has already logged the reason when it returns nothing, so the handler only
         // reports the failure.
         auto a = DecodeCreateAnimal2(args, log);
         if (!a) return false;
         g.CreateAnimal2(a->animalPos, a->floorAnimalRotation, a->animalSpicyNumber);
         return true;
       }},
      {rpc::kReceiveAnimalPosAndVeloOthers,
       [](RemoteCallPort& g, const RpcArgs& args, std::string_view, engine::Log& log) {
         auto a = DecodeMotionSnapshot(args, log);
         if (!a) return false;
         g.ReceiveAnimalPosAndVeloOthers(*a);
         return true;
       }},
      {rpc::kFixAnimalPositions,
       [](RemoteCallPort& g, const RpcArgs& args, std::string_view, engine::Log& log) {
         auto a = DecodeFix(args, log);
         if (!a) return false;
         g.FixAnimalPositions(*a);
         return true;
       }},
      {rpc::kReceiveOpponentFail, Plain<>([](RemoteCallPort& g) { g.ReceiveOpponentFail(); })},
      {rpc::kGoBackgroundOpponent, Plain<>([](RemoteCallPort& g) { g.GoBackgroundOpponent(); })},
      {rpc::kReturnBackgroundOpponent, Plain<>([](RemoteCallPort& g) { g.ReturnBackgroundOpponent(); })},
      {rpc::kEmoteSendButtonAction,
       Plain<int32_t, int32_t, int32_t>([](RemoteCallPort& g, int32_t emote, int32_t animal, int32_t special) {
         g.EmoteSendButtonAction(emote, animal, special);
       })},
      {rpc::kShrinkGround2,
       [](RemoteCallPort& g, const RpcArgs& args, std::string_view method, engine::Log& log) {
         auto t = Take<float, float>(args, method, log);
         if (!t) return false;
         const auto [sx, sy] = *t;
         // A scale of 1 is accepted and means no change on that axis; 1.2 or 0.04 on either axis
         // refuses the whole call.
         if (!Within(sx, kMinGroundScale, 1.0f) || !Within(sy, kMinGroundScale, 1.0f)) {
           Reject(log, method, "a ground scale outside 0.05 to 1");
           return false;
         }
         g.ShrinkGround2(sx, sy);
         return true;
       }},
      {rpc::kSetIceModeGround,
       [](RemoteCallPort& g, const RpcArgs& args, std::string_view method, engine::Log& log) {
         auto t = Take<float>(args, method, log);
         if (!t) return false;
         // Zero, a ground without friction, is a valid value.
         if (!Within(std::get<0>(*t), 0.0f, kMaxGroundFriction)) {
           Reject(log, method, "a friction outside 0 to 2");
           return false;
         }
         g.SetIceModeGround(std::get<0>(*t));
         return true;
       }},
  };
  return table;
}

}  // namespace

// Decodes a drop and accepts it only with a finite position, a usable rotation and an animal
// number from 0 to kMaxAnimalNumber, both included.
std::optional<CreateAnimal2Args> DecodeCreateAnimal2(const RpcArgs& args, engine::Log& log) {
  auto t = Take<platform::Vec3, platform::Quaternion, int32_t>(args, rpc::kCreateAnimal2, log);
  if (!t) return std::nullopt;
  CreateAnimal2Args out{std::get<0>(*t), std::get<1>(*t), std::get<2>(*t)};
  const auto& p = out.animalPos;
  const auto& q = out.floorAnimalRotation;
  if (!Finite(p.x) || !Finite(p.y) || !Finite(p.z)) {
    Reject(log, rpc::kCreateAnimal2, "the position is not finite");
    return std::nullopt;
  }
  // ZFromQuaternion reads only z and w, and with both near zero the angle would mean nothing. A
  // half turn about x, {1, 0, 0, 0}, gives 0 here and is refused. The length need not be 1, since
  // the angle depends only on the ratio of z to w.
  if (!Finite(q.x) || !Finite(q.y) || !Finite(q.z) || !Finite(q.w) || q.z * q.z + q.w * q.w < 1e-6f) {
    Reject(log, rpc::kCreateAnimal2, "the rotation is not a rotation about z");
    return std::nullopt;
  }
  if (out.animalSpicyNumber < 0 || out.animalSpicyNumber > kMaxAnimalNumber) {
    Reject(log, rpc::kCreateAnimal2, "animal number " + std::to_string(out.animalSpicyNumber) + " is out of range");
    return std::nullopt;
  }
  return out;
}

std::optional<AnimalMotionArrays> DecodeMotionSnapshot(const RpcArgs& args, engine::Log& log) {
  auto t = Take<std::vector<int32_t>, std::vector<float>, std::vector<float>, std::vector<float>,
                std::vector<engine::Vec2>, std::vector<float>>(args, rpc::kReceiveAnimalPosAndVeloOthers, log);
  if (!t) return std::nullopt;
  AnimalMotionArrays out;
  // Three of the arrays have the same type, so a swap in this order would compile and mix up
  // positions and rotations.
  std::tie(out.animalNum, out.posX, out.posY, out.rotationZ, out.velocity, out.angularVelocity) = std::move(*t);
  // Must come before the velocity checks: after it, the length of posX stands for all the pose
  // arrays.
  if (!CheckPoses(out, rpc::kReceiveAnimalPosAndVeloOthers, log)) return std::nullopt;
  if (out.velocity.size() != out.posX.size() || out.angularVelocity.size() != out.posX.size()) {
    Reject(log, rpc::kReceiveAnimalPosAndVeloOthers, "velocity arrays differ in length");
    return std::nullopt;
  }
  if (!AllFinite(out.velocity) || !AllFinite(out.angularVelocity)) {
    Reject(log, rpc::kReceiveAnimalPosAndVeloOthers, "a velocity is not a finite number");
    return std::nullopt;
  }
  return out;
}

// A fix carries the poses of a motion snapshot without the velocities, so the shared pose check is
// all it needs.
std::optional<AnimalPoseArrays> DecodeFix(const RpcArgs& args, engine::Log& log) {
  auto t = Take<std::vector<int32_t>, std::vector<float>, std::vector<float>, std::vector<float>>(
      args, rpc::kFixAnimalPositions, log);
  if (!t) return std::nullopt;
  AnimalPoseArrays out;
  std::tie(out.animalNum, out.posX, out.posY, out.rotationZ) = std::move(*t);
  if (!CheckPoses(out, rpc::kFixAnimalPositions, log)) return std::nullopt;
  return out;
}

// The order and the exact types must match the Take call in DecodeCreateAnimal2, or the receiver
// refuses the message.
RpcArgs EncodeCreateAnimal2(const CreateAnimal2Args& a) {
  return {a.animalPos, a.floorAnimalRotation, a.animalSpicyNumber};
}

// The pose arrays come first, then the velocities, as DecodeMotionSnapshot unpacks them.
RpcArgs EncodeMotionSnapshot(const AnimalMotionArrays& a) {
  return {a.animalNum, a.posX, a.posY, a.rotationZ, a.velocity, a.angularVelocity};
}

RpcArgs EncodeFix(const AnimalPoseArrays& a) { return {a.animalNum, a.posX, a.posY, a.rotationZ}; }

// A quaternion holds half the angle: 90 degrees becomes z = sin 45 and w = cos 45, both about
// 0.707.
platform::Quaternion QuaternionFromZ(float degrees) {
  const float half = degrees * engine::kDegToRad * 0.5f;
  return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

float ZFromQuaternion(const platform::Quaternion& q) {
  // Doubling the half angle gives a value from -360 to 360. For -90 degrees atan2 yields -45,
  // doubled to -90, and the step below makes it 270.
  float deg = 2.0f * std::atan2(q.z, q.w) * engine::kRadToDeg;
  deg = std::fmod(deg, 360.0f);
  if (deg < 0.0f) deg += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in a float; this brings it back to 0.
  if (deg >= 360.0f) deg -= 360.0f;
  return deg;
}

// Names are compared exactly, including case: "checkTurnLabel" starts with a small letter, unlike
// the others. The result is false both for an unknown name and for arguments the handler refuses.
bool DispatchRemoteCall(RemoteCallPort& port, std::string_view method, const RpcArgs& args, engine::Log& log) {
  for (const auto& e : Table())
    if (e.name == method) return e.handler(port, args, method, log);
  Reject(log, method, "no such remote call");
  return false;
}

// The rules run in order and the first that fails gives the reason. The answer depends only on the
// name and the facts passed in, so those must describe the state at the moment the call is
// handled.
std::optional<std::string> WhyRefused(std::string_view method, const ReceivedCallFacts& facts) {
  if (!facts.senderIsOtherPlayer)
    return "sender " + std::to_string(facts.senderActor) + " is not the other player";
  if (method == rpc::kStartGameAction && !facts.senderIsMaster)
    return "only the room's master client starts the match";
  // The ground is decided once, by the master, for both clients.
  if ((method == rpc::kShrinkGround2 || method == rpc::kSetIceModeGround) && !facts.senderIsMaster)
    return "only the room's master client sets the ground";
  // The active player's own drop never comes from the other side.
  if (method == rpc::kCreateAnimal2 && facts.myTurn) return "it is this client's turn";
  // A second drop while the first is still being placed would flip the turn twice.
  if (method == rpc::kCreateAnimal2 && facts.placingDrop) return "a drop is already being placed";
  // Calls without a rule of their own, such as an emote, need only come from the other player. An
  // unknown name also passes here and is refused in DispatchRemoteCall.
  return std::nullopt;
}

}  // namespace zt::match
