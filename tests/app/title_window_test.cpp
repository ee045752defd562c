// The title as a new player meets it, in the built game's real window on a private Xvfb
// display, against the whole local stack (`ziptumble-server all` on free ports): what the
// title shows, typing a name, the settings panel's language, and the event button inside
// and outside the event period. Clicks land where the title draws its elements (read from
// a runtime built as the game builds its own); what the window shows is read from the
// game's own log of shown texts (ZT_LOG_SHOWN_TEXT), what it keeps from its stores.
// ZT_SCREENSHOT_DIR=DIR keeps a picture of the display at each step, for a person to look at.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "tests/app/title_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/ui/graphic.h"
#include "engine/ui/interface_raycast.h"
#include "match/game_scene_names.h"
#include "tests/app/x_display.h"
#include "tests/e2e/e2e_support.h"
#include "title/events/dinosaur_event_menu.h"
#include "title/friend/friend_menu_names.h"
#include "title/title_scene.h"

namespace zt::app {
namespace {

// Clock, ChildProcess, Occurrences and the chrono literals.
using namespace xtest;
namespace names = title::names;

constexpr const char* kNoService = "http://127.0.0.1:9";
// The notice this stack's remote configuration carries, distinct from the example's.
constexpr const char* kNoticeEn = "Spring cup opens on Friday";
constexpr const char* kNoticeJp = "春の大会は金曜日から";

// The title as the game builds it, in this process, on a profile of its own: where its
// elements are drawn, and what clicking there opens, so that the window is clicked at the
// same places in the same order.
class TitleLayout {
 public:
  // `prepare` may write the profile's stores before the title starts.
  explicit TitleLayout(const std::filesystem::path& profile, const std::function<void(engine::Runtime&)>& prepare = {}) {
    GameOptions options;
    options.profileDir = profile.string();
    options.rooms = "127.0.0.1:9";
    options.backend = options.files = options.reports = kNoService;
    options.lang = "English";
    rt_ = testing::TitleRuntime(options, prepare);
    if (!rt_) return;
    rt_->Advance(0.5f);
  }
  bool ok() const { return rt_ && rt_->activeScene().name() == match::scene_names::kTitleScene; }
  engine::Vec2 screen() const { return rt_->screenSize(); }
  // Where the shown element `name` is drawn; nothing when it is hidden or has no place.
  std::optional<engine::Vec2> Centre(std::string_view name) const {
    engine::GameObject* go = rt_->Find(name);
    auto* graphic = go ? go->GetComponent<engine::Graphic>() : nullptr;
    const auto rect = graphic ? graphic->screenRect() : std::nullopt;
    return rect ? std::optional{rect->center} : std::nullopt;
  }
  // Clicks the centre of `name` as the window would and lets what it opens settle; the
  // point clicked, or nothing when `name` is not there or a click there reaches no element.
  std::optional<engine::Vec2> ClickOn(std::string_view name) {
    const auto at = Centre(name);
    if (!at || !engine::ClickInterfaceAt(*rt_, *at)) return std::nullopt;
    rt_->Advance(0.6f);
    return at;
  }
  engine::Runtime& runtime() { return *rt_; }

 private:
  std::unique_ptr<engine::Runtime> rt_;
};

class TitleWindow : public XWindowTest {
 protected:
  void SetUp() override {
    XWindowTest::SetUp();
    if (IsSkipped()) return;
    data_ = dir_.path() / "services";
    std::filesystem::create_directories(data_);
  }

  // The whole stack on free ports; its files folder then carries this test's notice.
  void StartStack() {
    stack_ = std::make_unique<ChildProcess>(
        ZT_SERVER_BINARY,
        std::vector<std::string>{"all", "--rooms-port", "0", "--backend-port", "0", "--reports-port", "0",
                                 "--files-port", "0", "--time-port", "0", "--data", data_.string()},
        dir_.path(), "stack");
    ASSERT_TRUE(stack_->spawned());
    rooms_ = ListeningAddress("rooms");
    backend_ = ListeningAddress("backend");
    reports_ = ListeningAddress("reports");
    files_ = ListeningAddress("files");
    ASSERT_FALSE(rooms_.empty() || backend_.empty() || reports_.empty() || files_.empty()) << stack_->Stderr();
    // Every configuration the game may ask for: which one depends on the device.
    int written = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data_ / "files")) {
      if (entry.path().extension() != ".json") continue;
      nlohmann::json config = nlohmann::json::parse(e2e::ReadWholeFile(entry.path()), nullptr, false);
      ASSERT_TRUE(config.is_object()) << entry.path();
      config["notice_text_en_season7"] = kNoticeEn;
      config["notice_text_jp_season7"] = kNoticeJp;
      std::ofstream(entry.path()) << config.dump(2);
      ++written;
    }
    ASSERT_GT(written, 0) << "the files folder was not seeded";
  }

