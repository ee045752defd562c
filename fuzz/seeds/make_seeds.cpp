// Writes the seed corpus of every target into DIR/<target>/: real messages as the game and
// the server encode them, the calls of a played turn, and the files of a used profile.
//   make_seeds DIR
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "fuzz/support/frames.h"
#include "match/remote_calls.h"
#include "platform/device.h"
#include "platform/profile.h"
#include "wire/room_protocol.h"

namespace {

namespace fs = std::filesystem;
namespace wire = zt::wire;
using zt::platform::Properties;
using zt::platform::RpcArgs;
using zt::platform::RpcTarget;

// Shared by all the writers below; main sets it before the first seed is written.
fs::path root;

// Creates the target's directory on demand and truncates, so running the tool again replaces the
// old seeds. Two seeds of the same target and name would leave only the later one.
void Write(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  fs::create_directories(root / target);
  std::ofstream out(root / target / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Packs messages into one input, each behind its channel byte and a two-byte length. A 300-byte
// message gets the length bytes 44 and 1 (44 + 1 * 256), and an encoded message must stay below
// 65536 bytes to fit.
std::vector<uint8_t> Frames(const std::vector<std::pair<uint8_t, wire::Message>>& messages) {
  std::vector<uint8_t> out;
  for (const auto& [channel, m] : messages) zt::fuzz::AppendFrame(out, channel, wire::Encode(m));
  return out;
}

// One set of properties stands for both players and is used by all the join and create seeds, so a
// change here alters many files at once.
Properties PlayerProperties() {
  return {{"userName", std::string("No name")}, {"userId", std::string("0123456789abcdef")},
          {"totalWin", int32_t{3}},             {"totalLose", int32_t{2}},
          {"rensyo", int32_t{1}},               {"rating", int32_t{1516}},
          {"animalPublishVersion", int32_t{4}}, {"animalBoxNumber", int32_t{3}},
          {"os", std::string("other")},         {"kirewin", int32_t{0}},
          {"versionStr", std::string("1.0.0")}, {"badges", std::string("1,2,3")}};
}

// Mixes strings, a bool and floats, so the encoded options hold several kinds of value. The Joined
// seed takes its custom properties from here too, and so describes the same room as the create
// seeds.
zt::platform::RoomOptions Options() {
  return {2, true, true,
          {{"Stage", std::string()},
           {"Difficulty", std::string()},
           {"StrictMode2", true},
           {"StrictModeDelayTime", 0.8f},
           {"StrictModeCheckDuration", 0.6f}}};
}

// Puts together a call the way the seeds need it, with the second field of the Rpc left at 0
// throughout.
wire::Rpc Call(RpcTarget target, std::string_view method, RpcArgs args) {
  return {target, 0, std::string(method), std::move(args)};
}

// The calls of one turn of a match, from the drop to the fix, with the others of a match.
std::vector<wire::Rpc> TurnCalls() {
  namespace rpc = zt::match::rpc;
  // The arrays run in parallel, one entry per animal, and must keep equal lengths. Index 1 is an
  // animal at (-0.4, -1.1), turned by 12.5, with velocity (0.2, -1.5) and angular velocity 8.
  zt::match::AnimalMotionArrays snapshot;
  snapshot.animalNum = {0, 1};
  snapshot.posX = {0.1f, -0.4f};
  snapshot.posY = {-2.2f, -1.1f};
  snapshot.rotationZ = {0.0f, 12.5f};
  snapshot.velocity = {{0.0f, 0.0f}, {0.2f, -1.5f}};
  snapshot.angularVelocity = {0.0f, 8.0f};
  // The fix is made from the snapshot, so both calls describe the same two animals in the same
  // poses.
  const zt::match::AnimalPoseArrays fix = snapshot;
  // The order is relied on: RoomMessageSeeds takes index 7 as the snapshot and index 8 as the fix.
  // A call inserted before them would put other content under those two seed names, so new calls
  // belong at the end or the indices must move too.
  return {
      Call(RpcTarget::All, rpc::kStartGameAction, {std::string("No name"), int32_t{90}, int32_t{50}, int32_t{4}}),
      Call(RpcTarget::Others, rpc::kReceiveOpponentGameStartPrepare, {}),
      Call(RpcTarget::Others, rpc::kCheckTurnLabel, {false}),
      Call(RpcTarget::Others, rpc::kDoCheckCameraPos, {}),
      Call(RpcTarget::All, rpc::kRenewAnimalNameText2, {std::string("animal12"), int32_t{4}}),
      Call(RpcTarget::Others, rpc::kShowOpponentAnimalChangeNotice, {int32_t{12}, 3.5f}),
      Call(RpcTarget::All, rpc::kCreateAnimal2,
           zt::match::EncodeCreateAnimal2({{-0.4f, 3.5f, 0.0f}, zt::match::QuaternionFromZ(12.5f), 12})),
      Call(RpcTarget::All, rpc::kReceiveAnimalPosAndVeloOthers, zt::match::EncodeMotionSnapshot(snapshot)),
      Call(RpcTarget::All, rpc::kFixAnimalPositions, zt::match::EncodeFix(fix)),
      Call(RpcTarget::Others, rpc::kEmoteSendButtonAction, {int32_t{2}, int32_t{5}, int32_t{0}}),
      Call(RpcTarget::Others, rpc::kGoBackgroundOpponent, {}),
      Call(RpcTarget::Others, rpc::kReturnBackgroundOpponent, {}),
      Call(RpcTarget::All, rpc::kShrinkGround2, {0.8f, 1.0f}),
      Call(RpcTarget::All, rpc::kSetIceModeGround, {0.05f}),
      Call(RpcTarget::Others, rpc::kReceiveOpponentFail, {}),
  };
}

// The life of one mirrored object: created, dragged from x 0 to 0.6, then to 0.9 with a turn to
// 45, and destroyed. All four messages share the id, and the create must stay first because other
// seeds pick it out as element 0.
std::vector<wire::Message> MirrorMessages() {
  const zt::platform::MirroredId id = wire::MakeMirroredId(1, 1);
  return {wire::MirrorCreate{{id, 1, "animal12", {0.0f, 3.5f}, 0.0f, 0.0f}},
          wire::MirrorMove{id, {0.6f, 3.5f}, 0.0f}, wire::MirrorMove{id, {0.9f, 3.5f}, 45.0f},
          wire::MirrorDestroy{id}};
}

void RoomMessageSeeds() {
  // Lists two players, in keeping with the room's limit of 2.
  const wire::Joined joined{false,
                            {"abcdefghijklmno", 2, true, true, Options().customProperties},
                            1,
                            2,
                            {{1, PlayerProperties()}, {2, PlayerProperties()}}};
  // Each name becomes a file name under room_message, so the names must differ from each other and
  // from the two-player seed written below.
  const std::vector<std::pair<std::string, wire::Message>> singles = {
      {"hello", wire::Hello{wire::kProtocolVersion, "ZipTumble10_Season7"}},
      {"join_random", wire::JoinRandom{PlayerProperties()}},
      {"create_room", wire::CreateRoom{"abcdefghijklmno", Options(), PlayerProperties()}},
      {"join_or_create", wire::JoinOrCreate{"abcdefghijklmno", Options(), PlayerProperties()}},
      {"join_random_or_create", wire::JoinRandomOrCreate{"abcdefghijklmno", Options(), PlayerProperties(),
                                                         {{"gameplayid", std::string("abcdefghijklmno")}}}},
      {"join_room", wire::JoinRoom{"abcdefghijklmno", PlayerProperties()}},
      {"leave_room", wire::LeaveRoom{}},
      {"welcome", wire::Welcome{}},
      {"refused", wire::Refused{"protocol 2 is not spoken here"}},
      {"op_failed", wire::OpFailed{wire::Operation::JoinRandom, zt::platform::RoomErrorCode::NoRoomAvailable, "none"}},
      {"joined", joined},
      {"player_entered", wire::PlayerEntered{{2, PlayerProperties()}}},
      {"player_left", wire::PlayerLeft{2}},
      {"master_switched", wire::MasterSwitched{2}},
      {"player_props", wire::PlayerProps{1, {{"gameplayid", std::string("abcdefghijklmno")}}}},
      {"room_update", wire::RoomUpdate{true, false, true, false, {}}},
      {"rpc_fix", TurnCalls()[8]},
      {"rpc_snapshot", TurnCalls()[7]},
      {"mirror_create", MirrorMessages()[0]},
  };
  // These are bare encoded messages without channel or length; of the room_message seeds only the
  // two-player one is framed.
  for (const auto& [name, m] : singles) Write("room_message", name, wire::Encode(m));

  // Two players meet, talk and leave, as frames from sessions 1 and 2.
  std::vector<std::pair<uint8_t, wire::Message>> match = {
      {0, wire::Hello{wire::kProtocolVersion, "ZipTumble10_Season7"}},
      {0, wire::JoinRandomOrCreate{"abcdefghijklmno", Options(), PlayerProperties(),
                                   {{"gameplayid", std::string("abcdefghijklmno")}}}},
      {1, wire::Hello{wire::kProtocolVersion, "ZipTumble10_Season7"}},
      {1, wire::JoinRandomOrCreate{"bcdefghijklmnop", Options(), PlayerProperties(), {}}},
      {0, wire::RoomUpdate{true, false, true, false, {}}},
      {1, wire::PlayerProps{0, PlayerProperties()}},
  };
  // Adds the 15 calls of the turn. With the 6 messages above, the 4 mirror messages and the leave,
  // the seed comes to 26 frames, within the 64 that SplitFrames takes by default.
  for (const wire::Rpc& c : TurnCalls()) match.emplace_back(0x80, c);
  for (const wire::Message& m : MirrorMessages()) match.emplace_back(0, m);
  // The leave goes last, so that the calls and mirror messages come while both players are still
  // in the room.
  match.emplace_back(1, wire::LeaveRoom{});
  Write("room_message", "two_players_meet_and_play", Frames(match));
}

void MatchSeeds() {
  std::vector<std::pair<uint8_t, wire::Message>> turn;
  for (const wire::Rpc& c : TurnCalls()) {
    // Each call also gets a seed of its own, named after its method. Two calls of one method in
    // TurnCalls would therefore overwrite each other here, though both would be in the whole turn.
    Write("remote_calls", c.method, Frames({{4, c}}));
    // The opponent's failure is kept out of the whole turn, which so holds 14 of the 15 calls; it
    // still has its own file from the line above.
    if (c.method != zt::match::rpc::kReceiveOpponentFail) turn.emplace_back(20, c);
  }
  Write("remote_calls", "a_whole_turn", Frames(turn));

  std::vector<std::pair<uint8_t, wire::Message>> hanging;
  for (const wire::Message& m : MirrorMessages()) hanging.emplace_back(2, m);
  Write("mirrored_objects", "hang_drag_turn_and_place", Frames(hanging));
  // Leaves the object without a move or a destroy, the case where it is still there when the input
  // ends.
  Write("mirrored_objects", "create_only", Frames({hanging[0]}));
}

// A file that cannot be opened gives an empty vector and not an error; in a seed it becomes a
// frame of length 0.
std::vector<uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fills a real profile in a temporary directory through the platform's own stores, then packs the
// resulting files into seeds. That way the seeds have the format the stores themselves write.
void ProfileSeeds() {
  std::string dir = (fs::temp_directory_path() / "zt-seed-profile-XXXXXX").string();
  // mkdtemp replaces the X's inside `dir`, so the Profile may be made only after it. If it fails,
  // the profile seeds are skipped; the others are already on disk.
  if (!mkdtemp(dir.data())) return;
  const zt::platform::Profile profile(dir);
  {
    // The stream is a temporary that closes at the end of the statement, so the settings are
    // completely written before the stores are opened. The safe area runs from y 102 to 102 + 2202
    // = 2304 of 2436, which leaves 132 at the far end.
    std::ofstream(profile.deviceSettingsFile())
        << R"({"device": "iphone-x", "platform": "IPhone", "model": "iPhone10,3", "uniqueIdentifier": "0a1b2c",)"
        << R"( "systemLanguage": "ja", "screenWidth": 1125, "screenHeight": 2436,)"
        << R"( "safeArea": {"x": 0, "y": 102, "width": 1125, "height": 2202}, "reachability": "ViaCarrier",)"
        << R"( "appVersion": "1.0.0"})";
    zt::engine::Log log("seeds");
    log.SetSink({});
    // The stores live only to the end of this block, so they are gone before their files are read
    // below.
    const zt::platform::SqliteStores s = profile.OpenSqlite(log);
    s.prefs->SetInt("isUseHaptic", 1);
    s.prefs->SetString("FriendRoomConnectPrefix", "ZipTumble10");
    s.prefs->SetFloat("zoom", 1.25f);
    s.obscured->SetString("PlayerName", "No name");
    s.obscured->SetInt("Rating_Season7", 1516);
    // This value is beyond the 32-bit range (at most 2147483647), so it exercises the long type
    // where the rating fits an int.
    s.obscured->SetLong("lastLogin", 1703400000000);
    s.obscured->SetBool("ban", false);
    s.obscured->SetFloat("volume", 0.5f);
    s.obscured->Save();
    s.saveFile->SaveIntList("ownedEmotes", {1, 2, 5});
    s.saveFile->SaveBoolList("badges", {true, false, true});
    s.keychain->Set("userId", "0123456789abcdef");
  }
  // The position in this list becomes the frame's channel: 0 for the device settings up to 4 for
  // the keychain. Reordering it would relabel the contents, and the second seed relies on the
  // device settings being first.
  const std::vector<fs::path> files = {profile.deviceSettingsFile(), profile.preferencesFile(),
                                       profile.obscuredKeyFile(), profile.saveFile(), profile.keychainFile()};
  std::vector<uint8_t> all, deviceOnly;
  // Each file has to stay below 65536 bytes, the most a frame's two length bytes can express.
  for (size_t i = 0; i < files.size(); ++i) zt::fuzz::AppendFrame(all, static_cast<uint8_t>(i), ReadFile(files[i]));
  zt::fuzz::AppendFrame(deviceOnly, 0, ReadFile(files[0]));
  Write("profile_files", "a_used_profile", all);
  Write("profile_files", "device_settings_only", deviceOnly);
  std::error_code ec;
  // The error_code form keeps a failed clean-up from throwing after the seeds have been written.
  fs::remove_all(dir, ec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  // Has to come before the three calls, since Write builds its paths from `root`.
  root = argv[1];
  RoomMessageSeeds();
  MatchSeeds();
  ProfileSeeds();
  return 0;
}
