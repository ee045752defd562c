/*
 * Shifts, scales and relabels title objects that already exist, finding each by name and passing
 * over the ones that are absent. Apart from the entrance, each adaptation first tests the device
 * or the language and returns without effect when it does not apply. MoveBy adds to the current
 * position while ScaleTo and SetLocalX set absolute values, so a second run of a moving adaptation
 * would shift its objects again. PlayEntrance takes the buttons' current positions as its goal and
 * therefore has to follow the tablet moves.
 */
#include "title/title_adaptations.h"

#include <array>
#include <string_view>

#include "core/config/qz_common_action.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/label.h"
#include "title/title_layout.h"
#include "title/title_rules.h"
#include "title/title_scene.h"
#include "title/events/dinosaur_event_menu.h"

namespace zt::title {

namespace {

using engine::Vec2;

engine::GameObject* Object(engine::Runtime& rt, std::string_view name) { return rt.FindIncludingInactive(name); }

void MoveBy(engine::Runtime& rt, std::string_view name, Vec2 delta) {
  if (engine::GameObject* go = Object(rt, name))
    go->transform().SetLocalPosition(go->transform().localPosition() + delta);
}

void ScaleTo(engine::Runtime& rt, std::string_view name, float scale) {
  if (engine::GameObject* go = Object(rt, name)) go->transform().SetLocalScale({scale, scale});
}

void SetLocalX(engine::Runtime& rt, std::string_view name, float x) {
  if (engine::GameObject* go = Object(rt, name)) go->transform().SetLocalPosition({x, go->transform().localPosition().y});
}

engine::Label* LabelOf(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = Object(rt, name);
  return go ? go->GetComponent<engine::Label>() : nullptr;
}

// A button's caption, whatever the menu that built it named it.
engine::Label* CaptionOf(engine::Runtime& rt, std::string_view button) {
  engine::GameObject* go = Object(rt, button);
  if (!go) return nullptr;
  // The first label found under the button counts as its caption, so in a button with several
  // labels their order decides which one is resized.
  const auto labels = go->GetComponentsInChildren<engine::Label>(true);
  return labels.empty() ? nullptr : labels.front();
}

// Shows `variant` in place of `phone` where the phone one was.
void SwapForTabletVariant(engine::Runtime& rt, std::string_view phone, std::string_view variant) {
  engine::GameObject* a = Object(rt, phone);
  engine::GameObject* b = Object(rt, variant);
  // Both objects must exist before either is touched; otherwise the phone button could vanish with
  // nothing in its place.
  if (!a || !b) return;
  // The state is copied before the phone object is switched off, so a button hidden earlier stays
  // hidden in its tablet form. A second call would read the phone object as inactive and hide the
  // variant as well.
  b->SetActive(a->activeSelf());
  a->SetActive(false);
}

bool IsTablet(engine::Runtime& rt) { return core::QZCommonAction::Instance(rt).isTablet(); }
bool IsNotched(engine::Runtime& rt) { return core::QZCommonAction::Instance(rt).iphonex(); }

// One row of the tablet table: `scale` replaces the object's scale, while `down` is subtracted
// from its current y. The settings button's -8 therefore raises it by 8 units, and the shop
// button's 65 lowers it by 65.
struct TabletMove {
  std::string_view name;
  float scale;
  float down;  // units; negative moves up
};

// The event menu's own buttons are not here: the menu scales as a whole on tablets. Nor are
// the gift and daily-challenge buttons: the economy lays them out in its own row, which
// moving one of them would break.
constexpr std::array<TabletMove, 8> kTabletMoves{{
    {names::kShopButton, layout::kTabletButtonScale, 65.0f},
    {names::kRankingButton, layout::kTabletButtonScale, 0.0f},
    {names::kSettingButton, layout::kTabletButtonScale, -8.0f},
    {names::kRecordButton, layout::kTabletButtonScale, 8.0f},
    {names::kFriendButton, layout::kTabletButtonScale, 0.0f},
    {events::kEventButton, layout::kTabletDinosaurScale, 75.0f},
    {names::kTitleText1, layout::kTabletTitleScale, layout::kTabletTitleDown},
    {names::kTitleText2, layout::kTabletTitleScale, layout::kTabletTitleDown},
}};

}  // namespace

void LowerStageOnTablet(engine::Runtime& rt) {
  if (!IsTablet(rt)) return;
  // All three get the same shift, which keeps the animals standing on the platform.
  for (std::string_view name : {names::kDai, names::kStandingAnimal1, names::kStandingAnimal2})
    MoveBy(rt, name, {0.0f, -layout::kTabletStageDown});
}

void RaiseButtonRowOnNotch(engine::Runtime& rt) {
  if (!IsNotched(rt)) return;
  MoveBy(rt, names::kSecondaryButtons, {0.0f, layout::kNotchRowUp});
}

void AdaptToLanguage(engine::Runtime& rt, core::MRXLanguage language) {
  // The Japanese arrangement is the one the scene is built with, so nothing has to change for it.
  if (language == core::MRXLanguage::Japanese) return;
  SetLocalX(rt, names::kSettingIcon, layout::kRowIconXOther);
  SetLocalX(rt, names::kRecordIcon, layout::kRowIconXOther);
  if (language == core::MRXLanguage::Deutsch) {
    if (engine::Label* record = CaptionOf(rt, names::kRecordButton)) record->fontSize = layout::kGermanRecordFont;
    if (engine::Label* setting = CaptionOf(rt, names::kSettingButton)) setting->fontSize = layout::kGermanSettingFont;
  }
  const TitleLines lines = TitleLinesFor(language);
  if (engine::Label* first = LabelOf(rt, names::kTitleText1)) first->text = lines.first;
  if (engine::Label* second = LabelOf(rt, names::kTitleText2)) second->text = lines.second;
  // The first line goes 100 units right and the second 140 left, which adds 240 units to their
  // sideways offset. The tablet step changes only y and scale, so it combines with this in either
  // order.
  if (language == core::MRXLanguage::Korean) {
    MoveBy(rt, names::kTitleText1, {layout::kKoreanTitle1Right, 0.0f});
    MoveBy(rt, names::kTitleText2, {-layout::kKoreanTitle2Left, 0.0f});
  }
}

void AdaptToTablet(engine::Runtime& rt) {
  if (!IsTablet(rt)) return;
  SwapForTabletVariant(rt, names::kPlayButton, names::kPlayButtonIPad);
  SwapForTabletVariant(rt, names::kMspoButton, names::kMspoButtonIPad);
  for (const TabletMove& m : kTabletMoves) {
    ScaleTo(rt, m.name, m.scale);
    MoveBy(rt, m.name, {0.0f, -m.down});
  }
}

void PlayEntrance(engine::Runtime& rt) {
  for (std::string_view name : {names::kSettingButton, names::kRecordButton}) {
    engine::GameObject* go = Object(rt, name);
    if (!go) continue;
    // The current position is saved as the goal, the button is dropped 200 units below it, and the
    // tween brings it back in 0.2 seconds. A move applied to the button while the tween runs would
    // be lost, because the goal is already fixed.
    const Vec2 place = go->transform().localPosition();
    go->transform().SetLocalPosition(place - Vec2{0.0f, layout::kEntranceRise});
    rt.tweens().MoveLocal(*go, place, layout::kEntranceSeconds).SetEase(engine::Ease::OutQuad);
  }
}

void LowerHeaderOnNotch(engine::Runtime& rt) {
  core::QZCommonAction& common = core::QZCommonAction::Instance(rt);
  if (!common.iphonex()) return;
  // The first matching test wins: 100 units with a Dynamic Island, otherwise 65 on a mini,
  // otherwise 48. One distance serves the whole header, so its parts keep their spacing.
  const float down = common.IsIphoneDynamicIsland() ? layout::kNotchHeaderDownDynamicIsland
                     : common.isIPhoneMini()        ? layout::kNotchHeaderDownMini
                                                    : layout::kNotchHeaderDown;
  for (std::string_view name : {names::kPlayerNameButton, names::kRateText, names::kAnimalIconButton,
                                names::kAnimalIconShadow, names::kNoticeText, names::kCoinCounter, names::kNameEditButton})
    MoveBy(rt, name, {0.0f, -down});
}

}  // namespace zt::title
