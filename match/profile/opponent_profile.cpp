/*
 * Turns the properties that players publish in the room into records, labels and banners of the
 * game scene. Attach() comes first: it supplies the runtime, the owner for delayed calls, the ban
 * words and the scene objects, and the update and banner calls return early without a runtime.
 * UpdatePlayerInfo() then sends each player to the own or the opponent's side, where the record is
 * filled before the banner that shows it. Scene objects are held weakly, so one that is missing or
 * destroyed just loses its part of the display. AnimButtonPressed() shows the banners and
 * schedules HideProfileBanner().
 */
#include "match/profile/opponent_profile.h"

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "emotes/emote_director.h"
#include "engine/component.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/game_scene_names.h"
#include "match/matchmaking/player_properties.h"
#include "match/profile/ban_words.h"
#include "match/profile/profile_texts.h"
#include "match/profile/turn_name_labels.h"
#include "match/profile/vs_profile_banner.h"

namespace zt::match {

namespace {

namespace keys = core::keys;
namespace names = scene_names;
using platform::GetProperty;

constexpr float kVsTurnDelay = 0.3f;
constexpr float kVsTurnSeconds = 0.3f;
// Counted from the button press, like the turn's delay: the turn ends at 0.3 + 0.3 = 0.6 s, the
// banners start to leave at 3.3 s and are out at 3.7 s.
constexpr float kBannersStay = 3.3f;
constexpr float kBannersLeave = 0.4f;
constexpr float kBannerSlide = 810.0f;  // a banner's width

// With `panelText` the label sits on a child of the referenced object, otherwise on the object
// itself. A dead reference, an absent child or an object without a label gives nullptr, which
// SetText() takes as nothing to write.
engine::Label* LabelOf(const engine::ObjectRef& ref, bool panelText = false) {
  auto go = ref.lock();
  if (!go) return nullptr;
  if (panelText) {
    engine::Transform* text = go->transform().Find(names::kPanelText);
    return text ? text->gameObject().GetComponent<engine::Label>() : nullptr;
  }
  return go->GetComponent<engine::Label>();
}

void SetText(const engine::ObjectRef& ref, std::string_view text, bool panelText = false) {
  if (engine::Label* label = LabelOf(ref, panelText)) label->text = std::string(text);
}

void SetBanner(const engine::ObjectRef& ref, std::string_view name, int32_t rating, std::string_view record,
               int32_t icon) {
  if (auto go = ref.lock())
    if (auto* banner = go->GetComponent<VSProfileBanner>()) banner->SetBanner(name, std::to_string(rating), record, icon);
}

std::string NameOf(const platform::Properties& p) { return GetProperty(p, "userName", ""); }

// The favourite badges a player published, on that player's banner.
void ShowBannerBadges(const engine::ObjectRef& ref, const platform::Properties& p) {
  if (auto go = ref.lock())
    if (auto* banner = go->GetComponent<VSProfileBanner>()) banner->ShowBadges(GetProperty(p, "badges", ""));
}

}  // namespace

void OpponentProfile::Attach(engine::Runtime& rt, engine::Component& owner) {
  rt_ = &rt;
  owner_ = &owner;
  if (auto words = LoadBanWords()) {
    banWords = std::move(*words);
  } else {
    rt.log().Warning("AnimalGenerator: no ban-word list \"" + std::string(kBanWordsFile) +
                     "\" in the content folders; opponent names go unchecked");
  }
  const std::pair<engine::ObjectRef*, std::string_view> objects[] = {
      {&panel0, names::kPanel0},
      {&panel1, names::kPanel1},
      {&bannerProfileOpponent, names::kBannerProfileOpponent},
      {&bannerProfileMe, names::kBannerProfileMe},
      {&vsTextObject, names::kVsText},
      {&opponentTurnIcon, names::kOpponentTurnIcon},
      {&userIdText, names::kUserIdText},
      {&opponentTurnUsernameText, names::kOpponentTurnUsernameText},
      {&opponentTurnUsernameText2, names::kOpponentTurnUsernameText2},
      {&opponentTurnUsernameText2Turn, names::kOpponentTurnUsernameText2Turn}};
  // The lookup includes inactive objects because the banners are switched off while they are not
  // shown. A name that is not found is only logged, and its reference stays unset.
  for (const auto& [ref, name] : objects) {
    if (engine::GameObject* go = rt.FindIncludingInactive(name))
      *ref = go->weak();
    else
      rt.log().Warning("AnimalGenerator: the scene has no profile object " + std::string(name));
  }
}

void OpponentProfile::UpdatePlayerInfo(const std::vector<platform::RemotePlayer>& players) {
  if (!rt_) return;
  // Cleared first, so that an identifier from an earlier call cannot survive when the list has no
  // master client. Only the master's property is read below, whichever place it has in the list.
  gameplayid.clear();
  for (const platform::RemotePlayer& p : players) {
    if (p.isMasterClient) gameplayid = GetProperty(p.properties, "gameplayid", "");
    if (p.isLocal)
      UpdateMe(p);
    else
      UpdateOpponent(p);
  }
}

void OpponentProfile::UpdateMe(const platform::RemotePlayer& me) {
  const core::MRXLanguage language = core::LocalizeManager::Instance(*rt_).language;
  const platform::Properties& p = me.properties;
  const std::string name = NameOf(p);
  SetText(panel1, OwnPanelText(language, name), true);
  FillPlayerInfo(playerMe, p);
  // The rating and record come from `playerMe`, so it must be filled before this call. The icon is
  // read from this device's store, while the opponent's comes from its published properties.
  SetBanner(bannerProfileMe, name, playerMe.rate,
            RecordLine(language, playerMe.totalwin, playerMe.totallose, playerMe.rensyo),
            keys::Read(core::StoresOf(*rt_), keys::IconAnimalNumber));
  ShowBannerBadges(bannerProfileMe, p);
}

void OpponentProfile::UpdateOpponent(const platform::RemotePlayer& opponent) {
  engine::Runtime& rt = *rt_;
  const core::MRXLanguage language = core::LocalizeManager::Instance(rt).language;
  const core::QZCommonAction& common = core::QZCommonAction::Instance(rt);
  const platform::Properties& p = opponent.properties;

  // An opponent that publishes only its base emote animal uses it for every slot but fire.
  const int32_t base = GetProperty<int32_t>(p, "emoteAnimalNumber", 0);
  // The icon falls back to the base animal too: an opponent that publishes only emoteAnimalNumber
  // 4 gets icon 4, the emotes 4, 4, 4 and fire 0.
  opponentIconNumber = GetProperty<int32_t>(p, "iconAnimalNumber", base);
  opponentEmotes = {GetProperty<int32_t>(p, "emoteGoodNumber", base), GetProperty<int32_t>(p, "emoteHeartNumber", base),
                    GetProperty<int32_t>(p, "emoteAseriNumber", base), GetProperty<int32_t>(p, "emoteFireNumber", 0)};
  if (auto icon = opponentTurnIcon.lock())
    if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = "icon" + std::to_string(opponentIconNumber);
  SetText(userIdText, common.iphonex() ? std::string() : "GameID:" + GetProperty(p, "userId", ""));

  std::string name = NameOf(p);
  SetText(panel0, OpponentPanelText(language, name), true);
  // Has to run before the name is stored, so that the replacement also reaches the turn labels and
  // the banner. The panel already holds the published name and is therefore written again.
  if (FindBanWord(name, banWords)) {
    name = std::string(kBannedNameShown);
    SetText(panel0, OpponentPanelText(language, name), true);
  }
  opponentUsername = name;
  // With names hidden, the icon's animal name takes the place of the published name and of the ban
  // replacement alike. The icon number must be known by now, and the turn labels and banner below
  // read the result.
  if (!core::QZMrxConfig::Instance(rt).displayOpponentName)
    opponentUsername = common.ReturnPlayerAnimalNameFromIconNumber(opponentIconNumber);

  const TurnNameLabels turn = InputOpponentTurnUsername(opponentUsername, language);
  SetText(opponentTurnUsernameText, turn.first);
  SetText(opponentTurnUsernameText2, turn.second);
  // The label keeps its text unless the split of the name asks for it to be emptied.
  if (turn.clearSecondTurn) SetText(opponentTurnUsernameText2Turn, "");

  // Filled from the published properties, not from the name chosen for display above. The stored
  // rating and the banner below both read this record, so it has to come before them.
  FillPlayerInfo(playerOpponent, p);
  platform::Stores& stores = core::StoresOf(rt);
  keys::Write(stores, keys::Rating_aite, playerOpponent.rate);
  stores.obscured->Save();

  SetBanner(bannerProfileOpponent, opponentUsername, playerOpponent.rate,
            RecordLine(language, playerOpponent.totalwin, playerOpponent.totallose, playerOpponent.rensyo),
            opponentIconNumber);
  ShowBannerBadges(bannerProfileOpponent, p);

  // Both players' emote animals, now that the opponent's choices are known.
  if (engine::GameObject* menu = rt.FindIncludingInactive(names::kEmoteMenuObjects))
    if (auto* director = menu->GetComponent<emotes::EmoteDirector>()) {
      // The setters are told apart only by their number: the plain one takes the good emote, then
      // 1 heart, 2 aseri and 3 fire. The order must match, or an emote would show another one's
      // animal.
      director->SetAnimalEmotePrefab(opponentEmotes.good);
      director->SetAnimalEmotePrefab1(opponentEmotes.heart);
      director->SetAnimalEmotePrefab2(opponentEmotes.aseri);
      director->SetAnimalEmotePrefab3(opponentEmotes.fire);
    }
}

void OpponentProfile::AnimButtonPressed() {
  if (!rt_) return;
  for (const engine::ObjectRef* banner : {&bannerProfileOpponent, &bannerProfileMe})
    if (auto go = banner->lock()) go->SetActive(true);
  if (auto vs = vsTextObject.lock()) {
    // HideProfileBanner() shrinks this object to nothing without switching it off, so the full
    // size has to be restored or a later showing would turn an invisible text.
    vs->transform().SetLocalScale({1.0f, 1.0f});
    rt_->tweens().RotateBy(*vs, -360.0f, kVsTurnSeconds).SetDelay(kVsTurnDelay);
  }
  // The callback holds a plain `this`, so the profile must live for as long as the delayed call on
  // the owner can still run.
  engine::ComponentExtension::DelayMethod(*owner_, kBannersStay, [this] { HideProfileBanner(); });
}

// The banners leave in opposite directions, each from where it stands: an opponent's banner at x =
// 100 ends at 910, an own one at x = -100 ends at -910.
void OpponentProfile::HideProfileBanner() {
  if (!rt_) return;
  // Gone once out: a banner one width aside still shows its edge on a wide screen.
  for (auto [banner, slide] : {std::pair{&bannerProfileOpponent, kBannerSlide}, std::pair{&bannerProfileMe, -kBannerSlide}})
    if (auto go = banner->lock())
      rt_->tweens()
          .MoveLocalX(*go, go->transform().localPosition().x + slide, kBannersLeave)
          .OnComplete([ref = go->weak()] {
            // The tween ends 0.4 s later, when the banner may already be destroyed, so the
            // callback holds a weak reference and checks it instead of keeping a pointer.
            if (auto out = ref.lock()) out->SetActive(false);
          });
  if (auto vs = vsTextObject.lock()) {
    rt_->tweens().Scale(*vs, 0.0f, kBannersLeave);
    rt_->tweens().RotateBy(*vs, -360.0f, kBannersLeave);
  }
}

}  // namespace zt::match
