/*
 * Puts the state of a match on the interface: texts, turn controls, countdown, notices, cloud and
 * sounds. Find comes first, since it stores the runtime and owner, looks the objects up by name
 * and connects the buttons. PrepareAtSceneLoad comes next, choosing the rotate control and
 * measuring the hidden positions from which MoveTurnControls and HideTurnControls later compute
 * their targets. The objects are kept as weak references and locked at each use, so a call on one
 * that is absent or destroyed does nothing.
 */
#include "match/controller/match_display.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/config/qz_common_action.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/component_extension.h"
#include "engine/particle_system.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match/game_scene_layout.h"
#include "match/game_scene_names.h"
#include "match/press_hold_trigger.h"

namespace zt::match {

namespace {

namespace names = scene_names;

constexpr core::LocalizedText kOwnTurn{.jp = "あなたの番", .en = "Your turn", .ko = "당신 차례", .de = "Du bist dran"};
constexpr core::LocalizedText kOpponentTurn{
    .jp = "相手の番", .en = "Opponent's turn", .ko = "상대 차례", .de = "Gegner an der Reihe"};
// The languages left out of this initialiser and the next have no text of their own here.
constexpr core::LocalizedText kSearching{.jp = "相手を検索中..", .en = "Searching..."};
// The trailing space separates the text from the seconds that ShowWaiting appends, as in "Please
// wait a moment. 9".
constexpr core::LocalizedText kWaiting{.jp = "しばらくお待ちください ", .en = "Please wait a moment. "};
constexpr std::string_view kConnecting = "Connecting";

constexpr float kPressedGrey = 0.8117647f;
constexpr float kCountdownPulseScale = 0.03f;
constexpr float kCountdownPulseSeconds = 0.5f;
// A cycle is one growth and one return, hence twice as many Yoyo loops: 12 passes of 0.5 s make 6
// s, and the even number ends the label at the size it started from.
constexpr int kCountdownPulseCycles = 6;
constexpr float kChangeNoticeSeconds = 0.3f;
constexpr float kChangeButtonShrinkSeconds = 0.2f;
constexpr float kChangeButtonShrinkDelay = 0.1f;

// Searches inactive objects too, as several controls stay hidden until their moment. A missing one
// is logged once here and yields an empty reference, which the helpers below skip silently.
engine::ObjectRef Named(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = rt.FindIncludingInactive(name);
  if (!go) {
    rt.log().Warning("AnimalGenerator: the scene has no object " + std::string(name));
    return {};
  }
  return go->weak();
}

void SetText(const engine::ObjectRef& ref, std::string_view text) {
  if (auto go = ref.lock())
    if (auto* label = go->GetComponent<engine::Label>()) label->text = std::string(text);
}

void SetActive(const engine::ObjectRef& ref, bool on) {
  if (auto go = ref.lock()) go->SetActive(on);
}

// A missing object reads as the origin, so callers can calculate with the result without a check.
engine::Vec2 PositionOf(const engine::ObjectRef& ref) {
  auto go = ref.lock();
  return go ? go->transform().position() : engine::Vec2{};
}

// Half the drawn size of an interface object, nothing for one that draws nothing.
engine::Vec2 HalfSizeOf(const engine::GameObject& go) {
  const auto* g = go.GetComponent<engine::Graphic>();
  const auto rect = g ? g->screenRect() : std::nullopt;
  return rect ? rect->size * 0.5f : engine::Vec2{};
}

// Screen pixels one layout unit of the match's interface takes (its canvas scales it).
float UnitOf(const engine::GameObject& go) {
  // The parent's scale is used, not the object's own, so a control that is itself scaled, as the
  // change button is, does not alter its unit.
  const engine::Transform* parent = go.transform().parent();
  return parent ? parent->lossyScale().y : 1.0f;
}

// The layout's hidden place of a control that rises by `rise` pixels on its turn: below the
// screen's bottom edge, and low enough that the rise ends with the whole control above the
// safe area's bottom edge (on a notched phone it may then wait partly in the inset below).
engine::Vec2 HideBelowScreen(const engine::ObjectRef& ref, float rise, float safeBottom) {
  auto go = ref.lock();
  if (!go) return {};
  engine::Vec2 at = go->transform().position();
  const float half = HalfSizeOf(*go).y;
  // With the centre at -half the upper edge lies exactly on the screen's bottom edge at y = 0; a
  // control the scene already put lower stays there.
  at.y = std::min(at.y, -half);
  // This bound wins over the one above. With a safe bottom of 100, a margin of 20 pixels, a half
  // height of 60 and a rise of 120, the hidden centre is 60; the rise ends at 180, with the lower
  // edge at 120, the margin above the safe area's edge.
  at.y = std::max(at.y, safeBottom + game_layout::kControlMargin * UnitOf(*go) + half - rise);
  go->transform().SetPosition(at);
  return at;
}

// An empty function is not registered, since calling an empty std::function throws. Controls may
// therefore leave out any action.
void OnClick(const engine::ObjectRef& ref, engine::Component& owner, const std::function<void()>& f) {
  if (!f) return;
  if (auto go = ref.lock())
    if (auto* button = go->GetComponent<engine::Button>()) button->onClick.AddListener(owner, f);
}

}  // namespace

// Fills the references and connects the callbacks. Notched phones have their own turn, score and
// name labels and iPads their own rule label, so the rest of the class can use one reference
// whatever the device.
void MatchDisplay::Find(engine::Runtime& rt, engine::Component& owner, const Controls& controls) {
  rt_ = &rt;
  owner_ = &owner;
  const bool notched = core::QZCommonAction::Instance(rt).iphonex();
  vsTextObject = Named(rt, names::kVsText);
  rotateButton1 = Named(rt, names::kRotateButton);
  rotateButton2 = Named(rt, names::kRotateButton2);
  // A default until PrepareAtSceneLoad picks the control in use.
  rotateButton = rotateButton1;
  opponentTurnImages = Named(rt, names::kOpponentTurnImages);
  changeButton = Named(rt, names::kChangeButton);
  changeCountLabel = Named(rt, names::kChangeCountLabel);
  changeNotice = Named(rt, names::kChangeNotice);
  countDownLabel = Named(rt, names::kCountDownLabel);
  turnLabel = Named(rt, notched ? names::kTurnLabelIPhoneX : names::kTurnLabel);
  scoreLabel = Named(rt, notched ? names::kScoreLabelIPhoneX : names::kScoreLabel);
  animalNameText = Named(rt, notched ? names::kAnimalNameTextIPhoneX : names::kAnimalNameText);
  informationText = Named(rt, names::kInformationText);
  const bool ipad = core::DeviceOf(rt).model.find("iPad") != std::string::npos;
  ruleLabel = Named(rt, ipad ? names::kRuleLabelIPad : names::kRuleLabel);
  ruleLabelEng1 = Named(rt, names::kRuleLabelEng1);
  ruleLabelEng2 = Named(rt, names::kRuleLabelEng2);
  panel0 = Named(rt, names::kPanel0);
  panel1 = Named(rt, names::kPanel1);
  backButton = Named(rt, names::kBackButton);
  cloudParticle = Named(rt, names::kCloudParticle);
  bubbleButtonSound = Named(rt, names::kBubbleButtonSound);
  checkGameConnectionButton = Named(rt, names::kCheckGameConnectionButton);
  emoteMenuButton = Named(rt, names::kEmoteMenuButton);
  notTouchPanel = Named(rt, names::kNotTouchPanel);
  opponentGameIdText = Named(rt, names::kUserIdText);

  OnClick(backButton, owner, controls.back);
  OnClick(rotateButton1, owner, controls.rotateTap);
  if (auto go = rotateButton2.lock())
    if (auto* hold = go->GetComponent<PressHoldTrigger>()) {
      // The hold control needs both ends of the gesture, press and release, so it listens to
      // PressHoldTrigger instead of a button's click.
      if (controls.rotateHoldPress) hold->onPress.AddListener(owner, controls.rotateHoldPress);
      if (controls.rotateHoldRelease) hold->onRelease.AddListener(owner, controls.rotateHoldRelease);
    }
  OnClick(changeButton, owner, controls.change);
}

void MatchDisplay::PrepareAtSceneLoad(bool holdRotateControl, bool experiencedPlayer, bool japanese) {
  SetText(informationText, "");
  if (auto vs = vsTextObject.lock()) vs->transform().SetLocalScale({0.0f, 0.0f});
  // From here on rotateButton stands for the chosen control and the other one is switched off.
  // This has to precede the call to Rise, which reads the scale from rotateButton.
  rotateButton = holdRotateControl ? rotateButton2 : rotateButton1;
  SetActive(holdRotateControl ? rotateButton1 : rotateButton2, false);
  const float rise = Rise(core::QZCommonAction::Instance(*rt_).iphonex());
  const engine::Rect safe = core::DeviceOf(*rt_).safeArea;
  // The safe area is given by its centre and size, so its lower edge is half a height below the
  // centre: a centre at 1200 with a height of 2200 gives 100.
  const float safeBottom = safe.center.y - safe.size.y * 0.5f;
  rotateButtonHiddenPosition = HideBelowScreen(rotateButton, rise, safeBottom);
  opponentTurnImagesHiddenPosition = HideBelowScreen(opponentTurnImages, rise, safeBottom);
  // The change button appears by scaling, not by rising, so its position is taken as the scene has
  // it.
  changeButtonHiddenPosition = PositionOf(changeButton);
  // Experienced players see no rules at all. Others keep the two English labels, and ruleLabel
  // loses its text unless the language is Japanese.
  if (experiencedPlayer) {
    SetText(ruleLabel, "");
    SetText(ruleLabelEng1, "");
    SetText(ruleLabelEng2, "");
  } else if (!japanese) {
    SetText(ruleLabel, "");
  }
  SetText(animalNameText, "");
}

void MatchDisplay::ShowMatchControls() {
  SetActive(rotateButton, true);
  SetActive(backButton, false);
  SetText(turnLabel, "");
}

void MatchDisplay::HideChangeButton() { SetActive(changeButton, false); }

void MatchDisplay::ShowRuleLabels() {
  // Only activates the labels; those PrepareAtSceneLoad emptied stay blank.
  for (const engine::ObjectRef* label : {&ruleLabel, &ruleLabelEng1, &ruleLabelEng2}) SetActive(*label, true);
}

// Sends the items to one shared x, a screen width beyond panel1, or further for an item too wide
// for that. On a screen 1000 wide with panel1 at 500 the shared target is 1500, but an item with a
// half width of 600 goes to 1600 so that its left edge clears the screen.
void MatchDisplay::SlideRuleLabelsAway(float seconds) {
  if (!rt_) return;
  const float screenWidth = rt_->screenSize().x;
  const float toRight = PositionOf(panel1).x + screenWidth;
  for (const engine::ObjectRef* item : {&ruleLabel, &ruleLabelEng1, &ruleLabelEng2, &panel0, &panel1})
    if (auto go = item->lock()) rt_->tweens().MoveX(*go, std::max(toRight, screenWidth + HalfSizeOf(*go).x), seconds);
}

void MatchDisplay::HideOpponentGameId() { SetActive(opponentGameIdText, false); }
void MatchDisplay::ShowEmoteMenuButton() { SetActive(emoteMenuButton, true); }
void MatchDisplay::ShowCheckGameConnectionButton() { SetActive(checkGameConnectionButton, true); }
void MatchDisplay::ShowBackButton() { SetActive(backButton, true); }

void MatchDisplay::ShowTurn(bool own, core::MRXLanguage language) {
  SetText(turnLabel, (own ? kOwnTurn : kOpponentTurn).For(language));
}
void MatchDisplay::ClearTurn() { SetText(turnLabel, ""); }
void MatchDisplay::ShowConnecting() { SetText(turnLabel, kConnecting); }
void MatchDisplay::ShowSearching(core::MRXLanguage language) { SetText(turnLabel, kSearching.For(language)); }

// Converts the layout's rise into screen pixels. PrepareAtSceneLoad and MoveTurnControls both
// depend on it, so the notched flag passed to the latter must match iphonex(), or the controls
// would stop at a height other than the one their hidden place was computed for.
float MatchDisplay::Rise(bool notched) const {
  const float units = notched ? game_layout::kControlRiseNotched : game_layout::kControlRise;
  auto go = rotateButton.lock();
  return units * (go ? UnitOf(*go) : 1.0f);
}

// Raises one side and lowers the other. With both hidden at -60 and a rise of 300, an own turn
// sends the rotate control to 240 and the opponent images to -60; the other turn swaps the two.
// The change button grows only on an own turn with changes left.
void MatchDisplay::MoveTurnControls(bool own, bool notched, bool changesLeft) {
  const float rise = Rise(notched);
  const float seconds = game_layout::kControlMoveSeconds;
  // Targets are absolute heights, so a repeated turn start never stacks the moves.
  if (auto go = rotateButton.lock())
    rt_->tweens().MoveY(*go, rotateButtonHiddenPosition.y + (own ? rise : 0.0f), seconds);
  if (auto go = opponentTurnImages.lock())
    rt_->tweens().MoveY(*go, opponentTurnImagesHiddenPosition.y + (own ? 0.0f : rise), seconds);
  if (auto go = changeButton.lock()) rt_->tweens().Scale(*go, own && changesLeft ? 1.0f : 0.0f, seconds);
}

void MatchDisplay::ShowWaiting(core::MRXLanguage language, int secondsLeft) {
  SetText(informationText, std::string(kWaiting.For(language)) + std::to_string(secondsLeft));
}
void MatchDisplay::ClearInformation() { SetText(informationText, ""); }
void MatchDisplay::ShowScore(int32_t score) { SetText(scoreLabel, std::to_string(score)); }
void MatchDisplay::ShowAnimalName(std::string_view name) { SetText(animalNameText, name); }
void MatchDisplay::ClearAnimalName() { SetText(animalNameText, ""); }

// Restores the colour alone; the text and scale are left as they are.
void MatchDisplay::ResetCountdown() {
  if (auto go = countDownLabel.lock())
    if (auto* g = go->GetComponent<engine::Graphic>()) g->color = engine::Color::White();
}

// The pulse starts on the exact value kCountdownPulseAt, so call this once per shown number: each
// call with that value starts another pulse, measured from the label's scale at that moment.
void MatchDisplay::ShowCountdown(int shown) {
  SetText(countDownLabel, std::to_string(shown));
  if (shown != kCountdownPulseAt) return;
  if (auto go = countDownLabel.lock()) {
    const engine::Vec2 s = go->transform().localScale();
    rt_->tweens()
        .Scale(*go, s + engine::Vec2{kCountdownPulseScale, kCountdownPulseScale}, kCountdownPulseSeconds)
        .SetLoops(kCountdownPulseCycles * 2, engine::LoopType::Yoyo);
  }
}

void MatchDisplay::ClearCountdown() { SetText(countDownLabel, ""); }

void MatchDisplay::ShowChangeCount(int32_t left) { SetText(changeCountLabel, std::to_string(left)); }

// Gone 0.3 s after the call, delay included. The object stays active at scale zero, so
// MoveTurnControls can grow it again on a later turn.
void MatchDisplay::ShrinkChangeButtonAway() {
  if (auto button = changeButton.lock())
    rt_->tweens()
        .Scale(*button, 0.0f, kChangeButtonShrinkSeconds)
        .SetEase(engine::Ease::InQuad)
        .SetDelay(kChangeButtonShrinkDelay);
}

// Grows the notice from nothing and, backAfter seconds after the call, plays the same tween in
// reverse to shrink it.
void MatchDisplay::PlayChangeNotice(engine::Color color, float backAfter) {
  auto notice = changeNotice.lock();
  if (!notice) return;
  if (auto* g = notice->GetComponent<engine::Graphic>()) g->color = color;
  // An earlier notice may still be moving; its tween has to end before the scale is reset, or both
  // would write the same scale.
  noticeTween_.Kill();
  notice->transform().SetLocalScale({0.0f, 0.0f});
  // Without SetAutoKill(false) the finished tween would be discarded and there would be nothing
  // left to play backwards.
  noticeTween_ = rt_->tweens().Scale(*notice, 1.0f, kChangeNoticeSeconds).SetAutoKill(false);
  // A copy of the handle, so the delayed call turns back this notice's tween and not the one a
  // later notice has put in noticeTween_.
  engine::Tween shown = noticeTween_;
  engine::ComponentExtension::DelayMethod(*owner_, backAfter, [shown]() mutable { shown.PlayBackwards(); });
}

// The cloud appears at x = 0 at the given height. Particles and sound are separate components, and
// either may be absent.
void MatchDisplay::PlayCloud(float y) {
  if (auto cloud = cloudParticle.lock()) {
    cloud->transform().SetPosition({0.0f, y});
    if (auto* ps = cloud->GetComponent<engine::ParticleSystem>()) ps->Play();
    if (auto* audio = cloud->GetComponent<engine::AudioSource>()) audio->Play();
  }
}

void MatchDisplay::PlayButtonSound() {
  if (auto go = bubbleButtonSound.lock())
    if (auto* audio = go->GetComponent<engine::AudioSource>()) audio->Play();
}

// Acts on rotateButton2 directly, as the tap control has no pressed state to show here.
void MatchDisplay::TintHoldControl(bool pressed) {
  if (auto go = rotateButton2.lock())
    if (auto* g = go->GetComponent<engine::Graphic>())
      g->color = pressed ? engine::Color{kPressedGrey, kPressedGrey, kPressedGrey, 1.0f} : engine::Color::White();
}

// Returns both sides to their hidden heights, whoever's turn it was. The change button is not
// touched, because ClearForGameOver moves it off the screen.
void MatchDisplay::HideTurnControls() {
  constexpr float kHideSeconds = 0.5f;
  if (auto go = rotateButton.lock()) rt_->tweens().MoveY(*go, rotateButtonHiddenPosition.y, kHideSeconds);
  if (auto go = opponentTurnImages.lock())
    rt_->tweens().MoveY(*go, opponentTurnImagesHiddenPosition.y, kHideSeconds);
}

void MatchDisplay::ClearForGameOver() {
  constexpr float kSlide = 500.0f, kSlideSeconds = 0.4f;
  if (engine::GameObject* menu = rt_->FindIncludingInactive(names::kEmoteMenuObjects))
    rt_->tweens().MoveX(*menu, -kSlide, kSlideSeconds).SetRelative();
  // At least off the right edge: a narrow screen still shows a button moved by kSlide.
  if (auto go = changeButton.lock()) {
    // The distance that puts the button's left edge on the screen's right edge. At x = 200 with a
    // half width of 50 on a screen 1000 wide it is 850, which exceeds kSlide and is used; a button
    // already near the edge moves by the full 500.
    const float offScreen = rt_->screenSize().x + HalfSizeOf(*go).x - go->transform().position().x;
    rt_->tweens().MoveX(*go, std::max(kSlide, offScreen), kSlideSeconds).SetRelative();
  }
  SetText(informationText, "");
  SetText(scoreLabel, "");
  SetText(turnLabel, "");
  SetText(animalNameText, "");
  SetText(countDownLabel, "");
  SetActive(notTouchPanel, false);
}

}  // namespace zt::match
