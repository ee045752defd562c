// The title screen on each device shape and in each interface language: the header clear of
// a notch by the shape's distance, the button row raised on notched phones, the tablet
// variants and scales, the title's lines and the row icons per language.
#include <gtest/gtest.h>

#include "title/events/dinosaur_event_menu.h"
#include "title/title_layout.h"
#include "title_screen.h"

namespace zt::title {
namespace {

using platform::PlatformKind;
using testing::DeviceSpec;
using testing::TitleScreen;

// headerDown is subtracted from the height of every header element, and rowUp is added to that of
// the button row. Both are in canvas units, after the screen has been scaled to the reference
// width.
struct Shape {
  const char* what;
  DeviceSpec device;
  float headerDown;
  float rowUp;
  bool tablet;
};

// The two Pixel 7 rows differ only in the fifth device number, and that alone brings the moves of
// 48 and 25. The iPad row has such a number too but expects no moves, so being a tablet takes
// precedence. The 1080 by 2340 screen gets 65 on an iPhone and 48 on Android: the mini's distance
// depends on the platform as well as the size.
const Shape kShapes[] = {
    {"iPhone without a notch", {PlatformKind::IPhone, "iPhone10,1", 750, 1334}, 0, 0, false},
    {"iPhone with a notch", {PlatformKind::IPhone, "iPhone10,3", 1125, 2436, 2202}, 48, 25, false},
    {"iPhone with the Dynamic Island", {PlatformKind::IPhone, "iPhone15,2", 1179, 2556, 2400}, 100, 25, false},
    {"iPhone mini", {PlatformKind::IPhone, "iPhone13,1", 1080, 2340, 2200}, 65, 25, false},
    {"iPad", {PlatformKind::IPhone, "iPad8,1", 1668, 2388, 2300}, 0, 0, true},
    {"Android phone", {PlatformKind::Android, "Pixel 7", 1080, 2400}, 0, 0, false},
    {"Android phone with a cutout", {PlatformKind::Android, "Pixel 7", 1080, 2400, 2280}, 48, 25, false},
    {"Android mini-sized screen is no iPhone mini", {PlatformKind::Android, "SO-02L", 1080, 2340, 2200}, 48, 25, false},
    {"Android tablet", {PlatformKind::Android, "Tab S8", 1600, 2000}, 0, 0, true},
};

TEST(TitleLayout, EachDeviceShapeGetsItsMoves) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.what);
    TitleScreen phone(s.device);
    phone.ShowTitle();
    phone.Advance(0.3f);  // the entrance has ended
    // The canvas is scaled by width alone, so its height in canvas units varies with the aspect
    // ratio. A 750 by 1334 screen is about 1.78 reference widths high, a 1600 by 2000 one only
    // 1.25.
    const float scale = static_cast<float>(s.device.width) / layout::kReferenceWidth;
    const float h = static_cast<float>(s.device.height) / scale;
    EXPECT_FLOAT_EQ(phone.Object(names::kTitleCanvas).transform().localScale().x, scale);

    auto y = [&](std::string_view name) { return phone.Object(name).transform().localPosition().y; };
    auto scaleOf = [&](std::string_view name) { return phone.Object(name).transform().localScale().x; };
    // Header elements hang a fixed distance below the top edge, hence the subtraction from h. All
    // five must move by the same headerDown, or the header would come apart on notched phones.
    EXPECT_FLOAT_EQ(y(names::kPlayerNameButton), h - layout::kPlayerName.belowTop - s.headerDown);
    EXPECT_FLOAT_EQ(y(names::kRateText), h - layout::kRateText.belowTop - s.headerDown);
    EXPECT_FLOAT_EQ(y(names::kAnimalIconButton), h - layout::kAnimalIcon.belowTop - s.headerDown);
    EXPECT_FLOAT_EQ(y(names::kCoinCounter), h - layout::kCoinCounter.belowTop - s.headerDown);
    EXPECT_FLOAT_EQ(y(names::kNoticeText), h - layout::kNoticeText.belowTop - s.headerDown);
    // The row sits at a fraction of the height instead of a fixed distance, and the notch's raise
    // is added after that fraction is taken.
    EXPECT_FLOAT_EQ(y(names::kSecondaryButtons), h * layout::kRowYFraction + s.rowUp);

    // The phone and tablet play buttons both exist in the scene; exactly one may be shown,
    // whatever the shape.
    EXPECT_EQ(phone.Shown(names::kPlayButton), !s.tablet);
    EXPECT_EQ(phone.Shown(names::kPlayButtonIPad), s.tablet);
    const float stageDown = s.tablet ? layout::kTabletStageDown : 0.0f;
    EXPECT_FLOAT_EQ(y(names::kDai), h * layout::kDai.yFraction - stageDown);
    EXPECT_FLOAT_EQ(y(names::kTitleText1), h * layout::kTitleText1.yFraction - (s.tablet ? 100.0f : 0.0f));
    EXPECT_FLOAT_EQ(scaleOf(names::kTitleText2), s.tablet ? 0.88f : 1.0f);
    EXPECT_FLOAT_EQ(scaleOf(events::kEventButton), s.tablet ? 0.75f : 1.0f);
    EXPECT_FLOAT_EQ(scaleOf(names::kSettingButton), s.tablet ? 0.8f : 1.0f);
    // Positions are local to the row, so a phone expects 0 here even where the row itself was
    // raised by 25. A tablet moves this button up by 8 and the record button down by 8.
    EXPECT_FLOAT_EQ(y(names::kSettingButton), s.tablet ? 8.0f : 0.0f) << "within the row, after the entrance";
    EXPECT_FLOAT_EQ(y(names::kRecordButton), s.tablet ? -8.0f : 0.0f);
  }
}