  // The operator's tool, as an operator runs it; the running backend serves the new value.
  void SetTitleData(const std::string& key, const std::string& value) {
    ChildProcess tool(ZT_SERVER_BINARY, {"backend", "--set-title-data", key, value, "--data", data_.string()},
                      dir_.path(), "set-" + key);
    ASSERT_TRUE(tool.spawned());
    ASSERT_EQ(tool.Wait(Clock::now() + 10s), 0) << tool.Stderr();
  }

  // The game in a window on the private display, against the stack, its shown texts logged.
  std::unique_ptr<ChildProcess> StartGame(const std::string& name, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--profile", (dir_.path() / name).string(), "--rooms", rooms_, "--backend",
                                     backend_, "--files", files_, "--reports", reports_};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> env = WindowEnvironment();
    env.insert(env.end(), {"ZT_LOG_SHOWN_TEXT=1", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
    auto game = std::make_unique<ChildProcess>(ZT_GAME_BINARY, args, dir_.path(), "game-" + name + std::to_string(runs_++),
                                               env);
    if (!game->spawned() || !game->WaitForStderr("window: showing TitleScene", Clock::now() + 15s)) {
      ADD_FAILURE() << "the game's title did not show:\n" << game->Stderr();
      return nullptr;
    }
    window_ = FindGameWindow();
    if (window_.empty()) {
      ADD_FAILURE() << "no game window on " << display_->name();
      return nullptr;
    }
    return game;
  }

  // Closes the window as a player does and expects a clean end.
  static void Close(ChildProcess& game) {
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(Clock::now() + 5s), 0) << "closing the window ends the game cleanly\n" << game.Stderr();
  }

  // The line the game logs when the element `name` shows `text` (or is typed into).
  static std::string Shown(std::string_view name, const std::string& text) {
    return "/" + std::string(name) + ": " + text + "\n";
  }

  // A picture of the whole display, kept only when ZT_SCREENSHOT_DIR names a folder.
  void Picture(const std::string& name) {
    const char* keep = std::getenv("ZT_SCREENSHOT_DIR");
    const std::string xwd = FindOnPath("xwd"), convert = FindOnPath("convert");
    if (!keep || !*keep || xwd.empty() || convert.empty()) return;
    const auto raw = dir_.path() / (name + ".xwd");
    ChildProcess grab(xwd, {"-root", "-silent", "-display", display_->name(), "-out", raw.string()}, dir_.path(), "xwd");
    if (grab.Wait(Clock::now() + 5s) != 0) return;
    ChildProcess png(convert, {"xwd:" + raw.string(), (std::filesystem::path(keep) / (name + ".png")).string()},
                     dir_.path(), "convert");
    png.Wait(Clock::now() + 10s);
  }

  std::filesystem::path data_;
  std::unique_ptr<ChildProcess> stack_;
  // Nothing answers until StartStack names the stack's services.
  std::string rooms_ = "127.0.0.1:9", backend_ = kNoService, reports_ = kNoService, files_ = kNoService;
  std::string window_;

 private:
  // "http://127.0.0.1:N" (or "127.0.0.1:N" for the rooms) once the stack's `service` listens.
  std::string ListeningAddress(const std::string& service) {
    const std::string marker = service + ": listening on ";
    if (!stack_->WaitForStderr(marker, Clock::now() + 10s)) return {};
    for (auto deadline = Clock::now() + 2s; Clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
      const std::string err = stack_->Stderr();
      const size_t at = err.find(marker) + marker.size();
      const size_t end = err.find_first_of(" \n", at);
      if (end != std::string::npos) return err.substr(at, end - at);
    }
    return {};
  }
};

// A first launch: the default name, the starting rating and coins, and the notice of the
// remote configuration that this stack serves, which arrives after the title is up.
TEST_F(TitleWindow, ANewPlayersTitleShowsNameRatingCoinsAndTheServedNotice) {
  ASSERT_NO_FATAL_FAILURE(StartStack());
  auto game = StartGame("new", {"--lang", "English"});
  ASSERT_TRUE(game);
  const auto deadline = Clock::now() + 15s;
  for (const std::string& line : {Shown(names::kNameInputField, "No name"),
                                  Shown(names::kRateText, "Season7  Rating:1500 Record:1500"),
                                  Shown(names::kCoinText, "100"), Shown(names::kNoticeText, kNoticeEn)})
    EXPECT_TRUE(game->WaitForStderr(line, deadline)) << "never shown: " << line << game->Stderr();
  Picture("title-new-player");
  Close(*game);
  // The notice is kept for the next start, which shows it before any answer comes.
  EXPECT_EQ(e2e::StoredValue(dir_.path() / "new", "NoticeTextEn", dir_.path()), kNoticeEn);
}

