#include "title/friend/friend_rooms.h"

#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "match/game_scene_names.h"
#include "title/friend/friend_menu.h"
#include "title/friend/friend_menu_names.h"
#include "title/links/game_tv_manager.h"
#include "title/links/title_link_handler.h"

namespace zt::title {

namespace {

constexpr std::string_view kTitleCanvas = "Canvas";

void SetUpTitle(engine::Runtime& rt) {
  if (rt.FindIncludingInactive(friend_menu::kFriendObjects)) return;
  engine::GameObject* canvas = rt.Find(kTitleCanvas);
  if (!canvas || !canvas->GetComponent<engine::Canvas>()) {
    rt.log().Debug("friend rooms: the title has no canvas for the friend menu");
    return;
  }
  BuildFriendMenu(rt, canvas->transform());
  rt.CreateObject(std::string(TitleLinkHandler::kObjectName)).AddComponent<TitleLinkHandler>();
}

}  // namespace

void InstallFriendRooms(engine::Runtime& runtime) {
  InstallPartnerTournament(runtime);
  runtime.OnSceneLoaded([&runtime](engine::Scene& scene) {
    if (scene.name() == match::scene_names::kTitleScene) SetUpTitle(runtime);
  });
}

}  // namespace zt::title
