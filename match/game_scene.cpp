/*
 * Assembles a whole match scene in code, from canvas and labels to the match controller.
 * BuildGameScene runs the helpers in a fixed order, because later ones find objects of earlier
 * ones by name: the profile part needs the turn images from the controls, the gift needs the coin
 * view's button. Screen fractions become pixel positions through Place, while sizes stay in layout
 * units that the Layout object scales. Much of the interface is built hidden, either inactive or
 * at zero scale, and waits for the match to show it. Callbacks between parts search for their
 * target when called, since some targets are created after them.
 */
#include "match/game_scene.h"

#include <iterator>
#include <string>
#include <tuple>

#include "core/identity/ban_check.h"
#include "core/identity/game_id.h"
#include "core/services.h"
#include "economy/daily/bonus_coin_view_controller.h"
#include "emotes/emote_director.h"
#include "engine/audio_source.h"
#include "engine/particle_system.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/animal_generator.h"
#include "match/director/end_menu.h"
#include "match/director/result_boards.h"
#include "match/director/game_director.h"
#include "match/director/game_over_view_director.h"
#include "match/game_scene_layout.h"
#include "match/game_scene_names.h"
#include "match/match_log/game_info_sender.h"
#include "match/match_log/report_manager.h"
#include "match/mirrored_objects.h"
#include "match/photon_manager.h"
#include "match/press_hold_trigger.h"
#include "match/profile/vs_profile_banner.h"
#include "match/stage/match_stage.h"
#include "match/stage/stage_layout.h"

