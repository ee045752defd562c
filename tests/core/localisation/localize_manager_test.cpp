/*
 * Checks how the interface language is chosen, stored and read back. A stored name wins over the
 * system language only when it matches a language name exactly; otherwise the system language
 * decides. The panel's button handler joins the parts: it stores a name, brings the manager up to
 * date at once, and loads the title scene after a short wait. The tests work on phone runtimes of
 * their own and write the store before they first ask for the manager. The last test sets the
 * manager's language field directly, because the text helpers follow that field at each call.
 */
#include "core/localisation/localize_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../config/device_fixture.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_panel_controller.h"
#include "core/localisation/localized_text.h"

namespace zt::core {
namespace {

using platform::SystemLanguage;
using testing::ComponentOf;
using testing::MakePhone;

// One row of the choice table: what the phone reports, what the player stored earlier, and the
// language the manager must settle on.
struct ChoiceCase {
  SystemLanguage system;
  std::optional<std::string> stored;  // "LanguageString"; nothing: a fresh install
  MRXLanguage expected;
};

// The match is exact: "english" in lower case and "Korean " with a trailing space are refused, and
// so is an empty string, so those rows fall back to the system language. That fallback knows fewer
// languages than the store does. A French or Spanish system gives English, while the stored names
// "French" and "Spanish" are accepted.
TEST(LocalizeManager, StoredChoiceWinsOverTheSystemLanguageOnlyWhenItNamesALanguage) {
  const ChoiceCase cases[] = {
      {SystemLanguage::French, std::nullopt, MRXLanguage::English},
      {SystemLanguage::German, std::nullopt, MRXLanguage::Deutsch},
      {SystemLanguage::Japanese, std::nullopt, MRXLanguage::Japanese},
      {SystemLanguage::Korean, std::nullopt, MRXLanguage::Korean},
      {SystemLanguage::Spanish, std::nullopt, MRXLanguage::English},
      {SystemLanguage::ChineseTraditional, std::nullopt, MRXLanguage::English},
      {SystemLanguage::Japanese, "english", MRXLanguage::Japanese},
      {SystemLanguage::German, "Korean ", MRXLanguage::Deutsch},
      {SystemLanguage::Korean, "", MRXLanguage::Korean},
      {SystemLanguage::German, "English", MRXLanguage::English},
      {SystemLanguage::Japanese, "Korean", MRXLanguage::Korean},
      {SystemLanguage::English, "Hantai", MRXLanguage::Hantai},
      {SystemLanguage::English, "French", MRXLanguage::French},
      {SystemLanguage::English, "Spanish", MRXLanguage::Spanish},
  };
  for (const ChoiceCase& c : cases) {
    // A new phone for each row, so the manager settles its language afresh instead of keeping the
    // one from the row before.
    auto rt = MakePhone({.language = c.system});
    // The write has to come before the Instance call below. Once the manager exists, asking for it
    // again leaves its language as it is, as the second-copy test shows.
    if (c.stored) keys::Write(StoresOf(*rt), keys::LanguageString, *c.stored);
    LocalizeManager& manager = LocalizeManager::Instance(*rt);
    EXPECT_EQ(manager.language, c.expected)
        << "system " << static_cast<int>(c.system) << ", stored \"" << c.stored.value_or("<none>") << "\"";
    EXPECT_EQ(manager.gameObject().name(), "LocalizeManager");
  }
}

// The loop covers the seven values 0 to 6, which must stay contiguous for it to reach each
// language. The system language is Japanese, so a name that was not recognised and fell back to it
// would come out as Japanese and fail for the other six values.
TEST(LocalizeManager, StoredNamesRoundTripAndUnknownValuesStoreAsEnglish) {
  auto rt = MakePhone({.language = SystemLanguage::Japanese});
  LocalizeManager& manager = LocalizeManager::Instance(*rt);
  for (int v = 0; v <= 6; ++v) {
    const auto lang = static_cast<MRXLanguage>(v);
    EXPECT_EQ(manager.stringToMrxLanguage(LocalizeManager::mrxLanguageToString(lang)), lang) << v;
  }
  EXPECT_EQ(LocalizeManager::mrxLanguageToString(MRXLanguage::Deutsch), "Deutsch");
  // 7 and -1 lie just outside the range on either side. Adding a language with value 7 means
  // extending the loop above and moving this check.
  EXPECT_EQ(LocalizeManager::mrxLanguageToString(static_cast<MRXLanguage>(7)), "English");
  EXPECT_EQ(LocalizeManager::mrxLanguageToString(static_cast<MRXLanguage>(-1)), "English");
}

// The language is set to Korean by hand on a German phone. If the copy made the manager load
// again, the field would return to Deutsch and the last check would fail.
TEST(LocalizeManager, ASecondCopyDestroysItselfAndKeepsTheLanguage) {
  auto rt = MakePhone({.language = SystemLanguage::German});
  LocalizeManager& manager = LocalizeManager::Instance(*rt);
  manager.language = MRXLanguage::Korean;
  engine::GameObject& copy = rt->CreateObject("LocalizeManager");
  // The copy knows that it is a duplicate as soon as AddComponent returns. The frame that follows
  // gives its removal time to run before the first manager is looked up again.
  EXPECT_TRUE(copy.AddComponent<LocalizeManager>()->isDuplicate());
  rt->Tick(0.016f);
  EXPECT_EQ(&LocalizeManager::Instance(*rt), &manager);
  EXPECT_EQ(manager.language, MRXLanguage::Korean);
}

// The title scene builds the panel itself, so each press reloads the scene that holds the pressed
// button. Counting the builds shows both when the load happens and that it happens once.
TEST(LocalizePanelController, ButtonStoresReloadsAndLoadsTheTitleAfterAFifthOfASecond) {
  auto rt = MakePhone({.language = SystemLanguage::Japanese});
  int titleBuilds = 0;
  rt->RegisterScene("TitleScene", [&](engine::Runtime& r) {
    ++titleBuilds;
    r.CreateObject("LanguagePanel").AddComponent<LocalizePanelController>();
  });
  ASSERT_TRUE(rt->LoadSceneNow("TitleScene"));
  EXPECT_EQ(LocalizeManager::Instance(*rt).language, MRXLanguage::Japanese);

  // Button 7 has no language of its own and stores English. Its row follows button 0, so the
  // language does not change there, yet the title must still load again.
  const struct {
    int button;
    const char* stored;
    MRXLanguage language;
  } cases[] = {
      {3, "Korean", MRXLanguage::Korean},
      {2, "Deutsch", MRXLanguage::Deutsch},
      {0, "English", MRXLanguage::English},
      {7, "English", MRXLanguage::English},
      {1, "Japanese", MRXLanguage::Japanese},
  };
  for (const auto& c : cases) {
    const int before = titleBuilds;
    // The panel is looked up anew on each pass because the load in the previous pass replaced it;
    // a reference kept from before would dangle.
    ComponentOf<LocalizePanelController>(*rt, "LanguagePanel").LanguageButtonPressed(c.button);
    EXPECT_EQ(keys::Read(StoresOf(*rt), keys::LanguageString), c.stored) << c.button;
    EXPECT_EQ(LocalizeManager::Instance(*rt).language, c.language) << "the language is reloaded at once";

    // Three steps of 0.05 s reach 0.15 s, short of the wait. Two more reach 0.25 s, past it, and a
    // further 0.5 s would show a second load if one were pending.
    rt->Advance(0.15f, 0.05f);
    EXPECT_EQ(titleBuilds, before) << "the title waits 0.2 s";
    rt->Advance(0.1f, 0.05f);
    EXPECT_EQ(titleBuilds, before + 1) << "the title is loaded once";
    rt->Advance(0.5f, 0.05f);
    EXPECT_EQ(titleBuilds, before + 1);
  }
}

// A text without a Korean or German variant falls back to English, so Korean gives "Yes" for the
// plain text and "네" for the full one. The overload that takes two strings must agree with the
// plain text.
TEST(LocalizedText, JapaneseForJapaneseEnglishOtherwiseWithOptionalVariants) {
  const LocalizedText plain{.jp = "はい", .en = "Yes"};
  const LocalizedText full{.jp = "はい", .en = "Yes", .ko = "네", .de = "Ja"};
  const struct {
    MRXLanguage language;
    const char* plainText;
    const char* fullText;
  } cases[] = {
      {MRXLanguage::Japanese, "はい", "はい"},    {MRXLanguage::English, "Yes", "Yes"},
      {MRXLanguage::Korean, "Yes", "네"},        {MRXLanguage::Deutsch, "Yes", "Ja"},
      {MRXLanguage::French, "Yes", "Yes"},       {MRXLanguage::Hantai, "Yes", "Yes"},
  };
  auto rt = MakePhone();
  for (const auto& c : cases) {
    LocalizeManager::Instance(*rt).language = c.language;
    EXPECT_EQ(Localized(*rt, plain), c.plainText) << static_cast<int>(c.language);
    EXPECT_EQ(Localized(*rt, full), c.fullText) << static_cast<int>(c.language);
    EXPECT_EQ(Localized(*rt, "はい", "Yes"), c.plainText);
    EXPECT_EQ(IsJapaneseInterface(*rt), c.language == MRXLanguage::Japanese);
  }
}

}  // namespace
}  // namespace zt::core
