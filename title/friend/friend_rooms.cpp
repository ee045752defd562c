/*
 * Sets up the friend rooms by handing over to InstallPartnerTournament.
 */
#include "title/friend/friend_rooms.h"

#include "title/links/game_tv_manager.h"

namespace zt::title {

void InstallFriendRooms(engine::Runtime& runtime) { InstallPartnerTournament(runtime); }

}  // namespace zt::title
