/*
 * Checks that localised elements pick their text, picture, button sprites and position while their
 * scene loads. Texts and pictures follow the interface language held by the manager, whereas
 * buttons and positions follow the system language, so the fixture takes both as inputs. Load
 * makes the phone, writes the stored choice and then loads the scene; the order matters because
 * the elements choose during that load. The accessors find widgets by object name, so the names
 * given in Build must match theirs.
 */
#include "core/localisation/localize_ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "../config/device_fixture.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/localisation/localize_ui_position.h"

namespace zt::core {
namespace {

using platform::SystemLanguage;
using testing::ComponentOf;
using testing::MakePhone;

// A title screen with one localised element of each kind, loaded on a phone whose system
// language and stored choice the test gives.
class LocalizedScene : public ::testing::Test {
 protected:
  // Replaces the phone, so a test may call it repeatedly and start clean each time. ASSERT_TRUE
  // can only be used in a function returning void, which is why the phone is left in rt_ rather
  // than returned; a failure there ends Load but not the calling test.
  void Load(SystemLanguage system, std::optional<std::string> stored) {
    rt_ = MakePhone({.language = system});
    if (stored) keys::Write(StoresOf(*rt_), keys::LanguageString, *stored);
    rt_->RegisterScene("TitleScene", [this](engine::Runtime& r) { Build(r); });
    ASSERT_TRUE(rt_->LoadSceneNow("TitleScene"));
  }

  // The fields are filled in after AddComponent, so an element cannot make its choice while it is
  // being added. The choice still has to be made before LoadSceneNow returns, since the tests read
  // the widgets without running a frame.
  static void Build(engine::Runtime& r) {
    engine::GameObject& button = r.CreateObject("PlayButton");
    button.AddComponent<engine::Image>();
    button.AddComponent<engine::Button>();
    auto* b = button.AddComponent<LocalizeUI>();
    b->uiType = LocalizeUIType::Button;
    b->buttonOnJp = "play_jp";
    b->buttonOnEng = "play_en";
    b->mSpriteStateJp.pressedSprite = "play_jp_pressed";
    b->mSpriteStateEng.pressedSprite = "play_en_pressed";

    engine::GameObject& text = r.CreateObject("Notice");
    text.AddComponent<engine::Label>();
    auto* t = text.AddComponent<LocalizeUI>();
    t->uiType = LocalizeUIType::Text;
    // The doubled backslash puts two characters, a backslash and an n, into the field. Turning
    // them into a real line break is the element's work, and the checks compare against a single
    // "\n".
    t->strJp = "お知らせ\\nです";
    t->strEng = "Two\\nlines";
    t->strKorean = "공지\\n사항";
    t->strDeutsch = "Zwei\\nZeilen";
    t->strFrench = "Deux\\nlignes";
    t->strSpanish = "Dos";
    t->strHantai = "公告";

    engine::GameObject& image = r.CreateObject("Logo");
    image.AddComponent<engine::Image>();
    auto* i = image.AddComponent<LocalizeUI>();
    i->uiType = LocalizeUIType::Image;
    i->imageJp = "logo_jp";
    i->imageEng = "logo_en";
    i->imageKorean = "logo_ko";
    i->imageSpanish = "logo_es";  // Spanish shows the English picture

    engine::GameObject& moved = r.CreateObject("Badge");
    auto* p = moved.AddComponent<LocalizeUIPosition>();
    p->localPositionJP = {10, 20};
    p->localPositionEN = {-10, -20};
  }

  // These references point into widgets of the current scene. Another Load or scene change
  // replaces the widgets, so read them again afterwards.
  const std::string& Text() { return ComponentOf<engine::Label>(*rt_, "Notice").text; }
  const std::string& Picture(const char* name) { return ComponentOf<engine::Image>(*rt_, name).sprite; }
  const engine::Button& PlayButton() { return ComponentOf<engine::Button>(*rt_, "PlayButton"); }
  engine::Vec2 BadgePosition() { return ComponentOf<LocalizeUIPosition>(*rt_, "Badge").transform().localPosition(); }