// The icon animal is part of the header a new player sees; the title hides its button while
// no profile editor answers it.
TEST(TitleLayoutTest, ANewPlayersTitleShowsTheIconAnimal) {
  zt::testing::TempDir dir;
  TitleLayout title(dir.path() / "layout");
  ASSERT_TRUE(title.ok());
  EXPECT_TRUE(title.Centre(names::kAnimalIconButton)) << "the title shows no icon animal";
}

// The name field on the title takes typing in the window; Return ends the edit and the name
// is stored. Japanese typed as xdotool delivers it (one key event a character, no input
// method) reaches the field as the same text.
TEST_F(TitleWindow, ANameTypedIntoTheTitlesFieldIsShownAndStored) {
  TitleLayout layout(dir_.path() / "layout");
  ASSERT_TRUE(layout.ok());
  const auto field = layout.Centre(names::kNameInputField);
  ASSERT_TRUE(field) << "the title shows no name field";
  ASSERT_NO_FATAL_FAILURE(StartStack());
  auto game = StartGame("typing", {"--lang", "English"});
  ASSERT_TRUE(game);
  const std::filesystem::path profile = dir_.path() / "typing";
  ASSERT_TRUE(game->WaitForStderr(Shown(names::kNameInputField, "No name"), Clock::now() + 10s)) << game->Stderr();

  struct Case {
    const char* typed;
    const char* stored;
  };
  // The field holds twelve characters; the second name replaces the first one's text.
  for (const Case& c : {Case{"Kuma 7", "Kuma 7"}, Case{"くまさん", "くまさん"}}) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(Click(window_, layout.screen(), *field));
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window_}));
    ASSERT_TRUE(Xdotool({"key", "--delay", "20", "--repeat", "14", "BackSpace"}));
    ASSERT_TRUE(Xdotool({"type", "--delay", "150", c.typed}));
    EXPECT_TRUE(game->WaitForStderr(Shown(names::kNameInputField, c.stored), Clock::now() + 5s)) << game->Stderr();
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    EXPECT_EQ(e2e::WaitForStoredValue(profile, "PlayerName", c.stored, dir_.path(), Clock::now() + 5s), c.stored);
  }
  Picture("title-typed-name");
  Close(*game);
  EXPECT_EQ(e2e::StoredValue(profile, "PlayerName", dir_.path()), "くまさん");
}

// The name panel behind Edit: a name typed there and confirmed with OK is stored and reaches
// the backend, as the inline field's does.
TEST_F(TitleWindow, ANameSetInTheNamePanelReachesTheBackend) {
  TitleLayout layout(dir_.path() / "layout");
  ASSERT_TRUE(layout.ok());
  const auto edit = layout.ClickOn(names::kNameEditButton);
  const auto field = layout.Centre(names::kNamePanelField);
  const auto ok = layout.Centre(names::kNamePanelOkButton);
  ASSERT_TRUE(edit && field && ok) << "the title shows no name panel";
  ASSERT_NO_FATAL_FAILURE(StartStack());
  auto game = StartGame("panel", {"--lang", "English"});
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->WaitForStderr("login: player", Clock::now() + 10s)) << game->Stderr();
  const std::string title = Shown("NamePanelTitle", "Enter your name");
  ASSERT_TRUE(UntilSeen(*game, title, 1, [&] { return Click(window_, layout.screen(), *edit); }, 1s, Clock::now() + 10s))
      << game->Stderr();
  ASSERT_TRUE(Click(window_, layout.screen(), *field));
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window_}));
  ASSERT_TRUE(Xdotool({"key", "--delay", "20", "--repeat", "14", "BackSpace"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "100", "Panda"}));
  ASSERT_TRUE(Click(window_, layout.screen(), *ok));
  EXPECT_TRUE(game->WaitForStderr("The player's display name is now: Panda", Clock::now() + 10s)) << game->Stderr();
  EXPECT_TRUE(game->WaitForStderr(Shown(names::kNameInputField, "Panda"), Clock::now() + 5s));
  Picture("title-name-panel");
  Close(*game);
  EXPECT_EQ(e2e::StoredValue(dir_.path() / "panel", "PlayerName", dir_.path()), "Panda");
}

