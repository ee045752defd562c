// Names of the game scene's objects that the match finds, shared by the scene builder, the
// match controller and the tests. The stage's own objects are named in match/stage/match_stage.h.
#pragma once

#include <string_view>

namespace zt::match::scene_names {

// The scene is registered under this string, so whoever loads it has to use the same constant.
inline constexpr std::string_view kGameScene = "GameScene";
inline constexpr std::string_view kTitleScene = "TitleScene";

// One object carries the match controller, the stage, the mirrored objects and the drop sound. The
// report form and the emote menu reach the controller through this name.
inline constexpr std::string_view kAnimalGenerator = "AnimalGenerator";
inline constexpr std::string_view kPhotonManager = "PhotonManager";
inline constexpr std::string_view kCanvas = "Canvas";
// A child of the canvas that holds the match's scale. The boards, the report form and the emote
// menu hang on the canvas itself and so are not scaled by it.
inline constexpr std::string_view kLayout = "Layout";  // the match's own interface, scaled to the screen

// Labels.
inline constexpr std::string_view kTurnLabel = "TurnLabel";
inline constexpr std::string_view kTurnLabelIPhoneX = "TurnLabelIPhoneX";
// Spelling is irregular in places, as with the small "s" here, "RuleLabeliPad" and
// "cloudparticle". Use the constants and do not retype the strings, since a lookup by a
// differently spelled name finds nothing.
inline constexpr std::string_view kScoreLabel = "scoreLabel";
inline constexpr std::string_view kScoreLabelIPhoneX = "scoreLabelIPhoneX";
inline constexpr std::string_view kAnimalNameText = "AnimalNameText";
inline constexpr std::string_view kAnimalNameTextIPhoneX = "AnimalNameTextIPhoneX";
inline constexpr std::string_view kCountDownLabel = "CountDownLabel";
inline constexpr std::string_view kInformationText = "InformationText";
inline constexpr std::string_view kRuleLabel = "RuleLabel";
inline constexpr std::string_view kRuleLabelIPad = "RuleLabeliPad";
inline constexpr std::string_view kRuleLabelEng1 = "RuleLabelEng1";
inline constexpr std::string_view kRuleLabelEng2 = "RuleLabelEng2";
inline constexpr std::string_view kUserIdText = "UserIdText";
// A child of the change button, so it scales and hides with it.
inline constexpr std::string_view kChangeCountLabel = "ChangeCountLabel";

// Panels and banners.
inline constexpr std::string_view kPanel0 = "Panel0";
inline constexpr std::string_view kPanel1 = "Panel1";
// Not unique: both start panels have a child of this name. Reach it through its panel, as a search
// of the whole scene could return either one.
inline constexpr std::string_view kPanelText = "Text";
inline constexpr std::string_view kVsText = "VSText";
inline constexpr std::string_view kNotTouchPanel = "NotTouchPanel";

// Controls.
inline constexpr std::string_view kRotateButton = "RotateButton";
// The press-and-hold variant, built at the same spot as the plain rotate button; both start
// inactive.
inline constexpr std::string_view kRotateButton2 = "RotateButton2";
inline constexpr std::string_view kChangeButton = "ChangeButton";
inline constexpr std::string_view kChangeNotice = "ChangeNotice";
// Parent of the three turn name texts and the turn icon. The scene builder dereferences this
// lookup, so the object must be created under exactly this name before the profile part is built.
inline constexpr std::string_view kOpponentTurnImages = "OpponentTurnImages";
inline constexpr std::string_view kBackButton = "BackButton";
inline constexpr std::string_view kBackButton2 = "BackButton2";
inline constexpr std::string_view kCheckGameConnectionButton = "CheckGameConnectionButton";
inline constexpr std::string_view kEmoteMenuButton = "EmoteMenuButton";

// Effects and sounds.
inline constexpr std::string_view kCloudParticle = "cloudparticle";
inline constexpr std::string_view kBubbleButtonSound = "BubbleButtonSound";
inline constexpr std::string_view kEmoteMenuObjects = "EmoteMenuObjects";

// The end of the match: the result panel with its texts, the opponent's banner pieces, the
// win and loss effects and the review request. The match controller reaches them at the end.
inline constexpr std::string_view kResultPanel = "ResultPanel";
inline constexpr std::string_view kResultText = "ResultText";
inline constexpr std::string_view kResultLoseBack = "ResultLoseBack";
inline constexpr std::string_view kTotalTitle = "TotalTitle";
inline constexpr std::string_view kTodayTitle = "TodayTitle";
inline constexpr std::string_view kTotalResult = "TotalResult";
inline constexpr std::string_view kTodayResult = "TodayResult";
// Left cell of the streak row, with RensyoRecord on its right; that row is taller than the others
// to hold two lines.
inline constexpr std::string_view kRensyoNow = "RensyoNow";
inline constexpr std::string_view kRensyoRecord = "RensyoRecord";
// Alone in its row: the builder's table has no right-hand cell beside it.
inline constexpr std::string_view kRateLabel = "RateLabel";
inline constexpr std::string_view kOpponentTurnUsernameText = "OpponentTurnUsernameText";
inline constexpr std::string_view kOpponentTurnUsernameText2 = "OpponentTurnUsernameText2";
inline constexpr std::string_view kOpponentTurnUsernameText2Turn = "OpponentTurnUsernameText2Turn";
inline constexpr std::string_view kBannerProfileOpponent = "BannerProfileOpponent";
inline constexpr std::string_view kBannerProfileMe = "BannerProfileMe";
inline constexpr std::string_view kOpponentTurnIcon = "OpponentTurnIcon";
// This and makeSound also serve as audio clip names, so their values are tied to the sound assets
// as well as to the lookups.
inline constexpr std::string_view kKiraSound = "kiraSound";
inline constexpr std::string_view kMakeSound = "makeSound";
inline constexpr std::string_view kWinParticle = "WinParticle";
inline constexpr std::string_view kWinParticleNight = "WinParticleNight";
inline constexpr std::string_view kLoseParticle = "LoseParticle";
// Built apart from its yes button: both hang on the layout and start inactive, so each has to be
// shown and hidden on its own.
inline constexpr std::string_view kReviewAlertImage = "ReviewAlertImage";
inline constexpr std::string_view kReviewYesButton = "ReviewYesButton";
inline constexpr std::string_view kHeartPanel = "HeartPanel";

}  // namespace zt::match::scene_names