  std::unique_ptr<engine::Runtime> rt_;
};

// The stored language and the system language differ here, so each check shows which of the two an
// element follows: text and logo turn Korean, while the button and the badge stay Japanese.
TEST_F(LocalizedScene, KoreanChosenOnAJapaneseDeviceKeepsJapaneseButtons) {
  Load(SystemLanguage::Japanese, "Korean");
  EXPECT_EQ(Text(), "공지\n사항");
  EXPECT_EQ(Picture("Logo"), "logo_ko");
  EXPECT_EQ(Picture("PlayButton"), "play_jp") << "buttons follow the system language";
  EXPECT_EQ(PlayButton().spriteState.pressedSprite, "play_jp_pressed");
  EXPECT_EQ(BadgePosition(), (engine::Vec2{10, 20}));
}

// With nothing stored, a French system gives an English interface, so strEng is used although
// strFrench is filled in.
TEST_F(LocalizedScene, FreshFrenchDeviceShowsEnglishAndSplitsTheLineOnce) {
  Load(SystemLanguage::French, std::nullopt);
  EXPECT_EQ(Text(), "Two\nlines");
  EXPECT_EQ(Picture("Logo"), "logo_en");
  EXPECT_EQ(Picture("PlayButton"), "play_en");
  EXPECT_EQ(PlayButton().spriteState.pressedSprite, "play_en_pressed");
  EXPECT_EQ(BadgePosition(), (engine::Vec2{-10, -20}));

  LocalizeUI& element = ComponentOf<LocalizeUI>(*rt_, "Notice");
  EXPECT_EQ(element.strEng, "Two\nlines") << "the replacement is stored back";
  // A second pass finds a real line break in strEng and no escape left to replace, so the text
  // must come out unchanged.
  element.ChangeImage();
  EXPECT_EQ(Text(), "Two\nlines");
}

// The system language is English throughout, so the stored name alone makes the rows differ.
// Spanish shows the English text and picture even though strSpanish and imageSpanish are set,
// while Hantai has its own text with the English picture.
TEST_F(LocalizedScene, EachInterfaceLanguagePicksItsTextAndPicture) {
  const struct {
    const char* stored;
    const char* text;
    const char* logo;
  } cases[] = {
      {"Japanese", "お知らせ\nです", "logo_jp"},
      {"Deutsch", "Zwei\nZeilen", "logo_en"},  // no German picture: the English one
      {"Korean", "공지\n사항", "logo_ko"},
      {"French", "Deux\\nlignes", "logo_en"},  // French texts keep their escapes
      {"Spanish", "Two\nlines", "logo_en"},
      {"Hantai", "公告", "logo_en"},
      {"English", "Two\nlines", "logo_en"},
  };
  for (const auto& c : cases) {
    Load(SystemLanguage::English, c.stored);
    EXPECT_EQ(Text(), c.text) << c.stored;
    EXPECT_EQ(Picture("Logo"), c.logo) << c.stored;
  }
}

// The store still says English when the scene loads again. Japanese text after that load shows
// that the manager outlives the scene and keeps its field instead of reading the store anew.
TEST_F(LocalizedScene, ElementsOnScreenChangeOnlyWhenTheirSceneLoadsAgain) {
  Load(SystemLanguage::English, "English");
  LocalizeManager::Instance(*rt_).language = MRXLanguage::Japanese;
  EXPECT_EQ(Text(), "Two\nlines");
  ASSERT_TRUE(rt_->LoadSceneNow("TitleScene"));
  EXPECT_EQ(Text(), "お知らせ\nです");
}

// Neither object has the widget that its uiType calls for. The load must still succeed, with the
// element's widget pointer left null.
TEST(LocalizeUI, AnElementWithoutItsWidgetIsLeftAlone) {
  auto rt = MakePhone();
  rt->RegisterScene("S", [](engine::Runtime& r) {
    r.CreateObject("Bare").AddComponent<LocalizeUI>()->uiType = LocalizeUIType::Button;
    r.CreateObject("BareText").AddComponent<LocalizeUI>()->uiType = LocalizeUIType::TMPro;
  });
  ASSERT_TRUE(rt->LoadSceneNow("S"));
  EXPECT_TRUE(ComponentOf<LocalizeUI>(*rt, "Bare").mButton == nullptr);
  EXPECT_TRUE(ComponentOf<LocalizeUI>(*rt, "BareText").tmproText == nullptr);
}

}  // namespace
}  // namespace zt::core