// The friend menu's keyword field takes typing too; spaces and slashes leave it as they are
// typed, Japanese stays.
TEST_F(TitleWindow, AKeywordTypedIntoTheFriendMenuLosesItsSpacesAndSlashes) {
  TitleLayout layout(dir_.path() / "layout");
  ASSERT_TRUE(layout.ok());
  const auto friendButton = layout.ClickOn(title::friend_menu::kFriendButton);
  ASSERT_TRUE(friendButton) << "the title shows no friend button";
  const auto field = layout.Centre(title::friend_menu::kRoomInputField);
  ASSERT_TRUE(field) << "the friend menu shows no keyword field";
  auto game = StartGame("keyword", {"--lang", "English"});
  ASSERT_TRUE(game);
  const std::string empty = Shown(title::friend_menu::kRoomInputField, "");
  ASSERT_TRUE(UntilSeen(*game, empty, 1, [&] { return Click(window_, layout.screen(), *friendButton); }, 1s,
                        Clock::now() + 10s))
      << game->Stderr();
  // The menu is on screen before its opening (0.25 s) ends: the text log shows no sizes, so
  // the opening is given its time; on a slow machine a click that still came too early leaves
  // the field unfocused, and the typing is tried again on a cleared field.
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(UntilSeen(*game, Shown(title::friend_menu::kRoomInputField, "ねこ12"), 1,
                        [&] {
                          return Click(window_, layout.screen(), *field) &&
                                 Xdotool({"windowfocus", "--sync", window_}) &&
                                 Xdotool({"key", "--delay", "20", "--repeat", "8", "BackSpace"}) &&
                                 Xdotool({"type", "--delay", "150", "ねこ 1/2"});
                        },
                        1s, Clock::now() + 20s))
      << game->Stderr();
  EXPECT_EQ(game->Stderr().find(Shown(title::friend_menu::kRoomInputField, "ねこ1/")), std::string::npos)
      << "a slash stayed in the field";
  Picture("friend-menu-keyword");
  Close(*game);
}

// Settings, the language tab, Japanese: the title comes back in Japanese, and stays so.
TEST_F(TitleWindow, TheSettingsPanelsLanguageButtonRedrawsTheTitleInThatLanguage) {
  TitleLayout layout(dir_.path() / "layout");
  ASSERT_TRUE(layout.ok());
  const auto settings = layout.ClickOn("SettingButton");
  ASSERT_TRUE(settings) << "the title shows no settings button";
  const auto tab = layout.ClickOn("Tab2");
  ASSERT_TRUE(tab) << "the settings panel shows no language tab";
  const auto japanese = layout.Centre("LanguageJapaneseButton");
  ASSERT_TRUE(japanese) << "the language tab shows no Japanese button";

  ASSERT_NO_FATAL_FAILURE(StartStack());
  // No --lang: the device's language (English on the desktop) and then the player's choice.
  auto game = StartGame("language");
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->WaitForStderr(Shown("PlayButtonLabel", "Play"), Clock::now() + 10s)) << game->Stderr();
  // The title's first 0.3 s ignore its buttons; the settings button opens its panel.
  ASSERT_TRUE(UntilSeen(*game, Shown("SettingTitleText", "Settings"), 1,
                        [&] { return Click(window_, layout.screen(), *settings); }, 1s, Clock::now() + 10s))
      << game->Stderr();
  ASSERT_TRUE(UntilSeen(*game, Shown("LanguageJapaneseButton/Text", "日本語"), 1,
                        [&] { return Click(window_, layout.screen(), *tab); }, 1s, Clock::now() + 10s))
      << game->Stderr();
  Picture("settings-language-tab");
  ASSERT_TRUE(UntilSeen(*game, Shown("PlayButtonLabel", "対戦する"), 1,
                        [&] { return Click(window_, layout.screen(), *japanese); }, 2s, Clock::now() + 10s))
      << game->Stderr();
  EXPECT_EQ(Occurrences(game->Stderr(), "window: showing TitleScene"), 2u) << "the title reloads once";
  EXPECT_TRUE(game->WaitForStderr(Shown(names::kRateText, "シーズン7  レート:1500 記録:1500"), Clock::now() + 5s))
      << game->Stderr();
  EXPECT_TRUE(game->WaitForStderr(Shown(names::kNoticeText, kNoticeJp), Clock::now() + 10s)) << game->Stderr();
  Picture("title-japanese");
  Close(*game);
  EXPECT_EQ(e2e::StoredValue(dir_.path() / "language", "LanguageString", dir_.path()), "Japanese");
}

