/*
 * Maps three room service enums to fixed lower-case phrases; each result views a string literal,
 * so it stays valid for the whole program and the caller frees nothing.
 */
#include "platform/room_service.h"

namespace zt::platform {

std::string_view DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::ClientDisconnect: return "client disconnect";
    case DisconnectCause::ConnectFailed: return "connect failed";
    case DisconnectCause::Refused: return "refused";
    case DisconnectCause::ServerDisconnect: return "server disconnect";
    case DisconnectCause::ConnectionLost: return "connection lost";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; leaving out a default
  // label lets compilers warn when a new enumerator has no case.
  return "unknown";
}

std::string_view RoomErrorName(RoomErrorCode code) {
  switch (code) {
    case RoomErrorCode::NoRoomAvailable: return "no room available";
    case RoomErrorCode::RoomFull: return "room full";
    case RoomErrorCode::RoomClosed: return "room closed";
    case RoomErrorCode::RoomNotFound: return "room not found";
    case RoomErrorCode::NameTaken: return "name taken";
    case RoomErrorCode::InvalidRequest: return "invalid request";
    case RoomErrorCode::NotReady: return "not ready";
  }
  // The enum belongs to the wire types, so a code added there without a case here comes out as
  // this text.
  return "unknown";
}

std::string_view ClientStateName(ClientState state) {
  switch (state) {
    case ClientState::Disconnected: return "disconnected";
    case ClientState::Connecting: return "connecting";
    case ClientState::InLobby: return "in lobby";
    case ClientState::Joining: return "joining";
    case ClientState::InRoom: return "in room";
    case ClientState::Leaving: return "leaving";
  }
  return "unknown";
}

}  // namespace zt::platform
