/*
 * Checks a partner link's room and keeps its identifiers in the runtime's configuration, for both
 * link handlers. Entering the room is left to the caller.
 */
#include "title/links/partner_values.h"

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "title/friend/friend_keyword.h"

namespace zt::title {

namespace keys = core::keys;

bool TakePartnerValues(engine::Runtime& rt, const PartnerLink& link) {
  if (!link.roomId) {
    rt.log().Debug("links: a partner link without room_id does nothing");
    return false;
  }
  const std::string prefix = keys::Read(core::StoresOf(rt), keys::FriendRoomConnectPrefix);
  if (CheckKeyword(*link.roomId, prefix, false) != KeywordProblem::None) {
    rt.log().Info("links: a partner link's room_id cannot name a room");
    return false;
  }
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  // The first write comes after both checks, so a link turned down above leaves the values of an
  // earlier one whole.
  config.room_id_tv = *link.roomId;
  config.user_id_tv = link.userId;
  config.match_id_tv = link.matchId;
  config.isGameTV = true;
  return true;
}

void LogRefusedLink(engine::Runtime& rt, const RefusedLink& refused) {
  rt.log().Info("links: a link was refused: " + refused.why);
}

}  // namespace zt::title
