/*
 * Builds the settings panel, closed, under the given canvas. BuildSettingPanel makes the pop-up,
 * puts the director, the tab director and the language controller on its root, creates one page
 * per tab and then has a builder fill each page. The builders bind presses to those components and
 * leave pointers or weak references to their widgets in the director's fields, through which they
 * can be reached later. Apart from the current language no setting is read here, so the switch
 * options start in the unselected colour.
 */
#include "title/settings/setting_panel.h"

#include <array>
#include <functional>

#include "core/localisation/localize_manager.h"
#include "core/localisation/localize_panel_controller.h"
#include "title/settings/panel_widgets.h"
#include "title/settings/setting_colors.h"

namespace zt::title {

using engine::GameObject;
using engine::Vec2;
using panels::Texts;

namespace {

// Children are placed from the panel's centre with y upwards, so x runs from -500 to 500 and y
// from -750 to 750; the title lands at 1500 / 2 - 88 = 662.
constexpr Vec2 kPanelSize{1000, 1500};
constexpr Vec2 kOptionSize{190, 100};
constexpr Vec2 kLinkSize{420, 110};
// The centre of a label 360 wide: it spans -480 to -120, just short of the first option, whose
// left edge is at -110.
constexpr float kLabelX = -300.0f;
// With the width of 520 used below, the track runs from -130 to 390, and the handle, 90 wide,
// reaches 435 at full value.
constexpr float kSliderX = 130.0f;
constexpr int kLabelFont = 44;

engine::Label& RowLabel(engine::Runtime& rt, GameObject& page, const char* name, float y, const Texts& texts) {
  engine::Label& label = panels::AddText(rt, page, name, {kLabelX, y}, {360, 90}, kLabelFont, texts);
  // Left alignment makes the labels start at the same x whatever the length of the translation.
  label.alignment = engine::TextAnchor::MiddleLeft;
  return label;
}

// One option of a switch: a button in the unselected colour, bound to `pressed`.
engine::Image* Option(engine::Runtime& rt, GameObject& page, std::string name, Vec2 at, const Texts& caption,
                      SettingViewDirector& director, void (SettingViewDirector::*pressed)()) {
  engine::Button& button = panels::AddButton(rt, page, std::move(name), at, kOptionSize, segmentInactiveColor, caption, 40);
  button.onClick.AddListener(director, [d = &director, pressed] { (d->*pressed)(); });
  return &panels::ImageOf(button);
}

// The caption holds views, not copies; the rows below pass literals, which live as long as the
// program.
struct OptionSpec {
  const char* name;
  Texts caption;
  void (SettingViewDirector::*pressed)();
};

// A row of options right of its label; the switch's options are in the order given.
SettingSwitch SwitchRow(engine::Runtime& rt, GameObject& page, const char* label, float y, const Texts& texts,
                        SettingViewDirector& director, std::initializer_list<OptionSpec> options) {
  RowLabel(rt, page, label, y, texts);
  SettingSwitch out;
  // The left edge of the first option. With options 190 wide and gaps of 15, the centres fall at
  // -15, 190 and 395; the third ends at 490, so a fourth would leave the panel.
  float x = -110.0f;
  for (const OptionSpec& o : options) {
    out.options.push_back(Option(rt, page, o.name, {x + kOptionSize.x * 0.5f, y}, o.caption, director, o.pressed));
    x += kOptionSize.x + 15.0f;
  }
  return out;
}

void BuildSoundPage(engine::Runtime& rt, GameObject& page, SettingViewDirector& d) {
  // The caption braces here and below follow the field order of Texts: Japanese, English, German,
  // Korean.
  RowLabel(rt, page, "BGMLabel", 520, {"BGM", "Music", "Musik", "배경음악"});
  d.bgmSlider = &panels::AddSlider(rt, page, "BGMSlider", {kSliderX, 520}, 520);
  d.bgmSlider->onValueChanged.AddListener(d, [p = &d](float v) { p->BGMSliderValueChanged(v); });
  RowLabel(rt, page, "SoundLabel", 370, {"効果音", "Sound", "Effekte", "효과음"});
  d.soundSlider = &panels::AddSlider(rt, page, "SoundSlider", {kSliderX, 370}, 520);
  d.soundSlider->onValueChanged.AddListener(d, [p = &d](float v) { p->SoundSliderValueChanged(v); });
  d.bgmSelect = SwitchRow(rt, page, "BGMSelectLabel", 220, {"曲", "Track", "Titel", "곡"}, d,
                          {{"BGMSelectButton1", {"曲1", "Track 1", "Titel 1", "곡 1"}, &SettingViewDirector::BGMSelectButton1Pressed},
                           {"BGMSelectButton2", {"曲2", "Track 2", "Titel 2", "곡 2"}, &SettingViewDirector::BGMSelectButton2Pressed}});
}

void BuildGamePage(engine::Runtime& rt, GameObject& page, SettingViewDirector& d) {
  d.rotateSelect = SwitchRow(rt, page, "RotateLabel", 560, {"回転", "Rotation", "Drehen", "회전"}, d,
                             {{"RotateSelectButton1", {"タイプ1", "Type 1", "Typ 1", "타입 1"}, &SettingViewDirector::RotateSelectButton1Pressed},
                              {"RotateSelectButton2", {"タイプ2", "Type 2", "Typ 2", "타입 2"}, &SettingViewDirector::RotateSelectButton2Pressed}});
  d.emoteSelect = SwitchRow(rt, page, "EmoteLabel", 420, {"スタンプ", "Emotes", "Emotes", "이모트"}, d,
                            {{"EmoteOnButton", {"オン", "On", "An", "켜기"}, &SettingViewDirector::EmoteOnButtonPressed},
                             {"EmoteFriendOnlyButton", {"フレンド", "Friends", "Freunde", "친구"}, &SettingViewDirector::EmoteFriendOnlyButtonPressed},
                             {"EmoteOffButton", {"オフ", "Off", "Aus", "끄기"}, &SettingViewDirector::EmoteOffButtonPressed}});
  d.background = SwitchRow(rt, page, "BackgroundLabel", 280, {"背景", "Background", "Hintergrund", "배경"}, d,
                           {{"BackgroundDayButton", {"昼", "Day", "Tag", "낮"}, &SettingViewDirector::BackgroundDayButton},
                            {"BackgroundNightButton", {"夜", "Night", "Nacht", "밤"}, &SettingViewDirector::BackgroundNightButton}});
  // Off stands at index 0 here, while the emote and opponent-name switches have their on option
  // first; swapping a pair changes what an index into `options` means.
  d.record = SwitchRow(rt, page, "RecordLabel", 140, {"録画", "Replay", "Aufnahme", "녹화"}, d,
                       {{"RecordGameModeOffButton", {"オフ", "Off", "Aus", "끄기"}, &SettingViewDirector::RecordGameModeOff},
                        {"RecordGameModeOnButton", {"オン", "On", "An", "켜기"}, &SettingViewDirector::RecordGameModeOn}});
  d.opponentName = SwitchRow(rt, page, "OpponentNameLabel", 0, {"相手の名前", "Rival's name", "Gegnername", "상대 이름"}, d,
                             {{"ShowOpponentNameOnButton", {"表示", "Show", "Zeigen", "표시"}, &SettingViewDirector::ShowOpponentNameOn},
                              {"ShowOpponentNameOffButton", {"隠す", "Hide", "Verbergen", "숨기기"}, &SettingViewDirector::ShowOpponentNameOff}});
  // The haptic switch: one button, with an "off" mark over it while haptics are off.
  GameObject& row = panels::Node(rt, page, "HapticSwitch", {0, -140});
  // Label and button sit at y 0 of their own row object, so `hapticSwitch` reaches both at once.
  RowLabel(rt, row, "HapticLabel", 0, {"振動", "Haptics", "Vibration", "진동"});
  // The x of -15 is the centre of a first option in the rows above, which lines the button up with
  // them.
  engine::Button& toggle = panels::AddButton(rt, row, "HapticButton", {-15, 0}, kOptionSize, segmentActiveColor,
                                             {"振動", "Vibrate", "Vibration", "진동"}, 40);
  toggle.onClick.AddListener(d, [p = &d] { p->HapticButtonPressed(); });
  engine::Image& mark = panels::AddImage(rt, toggle.gameObject(), "HapticOffMark", {0, 0}, kOptionSize, segmentInactiveColor);
  // The mark covers the whole button, so it has to let presses through or haptics could not be
  // turned on again.
  mark.raycastTarget = false;
  panels::AddText(rt, mark.gameObject(), "Text", {0, 0}, kOptionSize, 40, {"オフ", "Off", "Aus", "끄기"}, engine::Color::White());
  d.hapticSwitch = row.weak_from_this();
  d.hapticOffMark = mark.gameObject().weak_from_this();
}

void BuildLanguagePage(engine::Runtime& rt, GameObject& page, core::LocalizePanelController& languages) {
  struct Choice {
    const char* name;
    const char* caption;  // each language names itself
    // The number handed to LanguageButtonPressed, which does not follow the row: Japanese comes
    // first on the page but is number 1.
    int button;
    core::MRXLanguage language;
  };
  constexpr std::array<Choice, 4> kChoices = {{{"LanguageJapaneseButton", "日本語", 1, core::MRXLanguage::Japanese},
                                               {"LanguageEnglishButton", "English", 0, core::MRXLanguage::English},
                                               {"LanguageDeutschButton", "Deutsch", 2, core::MRXLanguage::Deutsch},
                                               {"LanguageKoreanButton", "한국어", 3, core::MRXLanguage::Korean}}};
  // Read once while building; a language without a button here leaves all four in the unselected
  // colour.
  const core::MRXLanguage current = core::LocalizeManager::Instance(rt).language;
  float y = 520;
  for (const Choice& c : kChoices) {
    // German and Korean stay empty and fall back to the second text, so a button keeps its own
    // name in every interface language.
    const Texts caption{c.caption, c.caption};
    engine::Button& button = panels::AddButton(rt, page, c.name, {0, y}, {520, 120},
                                               c.language == current ? segmentActiveColor : segmentInactiveColor, caption, 48);
    button.onClick.AddListener(languages, [l = &languages, n = c.button] { l->LanguageButtonPressed(n); });
    y -= 170;
  }
}

void BuildOtherPage(engine::Runtime& rt, GameObject& page, SettingViewDirector& d) {
  using Press = std::function<void()>;
  auto link = [&](const char* name, Vec2 at, const Texts& caption, Press press) -> GameObject& {
    engine::Button& b = panels::AddButton(rt, page, name, at, kLinkSize, panels::kPlainButton, caption, 38);
    // An empty `press` is left unbound, because calling an empty std::function throws
    // std::bad_function_call.
    if (press) b.onClick.AddListener(d, std::move(press));
    return b.gameObject();
  };
  link("PrivacyButton", {-225, 560}, {"プライバシーポリシー", "Privacy policy", "Datenschutz", "개인정보 처리방침"},
       [p = &d] { p->OpenPrivacyButtonPressed(); });
  // Phones and tablets have their own variants of the request, review and social buttons.
  struct Variant {
    const char* name;
    Vec2 at;
    Texts caption;
    void (SettingViewDirector::*pressed)();
  };
  const std::array<Variant, 3> variants = {{
      // The request form binds these when it is built (title/title_forms.cpp).
      {"RequestButton", {225, 560}, {"ご要望", "Requests", "Wünsche", "요청"}, nullptr},
      {"ReviewButton", {-225, 420}, {"レビューする", "Review", "Bewerten", "리뷰"}, &SettingViewDirector::OpenReviewButtonPressed},
      {"TwitterButton", {225, 420}, {"公式SNS", "Our page", "Unsere Seite", "공식 SNS"}, &SettingViewDirector::OpenTwitter},
  }};
  for (const Variant& v : variants)
    for (const bool tablet : {false, true}) {
      Press press;
      // A null handler must leave `press` empty; wrapped in a lambda it would count as set and be
      // bound.
      if (v.pressed) press = [p = &d, f = v.pressed] { (p->*f)(); };
      GameObject& go = link(tablet ? (std::string(v.name) + "_tablet").c_str() : v.name, v.at, v.caption, std::move(press));
      // Both variants of a button share one position and would overlap if `phoneVariants` and
      // `tabletVariants` were shown together.
      if (tablet) go.transform().SetLocalScale({0.85f, 0.85f});
      (tablet ? d.tabletVariants : d.phoneVariants).push_back(go.weak_from_this());
    }
  d.leaderboardButtons.push_back(link("GameCenterButton", {-225, 280}, {"ランキング", "Leaderboard", "Bestenliste", "랭킹"},
                                      [p = &d] { p->GameCenteriOSButtonPressed(); })
                                     .weak_from_this());
  // Bound by the backup panel, which owns the data transfer.
  link(std::string(kBackUpButtonName).c_str(), {225, 280}, {"データ引き継ぎ", "Data transfer", "Datenübertragung", "데이터 이전"}, {});
  link("GroundSettingButton", {-225, 140}, {"ステージ設定", "Stage settings", "Bühne", "스테이지 설정"},
       [p = &d] { p->ToGroundSettingScene(); });
  // This label and the next are built without a text and without LocalizeUI; they are filled
  // through the references kept in the director.
  engine::Label& id = panels::AddLabel(rt, page, "UserIdLabel", {0, -380}, {900, 70}, 36);
  d.userIdLabel = id.gameObject().weak_from_this();
  engine::Label& debug = panels::AddLabel(rt, page, "DebugLabel", {0, -450}, {900, 60}, 28);
  d.debugLabel = debug.gameObject().weak_from_this();
}

void BuildRecordDescription(engine::Runtime& rt, GameObject& contents, SettingViewDirector& d) {
  // The box hangs under the contents and not under a page, so hiding a page does not hide it.
  engine::Image& box = panels::AddImage(rt, contents, "RecordDescription", {0, 0}, {860, 600}, engine::Color::FromBytes(255, 236, 190));
  panels::AddText(rt, box.gameObject(), "Text", {0, 80}, {800, 300}, 38,
                  {"対戦の録画をオンにしました。\\n対戦の後で見返すことができます。", "Replay recording is on.\\nWatch your matches after they end.",
                   "Aufnahme ist an.\\nSieh deine Spiele danach an.", "녹화가 켜졌습니다.\\n대전 후에 다시 볼 수 있습니다."});
  panels::AddButton(rt, box.gameObject(), "RecordDescriptionCloseButton", {0, -200}, {260, 100}, panels::kCloseButton, {"閉じる", "Close", "Schließen", "닫기"})
      .onClick.AddListener(d, [p = &d] { p->CloseRecordDescription(); });
  box.gameObject().SetActive(false);
  d.recordDescription = box.gameObject().weak_from_this();
}

}  // namespace

SettingViewDirector& BuildSettingPanel(engine::Runtime& rt, GameObject& canvas) {
  const auto panel = panels::AddPanel<SettingViewDirector>(rt, canvas, std::string(kSettingPanelName), "Setting", kPanelSize,
                                                           {"設定", "Settings", "Einstellungen", "설정"},
                                                           &SettingViewDirector::CloseButtonPressed);
  GameObject& contents = *panel.contents;
  SettingViewDirector* director = panel.director;
  GameObject& root = director->gameObject();
  // The controllers sit on the root because a closed pop-up hides the dimming and shrinks the
  // contents to nothing, but leaves the root itself active.
  auto* languages = root.AddComponent<core::LocalizePanelController>();
  auto* tabs = root.AddComponent<SettingPanelNewDirector>();
  director->tabs = tabs;

  const std::array<Texts, 4> tabNames = {{{"サウンド", "Sound", "Ton", "사운드"},
                                          {"ゲーム", "Game", "Spiel", "게임"},
                                          {"言語", "Language", "Sprache", "언어"},
                                          {"その他", "Other", "Weiteres", "기타"}}};
  // `i` ties together the name, the tab picture, the page and the number given to
  // SegmentTabButtonPressed, so these must stay in the same order. The tab centres are -375, -125,
  // 125 and 375, which leaves 15 between tabs 235 wide.
  for (int i = 0; i < 4; ++i) {
    engine::Button& tab = panels::AddButton(rt, contents, "Tab" + std::to_string(i), {-375.0f + 250.0f * static_cast<float>(i), 540},
                                            {235, 100}, i == 0 ? tabActiveColor : tabInactiveColor, tabNames[static_cast<size_t>(i)], 40);
    tab.onClick.AddListener(*tabs, [tabs, i] { tabs->SegmentTabButtonPressed(i); });
    tabs->tabs.push_back(&panels::ImageOf(tab));
    // A page's origin lies 150 below the panel's: a row at y 560 stands at 410 in the panel, under
    // the tabs, whose lower edge is 540 - 50 = 490.
    GameObject& page = panels::Node(rt, contents, "Page" + std::to_string(i), {0, -150});
    page.SetActive(i == 0);
    tabs->pages.push_back(page.weak_from_this());
  }
  // The lock is not checked, so this is only for use here, right after the loop has created the
  // pages.
  auto page = [&](int i) -> GameObject& { return *tabs->pages[static_cast<size_t>(i)].lock(); };
  // The page numbers follow `tabNames`: 0 sound, 1 game, 2 language, 3 other.
  BuildSoundPage(rt, page(0), *director);
  BuildGamePage(rt, page(1), *director);
  BuildLanguagePage(rt, page(2), *languages);
  BuildOtherPage(rt, page(3), *director);
  BuildRecordDescription(rt, contents, *director);
  return *director;
}

}  // namespace zt::title