namespace zt::match {

namespace {

namespace L = game_layout;
namespace N = scene_names;
using engine::GameObject;
using engine::Vec2;

// The position is set on the screen, not relative to the parent, so a fraction means the same spot
// under any parent. A child given its parent's own place therefore lands on the parent's centre.
GameObject& Place(engine::Runtime& rt, std::string_view name, const L::Place& place, GameObject& parent) {
  GameObject& go = rt.CreateObject(std::string(name), &parent.transform());
  go.transform().SetPosition(stage_layout::OnScreen(rt.screenSize(), place.fraction));
  return go;
}

// Labels show text only: taps go through them to the stage.
engine::Label& MakeLabel(engine::Runtime& rt, std::string_view name, const L::Place& place, GameObject& parent,
                         int fontSize = L::kSmallFont) {
  auto* label = Place(rt, name, place, parent).AddComponent<engine::Label>();
  label->size = place.size;
  label->fontSize = fontSize;
  label->raycastTarget = false;
  return *label;
}

// Image and Button sit on the same object; callers that need more, such as the hold trigger or a
// hidden start, add it to the returned object.
GameObject& MakeButton(engine::Runtime& rt, std::string_view name, const L::Place& place, GameObject& parent,
                       std::string_view picture) {
  GameObject& go = Place(rt, name, place, parent);
  auto* image = go.AddComponent<engine::Image>();
  image->sprite = std::string(picture);
  image->size = place.size;
  go.AddComponent<engine::Button>();
  return go;
}

// `hits` decides whether the picture catches taps. Each caller here passes false, so these
// pictures never block what lies under them.
GameObject& MakeImage(engine::Runtime& rt, std::string_view name, const L::Place& place, GameObject& parent,
                      std::string_view picture, bool hits) {
  GameObject& go = Place(rt, name, place, parent);
  auto* image = go.AddComponent<engine::Image>();
  image->sprite = std::string(picture);
  image->size = place.size;
  image->raycastTarget = hits;
  return go;
}

// Moves a control placed by a fraction of the screen until all of it, with a margin, lies
// inside the safe area: a short or notched screen would cut it otherwise.
void KeepInSafeArea(engine::Runtime& rt, GameObject& go, Vec2 sizeUnits) {
  // Safe area and position are in pixels while `sizeUnits` is in layout units, so the size is
  // scaled before they are compared.
  const engine::Rect safe = core::DeviceOf(rt).safeArea;
  const float unit = L::LayoutScale(rt.screenSize());
  // Half the control plus the margin, in pixels. On a screen 750 wide the unit is 750 / 1125 =
  // 2/3, so a control of 200 gives (100 + 20) * 2/3 = 80.
  const Vec2 half = (sizeUnits * 0.5f + Vec2{L::kControlMargin, L::kControlMargin}) * unit;
  // The range the centre may take. With the safe area's bottom at 100 and a half size of 120, the
  // centre may not go below 220; a control placed at 122 is lifted to 220.
  const Vec2 lo = safe.center - safe.size * 0.5f + half, hi = safe.center + safe.size * 0.5f - half;
  Vec2 at = go.transform().position();
  // A control too big for the safe area makes lo exceed hi. That axis is then left where the
  // fraction put it, as there is no valid range to clamp to; the other axis is still corrected.
  if (lo.x <= hi.x) at.x = engine::Clamp(at.x, lo.x, hi.x);
  if (lo.y <= hi.y) at.y = engine::Clamp(at.y, lo.y, hi.y);
  go.transform().SetPosition(at);
}

// The plain and the IPhoneX label of each pair are both built and both left active, so choosing
// between them is up to the code that finds them by name.
void BuildLabels(engine::Runtime& rt, GameObject& canvas) {
  MakeLabel(rt, N::kTurnLabel, L::kTurnLabel, canvas, L::kTurnFont);
  MakeLabel(rt, N::kTurnLabelIPhoneX, L::kTurnLabelIPhoneX, canvas, L::kTurnFont);
  MakeLabel(rt, N::kScoreLabel, L::kScoreLabel, canvas, L::kTurnFont);
  MakeLabel(rt, N::kScoreLabelIPhoneX, L::kScoreLabelIPhoneX, canvas, L::kTurnFont);
  MakeLabel(rt, N::kAnimalNameText, L::kAnimalNameText, canvas);
  MakeLabel(rt, N::kAnimalNameTextIPhoneX, L::kAnimalNameTextIPhoneX, canvas);
  MakeLabel(rt, N::kCountDownLabel, L::kCountDownLabel, canvas, L::kCountDownFont);
  MakeLabel(rt, N::kInformationText, L::kInformationText, canvas);
  MakeLabel(rt, N::kUserIdText, L::kUserIdText, canvas);

  // The rule labels wait for the opening; their text is scene content in every language.
  MakeLabel(rt, N::kRuleLabel, L::kRuleLabel, canvas).text =
      "動物を落とさないように交互に積み上げよう！\n水に落とした方の負け";
  MakeLabel(rt, N::kRuleLabelIPad, L::kRuleLabelIPad, canvas).text =
      "動物を落とさないように交互に積み上げよう！\n水に落とした方の負け";
  MakeLabel(rt, N::kRuleLabelEng1, L::kRuleLabelEng1, canvas).text = "Take turns stacking the animals.";
  MakeLabel(rt, N::kRuleLabelEng2, L::kRuleLabelEng2, canvas).text = "Whoever drops one into the water loses.";
  // Switched off by name once their texts are set. A rule label added above has to be listed here
  // too, or it would show from the first frame.
  for (std::string_view name : {N::kRuleLabel, N::kRuleLabelIPad, N::kRuleLabelEng1, N::kRuleLabelEng2})
    if (GameObject* go = rt.FindIncludingInactive(name)) go->SetActive(false);

  // The text is a child without a position of its own, so it stays centred on the panel, with the
  // same size. Both children bear the same name and are told apart only by their panel.
  for (auto [name, place] : {std::pair{N::kPanel0, L::kPanel0}, std::pair{N::kPanel1, L::kPanel1}}) {
    GameObject& panel = MakeImage(rt, name, place, canvas, "panel", false);
    auto* text = rt.CreateObject(std::string(N::kPanelText), &panel.transform()).AddComponent<engine::Label>();
    text->size = place.size;
    text->raycastTarget = false;
  }
  MakeLabel(rt, N::kVsText, L::kVsText, canvas, L::kTurnFont).text = "VS";
}

void BuildControls(engine::Runtime& rt, GameObject& canvas) {
  MakeButton(rt, N::kRotateButton, L::kRotateButton, canvas, "rotate_button");
  // Shares the place of the plain rotate button, so only one of the two should be shown at a time.
  // PressHoldTrigger is what sets this one apart.
  GameObject& hold = MakeButton(rt, N::kRotateButton2, L::kRotateButton, canvas, "rotate_button_hold");
  hold.AddComponent<PressHoldTrigger>();
  // Both wait below the screen until the start shows the one in use.
  rt.FindIncludingInactive(N::kRotateButton)->SetActive(false);
  hold.SetActive(false);

  // Left active, as its place is already below the screen edge. BuildResultAndProfile later hangs
  // the turn names and the icon on it.
  MakeImage(rt, N::kOpponentTurnImages, L::kOpponentTurnImages, canvas, "opponent_turn", false);
  GameObject& change = MakeButton(rt, N::kChangeButton, L::kChangeButton, canvas, "change_button");
  KeepInSafeArea(rt, change, L::kChangeButton.size);
  // Zero scale hides the button while it stays active, and the count label below vanishes with it
  // as its child. The safe-area step above works from the layout size, so the scale does not
  // affect it.
  change.transform().SetLocalScale({0.0f, 0.0f});
  // The place passed here is only a start: size and position are replaced below, which puts the
  // badge 72 units right of and above the button's centre.
  auto& count = MakeLabel(rt, N::kChangeCountLabel, L::kChangeButton, change, L::kChangeCountFont);
  count.size = L::kChangeCountSize;
  count.transform().SetLocalPosition(L::kChangeCountAt);
  count.text = "2";
  GameObject& notice = MakeImage(rt, N::kChangeNotice, L::kChangeNotice, canvas, "change_notice", false);
  notice.transform().SetLocalScale({0.0f, 0.0f});

  // The back button is the one corner button that starts visible; its second form and the emote
  // button are clamped in the same way and then switched off.
  KeepInSafeArea(rt, MakeButton(rt, N::kBackButton, L::kBackButton, canvas, "back_button"), L::kBackButton.size);
  GameObject& back2 = MakeButton(rt, N::kBackButton2, L::kBackButton2, canvas, "back_button");
  KeepInSafeArea(rt, back2, L::kBackButton2.size);
  back2.SetActive(false);
  MakeButton(rt, N::kCheckGameConnectionButton, L::kCheckGameConnectionButton, canvas, "connection_button")
      .SetActive(false);
  GameObject& emote = MakeButton(rt, N::kEmoteMenuButton, L::kEmoteMenuButton, canvas, "emote_button");
  KeepInSafeArea(rt, emote, L::kEmoteMenuButton.size);
  emote.SetActive(false);

  GameObject& cover = Place(rt, N::kNotTouchPanel, L::kNotTouchPanel, canvas);
  auto* image = cover.AddComponent<engine::Image>();
  image->size = Vec2::Scale(rt.screenSize(), L::kNotTouchPanel.size);
  image->color = engine::Color::Clear();
  cover.SetActive(false);
}

// What the end of the match and the opponent's profile show; all off until they are used.
void BuildResultAndProfile(engine::Runtime& rt, GameObject& canvas) {
  // Everything created under `panel` shows and hides with it, so one SetActive on the panel is
  // enough for the whole result.
  GameObject& panel = MakeImage(rt, N::kResultPanel, L::kResultPanel, canvas, "result_panel", false);
  // Given the panel's own place, so it covers the panel exactly.
  MakeImage(rt, N::kResultLoseBack, L::kResultPanel, panel, "result_lose_back", false);
  // Positions are layout units from the panel's centre, unlike Place, which takes screen
  // fractions.
  auto onPanel = [&](std::string_view name, Vec2 at, Vec2 size, int fontSize) -> engine::Label& {
    auto* label = rt.CreateObject(std::string(name), &panel.transform()).AddComponent<engine::Label>();
    label->transform().SetLocalPosition(at);
    label->size = size;
    label->fontSize = fontSize;
    label->raycastTarget = false;
    return *label;
  };
  // A win keeps the panel's own text; a loss writes "Lose" over it.
  engine::Label& result = onPanel(N::kResultText, {0.0f, L::kResultTextY}, L::kResultTextSize, L::kTurnFont);
  result.text = "Win";
  result.color = engine::Color{1.0f, 0.84f, 0.2f, 1.0f};
  // A child of the panel, so it hides with it, but its spot comes from a screen fraction and not
  // from the panel's centre.
  MakeImage(rt, N::kHeartPanel, L::kHeartPanel, panel, "heart_panel", false);
  // Row r here goes with kResultRows[r], and the column with kResultColumnsX, so the tables must
  // keep the same order and length. RensyoRecord, at row 2 and column 1, lands at (210, -55) with
  // a size of 400 by 110. The empty name in the last row marks a cell that gets no label.
  const std::string_view rows[][2] = {{N::kTotalTitle, N::kTotalResult},
                                      {N::kTodayTitle, N::kTodayResult},
                                      {N::kRensyoNow, N::kRensyoRecord},
                                      {N::kRateLabel, {}}};
  for (size_t r = 0; r < std::size(rows); ++r)
    for (size_t c = 0; c < 2; ++c)
      if (!rows[r][c].empty())
        onPanel(rows[r][c], {L::kResultColumnsX[c], L::kResultRows[r].y}, {L::kResultColumnWidth, L::kResultRows[r].height},
                L::kSmallFont);
  panel.SetActive(false);

  // Dereferenced without a test: BuildControls must have made the turn images before this runs.
  GameObject& turnImages = *rt.FindIncludingInactive(N::kOpponentTurnImages);
  // As children of the turn images, the names need no hiding of their own; they rise and sink with
  // their parent.
  for (auto [name, offset] : {std::pair{N::kOpponentTurnUsernameText, L::kOpponentTurnUsername},
                              std::pair{N::kOpponentTurnUsernameText2, L::kOpponentTurnUsername2},
                              std::pair{N::kOpponentTurnUsernameText2Turn, L::kOpponentTurnUsername2Turn}}) {
    auto* label = rt.CreateObject(std::string(name), &turnImages.transform()).AddComponent<engine::Label>();
    label->transform().SetLocalPosition(offset.at);
    label->size = offset.size;
    label->fontSize = L::kSmallFont;
    label->raycastTarget = false;
  }
  for (auto [name, place, picture] : {std::tuple{N::kBannerProfileOpponent, L::kBannerOpponent, "banner_opponent"},
                                      std::tuple{N::kBannerProfileMe, L::kBannerMe, "banner_me"}}) {
    // The banner's contents are built while it is still active, and only then is it switched off.
    GameObject& banner = MakeImage(rt, name, place, canvas, picture, false);
    BuildVSProfileBanner(rt, banner);
    banner.SetActive(false);
  }
  GameObject& turnIcon = rt.CreateObject(std::string(N::kOpponentTurnIcon), &turnImages.transform());
  turnIcon.transform().SetLocalPosition(L::kOpponentTurnIcon.at);
  auto* icon = turnIcon.AddComponent<engine::Image>();
  // A first picture, so that the icon has a sprite before the opponent's is known.
  icon->sprite = "icon0";
  icon->size = L::kOpponentTurnIcon.size;
  icon->raycastTarget = false;
  MakeImage(rt, N::kReviewAlertImage, L::kReviewAlertImage, canvas, "review_alert", false).SetActive(false);
  MakeButton(rt, N::kReviewYesButton, L::kReviewYesButton, canvas, "review_yes").SetActive(false);
}

void BuildEffects(engine::Runtime& rt) {
  // The effects hang under no canvas. The particle systems are set not to loop, so each start
  // gives a single burst: half a second for the cloud, two seconds for the win and loss effects.
  GameObject& cloud = rt.CreateObject(std::string(N::kCloudParticle));
  auto* ps = cloud.AddComponent<engine::ParticleSystem>();
  ps->loop = false;
  ps->duration = 0.5f;
  cloud.AddComponent<engine::AudioSource>()->clip = "cloud";
  rt.CreateObject(std::string(N::kBubbleButtonSound)).AddComponent<engine::AudioSource>()->clip = "bubble";
  // The object name doubles as the clip name here, so renaming either constant also changes which
  // clip is asked for.
  for (std::string_view name : {N::kKiraSound, N::kMakeSound})
    rt.CreateObject(std::string(name)).AddComponent<engine::AudioSource>()->clip = std::string(name);
  for (std::string_view name : {N::kWinParticle, N::kWinParticleNight, N::kLoseParticle}) {
    auto* effect = rt.CreateObject(std::string(name)).AddComponent<engine::ParticleSystem>();
    effect->loop = false;
    effect->duration = 2.0f;
  }
}

// The gift pop-up that the game-over view's gift button opens; taking a gift animates and
// refreshes the game-over view's own coin label.
void BuildGameGift(engine::Runtime& rt) {
  // Needs BuildCoinView to have run, because the button wired at the end is looked up once, now.
  // If it is absent, the pop-up exists but nothing here opens it.
  economy::BonusCoinViewController& gift = economy::BuildBonusCoinView(rt, economy::GiftScene::Game);
  // The view is found on each call: its director object is created later in BuildGameScene, so a
  // pointer taken now would be null.
  gift.gameSceneCoinPlus = [&rt](int32_t n) {
    if (auto* view = GameOverViewDirector::Find(rt)) view->AnimCoinPlusText(n);
  };
  gift.gameSceneCoinLabel = [&rt] {
    if (auto* view = GameOverViewDirector::Find(rt)) view->InputCoinTextCount();
  };
  if (GameObject* button = rt.FindIncludingInactive(GameOverViewDirector::kGameGiftButton))
    button->GetComponent<engine::Button>()->onClick.AddListener(gift, [&gift] { gift.ShowAction(); });
}

}  // namespace

// The order of calls matters. The end menu comes before the result boards, which add buttons to
// it, and the coin view before the gift, which wires its button.
void BuildGameScene(engine::Runtime& rt) {
  BuildStageObjects(rt);

  GameObject& canvas = rt.CreateObject(std::string(N::kCanvas));
  canvas.AddComponent<engine::Canvas>()->screenSpace = true;
  // The match's own layout, in units of a screen kLayoutWidth wide; the pop-ups (boards,
  // forms, emote menu) scale themselves to the screen.
  GameObject& layout = rt.CreateObject(std::string(N::kLayout), &canvas.transform());
  // The scale is at most 1: a 200 unit button is 133 pixels wide on a 750 pixel screen and 200 on
  // one of 1125 or more. It is set before anything is placed under the layout, so pixel positions
  // are set against the final scale.
  const float unit = L::LayoutScale(rt.screenSize());
  layout.transform().SetLocalScale({unit, unit});
  BuildLabels(rt, layout);
  BuildControls(rt, layout);
  BuildResultAndProfile(rt, layout);
  end_menu::BuildEndMenu(rt, layout);
  BuildCoinView(rt, layout);
  result_boards::BuildResultBoards(rt, canvas);
  BuildGameGift(rt);
  BuildEffects(rt);

  // The scene's own identity object, which matchmaking asks for the ids and the name ban.
  rt.CreateObject(std::string(core::GameId::kObjectName)).AddComponent<core::GameId>();
  core::BanCheck::AddToScene(rt);
  rt.CreateObject(std::string(N::kPhotonManager)).AddComponent<PhotonManager>();

  // The directors come after the interface, so the labels, buttons and panels are already there
  // when these components are added.
  rt.CreateObject(std::string(GameDirector::kObjectName)).AddComponent<GameDirector>();
  rt.CreateObject(std::string(GameOverViewDirector::kObjectName)).AddComponent<GameOverViewDirector>();
  rt.CreateObject(std::string(GameInfoSender::kObjectName)).AddComponent<GameInfoSender>();
  rt.CreateObject(std::string(ReportManager::kObjectName)).AddComponent<ReportManager>();

  // AnimalGenerator is added last, with the stage, the mirrored objects and the drop sound already
  // on the same object.
  GameObject& generator = rt.CreateObject(std::string(N::kAnimalGenerator));
  generator.AddComponent<MatchStage>();
  generator.AddComponent<MirroredObjects>();
  generator.AddComponent<engine::AudioSource>()->clip = "drop";
  generator.AddComponent<AnimalGenerator>();

  // The emote menu sends through the match controller, which applies the emote switch.
  emotes::BuildEmoteMenu(rt, canvas, stage_layout::OnScreen(rt.screenSize(), L::kEmoteMenuButton.fraction)).sendEmote =
      [&rt](int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) {
        // Looked up on every send, so the menu holds no pointer to the controller; if it is gone,
        // the emote is dropped silently.
        if (GameObject* go = rt.FindIncludingInactive(N::kAnimalGenerator))
          if (auto* g = go->GetComponent<AnimalGenerator>()) g->CallEmoteSendButtonAction(emoteNumber, emoteAnimalNumber, special);
      };
}

// Only stores the builder under the scene's name; the objects are made when the scene is loaded,
// afresh each time.
void RegisterGameScene(engine::Runtime& runtime) {
  runtime.RegisterScene(std::string(N::kGameScene), [](engine::Runtime& rt) { BuildGameScene(rt); });
}

}  // namespace zt::match