// The next start in the chosen language: every caption, not only what the title writes after
// it was built (Play, Friend Battle, Edit, the economy's buttons are written while it builds).
TEST_F(TitleWindow, AStoredLanguageIsEveryCaptionsLanguageAtTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(StartStack());
  ChildProcess choose(ZT_STORE_TOOL_BINARY,
                      {"set", "--profile", (dir_.path() / "chosen").string(), "LanguageString", "Japanese"}, dir_.path(),
                      "store-set");
  ASSERT_EQ(choose.Wait(Clock::now() + 10s), 0) << choose.Stderr();
  auto game = StartGame("chosen");
  ASSERT_TRUE(game);
  for (const std::string& line : {Shown(names::kRateText, "シーズン7  レート:1500 記録:1500"),
                                  Shown("PlayButtonLabel", "対戦する"), Shown("NameEditButtonLabel", "変更")})
    EXPECT_TRUE(game->WaitForStderr(line, Clock::now() + 10s)) << "never shown: " << line << game->Stderr();
  Close(*game);
}

// The event button with the event switched on, once with the end ahead and once with it past.
// A player who saw the event keeps the button from the stored state until the title data
// says the period is over; a player who never saw it never sees it.
TEST_F(TitleWindow, TheEventButtonShowsOnlyInsideTheEventPeriod) {
  // Where the button is drawn for a player who saw the event at the last start.
  TitleLayout layout(dir_.path() / "layout", [](engine::Runtime& rt) {
    core::keys::Write(core::StoresOf(rt), core::keys::isEventModePeriodDinosaur, true);
  });
  ASSERT_TRUE(layout.ok());
  const auto eventButton = layout.Centre(title::events::kEventButton);
  ASSERT_TRUE(eventButton) << "the title shows no event button from the stored event state";
  ASSERT_NO_FATAL_FAILURE(StartStack());
  ASSERT_NO_FATAL_FAILURE(SetTitleData("EventModeServer7", "true"));
  ASSERT_NO_FATAL_FAILURE(SetTitleData("EventEndDateDinosaur", "2099/12/31 23:59"));
  const std::string button = Shown(std::string(title::events::kEventButton) + "Label", "Event");
  const std::string date = Shown(title::events::kEventEndDateText, "〜12/31");
  {
    auto game = StartGame("inside", {"--lang", "English"});
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->WaitForStderr(button, Clock::now() + 15s)) << game->Stderr();
    EXPECT_TRUE(game->WaitForStderr(date, Clock::now() + 5s)) << game->Stderr();
    Picture("title-event-inside");
    // The button opens the event menu with its match.
    EXPECT_TRUE(UntilSeen(*game, Shown(std::string(title::events::kEventStartButton) + "Label", "Event match"), 1,
                          [&] { return Click(window_, layout.screen(), *eventButton); }, 1s, Clock::now() + 10s))
        << game->Stderr();
    Picture("event-menu");
    Close(*game);
  }

  ASSERT_NO_FATAL_FAILURE(SetTitleData("EventEndDateDinosaur", "2020/01/01 00:00"));
  const std::string gone = "window: gone TitleCanvas/" + std::string(title::events::kEventButton);
  {
    auto game = StartGame("inside", {"--lang", "English"});
    ASSERT_TRUE(game);
    // First from the stored state, then hidden once the fresh title data is applied.
    EXPECT_TRUE(game->WaitForStderr(button, Clock::now() + 5s)) << game->Stderr();
    EXPECT_TRUE(game->WaitForStderr(gone, Clock::now() + 15s)) << game->Stderr();
    Close(*game);
  }
  {
    auto game = StartGame("outside", {"--lang", "English"});
    ASSERT_TRUE(game);
    const std::filesystem::path profile = dir_.path() / "outside";
    // The title data has been applied once the end date is stored; the button would show in
    // the frames after, so an absence is watched for a second more.
    ASSERT_EQ(e2e::WaitForStoredValue(profile, "EventEndDateStr", "2020/01/01 00:00", dir_.path(), Clock::now() + 15s),
              "2020/01/01 00:00");
    EXPECT_FALSE(game->WaitForStderr(button, Clock::now() + 1s)) << game->Stderr();
    Picture("title-event-outside");
    Close(*game);
  }
}

}  // namespace
}  // namespace zt::app
