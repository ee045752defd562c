/*
 * Builds the end menu and the recorder's share pop-up under the canvas, both closed. A two-row
 * table drives the menu buttons, each a picture with a localised label on top. No click is wired
 * and nothing moves here; GameDirector later finds the objects by name, so the names and starting
 * offsets must match what it expects.
 */
#include "match/director/end_menu.h"

#include <string>

#include "core/config/qz_common_action.h"
#include "core/localisation/localized_text.h"
#include "core/ui/qz_pop_up.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/stage/stage_layout.h"

namespace zt::match::end_menu {

namespace {

// The name, place and picture are not copies, so a row may only be filled from constants and
// literals that outlive the table.
struct ButtonSpec {
  std::string_view name;
  const game_layout::Place& place;
  std::string_view picture;
  core::LocalizedText label;
};

}  // namespace

std::string_view ThirdButton(bool friendMatch) { return friendMatch ? kEndWobblerockStoreButton : kEndButton3; }

void BuildEndMenu(engine::Runtime& rt, engine::GameObject& canvas) {
  engine::GameObject& menu = rt.CreateObject(std::string(kEndMenu), &canvas.transform());
  const bool notch = core::QZCommonAction::Instance(rt).iphonex();
  const ButtonSpec buttons[] = {
      {kEndButton1, kEndButton1Place, "end_retry", {.jp = "もう一度", .en = "Retry", .ko = "다시 하기", .de = "Nochmal"}},
      {kEndButton2, kEndButton2Place, "end_title", {.jp = "タイトルへ", .en = "Title", .ko = "타이틀로", .de = "Titel"}},
  };
  for (const ButtonSpec& b : buttons) {
    engine::GameObject& go = rt.CreateObject(std::string(b.name), &menu.transform());
    engine::Vec2 at = stage_layout::OnScreen(rt.screenSize(), b.place.fraction);
    // ShowEndMenu moves the buttons up by the same 280, so changing one side alone would leave
    // them off their places.
    if (notch) at.y -= kNotchRise;
    go.transform().SetPosition(at);
    auto* image = go.AddComponent<engine::Image>();
    image->sprite = std::string(b.picture);
    image->size = b.place.size;
    go.AddComponent<engine::Button>();
    auto* label = rt.CreateObject(std::string(kLabel), &go.transform()).AddComponent<engine::Label>();
    label->size = b.place.size;
    label->fontSize = kButtonFont;
    // The label covers the whole button, so it must let touches through to it.
    label->raycastTarget = false;
    label->text = core::Localized(rt, b.label);
  }
  menu.SetActive(false);

  engine::GameObject& share = rt.CreateObject(std::string(kRecordShareMenuObjects), &canvas.transform());
  engine::GameObject& panel = rt.CreateObject(std::string(kRecordShareMenuPanel), &share.transform());
  panel.transform().SetPosition(stage_layout::OnScreen(rt.screenSize(), kRecordShareMenuPlace.fraction));
  auto* back = panel.AddComponent<engine::Image>();
  back->sprite = "result_panel";
  back->size = kRecordShareMenuPlace.size;
  panel.SetActive(false);
  // The pop-up sits on the object that stays active and refers weakly to the panel, which is the
  // part that is hidden.
  share.AddComponent<core::QZPopUp>()->contents = panel.weak();
}

}  // namespace zt::match::end_menu