// Samples the entrance at three moments: one frame in, about 0.12 s in, and about 0.27 s in, when
// it must rest exactly at 0. With a rise of 200 units the first bound is -150 and the second -100.
// Linear motion would also pass the second bound, being slightly past half time by then.
TEST(TitleLayout, TheSettingsAndRecordButtonsRiseIntoPlace) {
  TitleScreen phone;
  phone.ShowTitle();
  const float start = phone.Object(names::kSettingButton).transform().localPosition().y;
  EXPECT_LT(start, -0.75f * layout::kEntranceRise) << "one frame after starting 200 units lower";
  phone.Advance(0.1f);
  const float half = phone.Object(names::kRecordButton).transform().localPosition().y;
  EXPECT_GT(half, -layout::kEntranceRise * 0.5f) << "ease-out: past half way at half time";
  EXPECT_LT(half, 0.0f);
  phone.Advance(0.15f);
  EXPECT_FLOAT_EQ(phone.Object(names::kRecordButton).transform().localPosition().y, 0.0f);
}

// The caption of a button, whichever menu built it.
engine::Label& Caption(TitleScreen& phone, std::string_view button) {
  // The caption is found through the button's children, as the menus that build these buttons need
  // not name their labels alike.
  auto labels = phone.Object(button).GetComponentsInChildren<engine::Label>(true);
  EXPECT_FALSE(labels.empty()) << button;
  return *labels.front();
}

TEST(TitleLayout, TheTitleAndTheRowFollowTheInterfaceLanguage) {
  using core::MRXLanguage;
  struct Case {
    MRXLanguage language;
    const char* first;
    const char* second;
    float iconX;
    int recordFont, settingFont;  // 0: the size the button was built with
    // Added to the layout's own x of each title line; only Korean moves them, by 100 and -140.
    float firstShift, secondShift;
  };
  const Case cases[] = {
      {MRXLanguage::Japanese, "ジップ", "タンブル", layout::kRowIconXJapanese, 0, 0, 0, 0},
      {MRXLanguage::English, "Zip", "Tumble", -57.0f, 0, 0, 0, 0},
      {MRXLanguage::Deutsch, "Zip-", "Tumble", -57.0f, 26, 22, 0, 0},
      {MRXLanguage::Korean, "집", "텀블", -57.0f, 0, 0, 100, -140},
      {MRXLanguage::French, "Zip", "Tumble", -57.0f, 0, 0, 0, 0},
  };
  // The Japanese row must stay first: it records the built sizes that later rows with a font of 0
  // are compared with.
  int builtRecordFont = 0, builtSettingFont = 0;  // as the Japanese title leaves them
  for (const Case& c : cases) {
    TitleScreen phone({}, c.language);
    phone.ShowTitle();
    if (c.language == MRXLanguage::Japanese) {
      builtRecordFont = Caption(phone, names::kRecordButton).fontSize;
      builtSettingFont = Caption(phone, names::kSettingButton).fontSize;
    }
    EXPECT_EQ(phone.Label(names::kTitleText1), c.first);
    EXPECT_EQ(phone.Label(names::kTitleText2), c.second);
    EXPECT_FLOAT_EQ(phone.Object(names::kRecordIcon).transform().localPosition().x, c.iconX);
    // A 0 falls back to the recorded size, so English expects the Japanese title's size, while
    // Deutsch expects 26 here and 22 on the settings button.
    EXPECT_EQ(Caption(phone, names::kRecordButton).fontSize, c.recordFont ? c.recordFont : builtRecordFont);
    EXPECT_EQ(Caption(phone, names::kSettingButton).fontSize, c.settingFont ? c.settingFont : builtSettingFont);
    EXPECT_FLOAT_EQ(phone.Object(names::kTitleText1).transform().localPosition().x, layout::kTitleText1.x + c.firstShift);
    EXPECT_FLOAT_EQ(phone.Object(names::kTitleText2).transform().localPosition().x, layout::kTitleText2.x + c.secondShift);
  }
}

TEST(TitleLayout, NightStarsShrinkOnTabletsOnly) {
  for (bool tablet : {false, true}) {
    DeviceSpec device;
    if (tablet) device = {PlatformKind::IPhone, "iPad8,1", 1668, 2388};
    TitleScreen phone(device);
    // Written before the title is shown, because the start-up reads the mode when it chooses
    // between the day and night objects.
    core::StoresOf(*phone.rt).prefs->SetInt("NightMode", 1);
    phone.ShowTitle();
    EXPECT_FLOAT_EQ(phone.Object("Star1").transform().localScale().x, tablet ? 0.1f : 1.0f);
  }
}

}  // namespace
}  // namespace zt::title
