// Matchmaking on the game scene's "PhotonManager" object: connects to the room service,
// joins a random room of the bucket or creates one with the match's room properties,
// publishes this player's properties, and on the room's master client starts the match once
// the second player is in. The turn flag `myTurn` lives here for the whole match.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "platform/room_service.h"

namespace zt::match {

class PhotonManager final : public engine::Component, private platform::RoomServiceListener {
 public:
  static constexpr std::string_view kObjectName = "PhotonManager";

  bool myTurn = false;
  int reconnectcount = 0;
  std::string osstring;
  bool namebanme = false;
  bool finishStartSetup = false;
  int maxNumPlayers = 2;

  // Seconds before a dropped connection or a refused room is tried again.
  static constexpr float kConnectDelay = 0.1f;
  static constexpr float kRetryDelay = 0.5f;
  static constexpr int kRoomNameLength = 15;
  static constexpr int kGameplayIdLength = 15;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void StartSetUp();
  void ConnectPhoton();
  void ConnectDelay();
  void CallConnectPhoton();
  void CreateRoom();

  // The waiting re-checks the match controller drives. Seams for now: they only log, and the
  // full search restarts come with the matchmaking work.
  void ReCheckRoom();
  void ReConnectPhoton();

  // The version string this client connects with. Friend rooms are complete; the rated and
  // event rating brackets (and the widening after failed searches) come with matchmaking, so
  // those two give their middle bucket for now.
  std::string BucketString() const;
  // This player's properties as published to the room.
  platform::Properties PlayerProperties(bool withGameplayId) const;
  platform::Properties RoomCustomProperties() const;

  platform::RoomService* room() const;

 private:
  void OnConnectedToMaster() override;
  void OnJoinRandomFailed(platform::RoomErrorCode code, const std::string& message) override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(platform::RoomErrorCode code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(platform::RoomErrorCode code, const std::string& message) override;
  void OnPlayerEnteredRoom(const platform::RemotePlayer& player) override;
  void OnConnectionFailed(platform::DisconnectCause cause) override;
  void OnDisconnected(platform::DisconnectCause cause) override;
  void OnJoinedLobby() override;

  void PublishPlayerProperties(bool withGameplayId);
  bool MatchStarted() const;

  bool listening_ = false;
  bool startSent_ = false;
};

}  // namespace zt::match
