// Matchmaking on the game scene's "PhotonManager" object: connects to the room service with
// the bucket of the mode, rating and failed searches, joins a random room of the bucket or
// creates one with the match's room properties (one request the service decides, so two
// players searching together always meet), publishes this player's properties, and on the
// room's master client starts the match once the second player is in. The turn flag
// `myTurn` lives here for the whole match.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "match/matchmaking/room_settings.h"
#include "platform/room_service.h"

namespace zt::core {
class GameId;
}

namespace zt::match {

class PhotonManager final : public engine::Component, private platform::RoomServiceListener {
 public:
  static constexpr std::string_view kObjectName = "PhotonManager";

  bool myTurn = false;
  // Searches given up while waiting alone; widens the rated brackets. Only a new scene resets it.
  int reconnectcount = 0;
  std::string osstring;
  engine::ObjectRef gameId;  // the scene object "GameId"
  bool namebanme = false;
  bool finishStartSetup = false;
  int maxNumPlayers = kMaxPlayersPerRoom;

  // Seconds before a (re)connection, and before a refused room or a lost connection is retried.
  static constexpr float kConnectDelay = 0.1f;
  static constexpr float kRetryDelay = 0.5f;
  // Most seconds a reconnection waits on top of kConnectDelay, drawn afresh each time from a
  // clock-seeded generator: two devices that gave up on the same schedule drift apart. The
  // scene's first connection waits kConnectDelay alone.
  static constexpr float kConnectSpread = 0.4f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void StartSetUp();
  void ConnectPhoton();
  void ConnectDelay();
  void CallConnectPhoton();
  void CreateRoom();
  // Joins a random room of the bucket or creates a new one, in one request.
  void SearchRoom();
  // Seconds before the next connection: kConnectDelay, and for a reconnection a fresh share
  // of kConnectSpread.
  float ConnectWait();

  // The waiting re-checks the match controller drives: friend matches leave a room they wait
  // in alone, rated matches reconnect with the bucket of the new count. Both stop once the
  // match has started or the room holds two.
  void ReCheckRoom();
  void ReConnectPhoton();

  // This player's properties as published to the room; "gameplayid" only from the creator.
  platform::Properties PlayerProperties(bool withGameplayId);

  // The backend's player identifier ("playfabid"): empty until the backend login is part of
  // the game.
  std::string BackendPlayerId() const { return {}; }
  // The favourite badges as published ("badges"), "2,-1,4".
  std::string FavoriteBadgeArrayString() const;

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

  core::GameId& GameIdComponent();
  void PublishPlayerProperties(bool withGameplayId);
  void RetryConnectionLater();
  bool MatchStarted() const;
  // The match has started or the room is full: the re-checks have nothing to do.
  bool SearchFinished() const;

  bool listening_ = false;
  bool startSent_ = false;
  bool searching_ = false;  // a SearchRoom request is waiting for its answer
  bool firstConnectTimed_ = false;
};

}  // namespace zt::match
