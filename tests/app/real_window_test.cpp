// The built game in a real X window: a private Xvfb display, real pointer events from
// xdotool, and Play clicked where the title draws it in a window resized to a shape that
// is not the game's screen; then a whole match against the practice bot over the room
// server, played by dragging, to the result and on through retry to the next match.
// Skipped when Xvfb or xdotool is not installed or no display can start (tests/app/x_display.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/game_setup.h"
#include "tests/app/title_runtime.h"
#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "match/director/end_menu.h"
#include "match/game_scene_names.h"
#include "title/friend/friend_menu.h"
#include "title/friend/friend_menu_names.h"
#include "match/stage/stage_layout.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/e2e_support.h"
#include "tests/app/x_display.h"

namespace zt::app {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::ChildProcess;
using xtest::Occurrences;

// Nothing answers on the discard port: a game's other services stay out of a run.
constexpr const char* kNoService = "http://127.0.0.1:9";

class RealWindow : public xtest::XWindowTest {
 protected:
  // Presses at `from`, drags through the way to `to` and lets go there, as a hand does.
  bool Drag(const std::string& window, engine::Vec2 screen, engine::Vec2 from, engine::Vec2 to) {
    std::vector<std::string> args;
    auto moveTo = [&](engine::Vec2 p) {
      const auto [x, y] = WindowPixel(window, screen, p);
      args.insert(args.end(), {"mousemove", "--window", window, x, y, "sleep", "0.05"});
    };
    moveTo(from);
    args.insert(args.end(), {"mousedown", "1"});
    for (float t : {0.25f, 0.5f, 0.75f, 1.0f}) moveTo(from + (to - from) * t);
    args.insert(args.end(), {"sleep", "0.1", "mouseup", "1"});
    return Xdotool(args).has_value();
  }
};

// Where the title draws Play, in the game's screen pixels, and that screen's size, from a
// runtime built as the game builds its own.
std::optional<std::pair<engine::Vec2, engine::Vec2>> TitlePlayButton(const std::filesystem::path& profile) {
  GameOptions options;
  options.profileDir = profile.string();
  options.rooms = "127.0.0.1:9";
  auto rt = testing::TitleRuntime(options);
  if (!rt) return std::nullopt;
  engine::GameObject* play = rt->Find("PlayButton");
  const auto rect = play ? play->GetComponent<engine::Graphic>()->screenRect() : std::nullopt;
  if (!rect) return std::nullopt;
  return std::pair{rect->center, rt->screenSize()};
}

TEST_F(RealWindow, PlayClickedWhereItIsDrawnStartsTheMatch) {
  const auto play = TitlePlayButton(dir_.path() / "layout");
  ASSERT_TRUE(play) << "the title has no Play button";
  const auto [button, screen] = *play;

  // A room port where nobody answers: the match begins by searching, which is all this needs.
  const std::string rooms = "127.0.0.1:" + std::to_string(e2e::FreeUdpPort());
  // In a sanitizer build the leak check stays off for this one process: SDL's D-Bus connection
  // and Mesa's software GL driver leak at exit, the driver unloaded before a report could name it.
  ChildProcess game(ZT_GAME_BINARY, {"--profile", (dir_.path() / "player").string(), "--rooms", rooms}, dir_.path(), "game",
                    {"DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(game.spawned());
  ASSERT_TRUE(game.WaitForStderr("window: showing TitleScene", Clock::now() + 8s)) << game.Stderr();

  const std::string window = FindGameWindow();
  ASSERT_FALSE(window.empty()) << "no game window on " << display_->name();
  // Wider than the screen's shape: the game shows letterboxed, bars left and right.
  ASSERT_TRUE(Xdotool({"windowsize", "--sync", window, "640", "700"}));
  std::this_thread::sleep_for(300ms);  // the title's first 0.3 s ignore Play, and the resize settles
  ASSERT_EQ(Geometry(window).at("WIDTH"), 640);

  // Well above Play, on the title text: the match must not begin.
  ASSERT_TRUE(Click(window, screen, {button.x, button.y + 300.0f}));
  EXPECT_FALSE(game.WaitForStderr("window: showing GameScene", Clock::now() + 700ms)) << "a click above Play started it";

  ASSERT_TRUE(Click(window, screen, button));
  EXPECT_TRUE(game.WaitForStderr("window: showing GameScene", Clock::now() + 5s)) << game.Stderr();
  EXPECT_FALSE(game.Poll()) << "the game is still running: " << game.Stderr();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(Clock::now() + 5s), 0) << "closing the window ends the game cleanly";
}

// A game started by a room link goes straight to the link's room; a second `--open-url` on
// the same profile hands its link to that game over the profile's link socket and exits.
TEST_F(RealWindow, ALinkStartsTheGameInItsRoomAndTheNextLinkReachesTheRunningGame) {
  const std::string rooms = "127.0.0.1:" + std::to_string(e2e::FreeUdpPort());
  const std::string profile = (dir_.path() / "player").string();
  ChildProcess game(ZT_GAME_BINARY,
                    {"--profile", profile, "--rooms", rooms, "--backend", kNoService, "--files", kNoService, "--reports",
                     kNoService, "--open-url", "ziptumble://room/neko"},
                    dir_.path(), "game", {"DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(game.spawned());
  ASSERT_TRUE(game.WaitForStderr("window: showing GameScene", Clock::now() + 8s)) << game.Stderr();

  ChildProcess second(ZT_GAME_BINARY, {"--profile", profile, "--open-url", "ziptumble://room/next"}, dir_.path(), "second");
  ASSERT_TRUE(second.spawned());
  EXPECT_EQ(second.Wait(Clock::now() + 5s), 0) << second.Stderr();
  EXPECT_TRUE(game.WaitForStderr("the next match is in the room of a link", Clock::now() + 3s)) << game.Stderr();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(Clock::now() + 5s), 0);
}

// Where the friend button, the keyword field and the join button are drawn (the last two
// with the menu open), in the game's screen pixels, and that screen's size.
struct FriendMenuPoints {
  engine::Vec2 screen, friendButton, field, join;
};
std::optional<FriendMenuPoints> FriendMenuLayout(const std::filesystem::path& profile) {
  GameOptions options;
  options.profileDir = profile.string();
  options.rooms = "127.0.0.1:9";
  auto rt = testing::TitleRuntime(options);
  if (!rt) return std::nullopt;
  auto centre = [&](std::string_view name) -> std::optional<engine::Vec2> {
    engine::GameObject* go = rt->Find(name);
    const auto rect = go ? go->GetComponent<engine::Graphic>()->screenRect() : std::nullopt;
    return rect ? std::optional{rect->center} : std::nullopt;
  };
  const auto button = centre(title::friend_menu::kFriendButton);
  if (!button || !title::OpenFriendMenu(*rt)) return std::nullopt;
  rt->Advance(0.5f);
  const auto field = centre(title::friend_menu::kRoomInputField), join = centre(title::friend_menu::kJoinButton);
  if (!field || !join) return std::nullopt;
  return FriendMenuPoints{rt->screenSize(), *button, *field, *join};
}

// Two players, each in a window of their own, type the same keyword into the friend menu
// and press Play: the room server puts them into one room of that keyword.
TEST_F(RealWindow, TheSameKeywordTypedInTwoWindowsStartsAFriendMatch) {
  const auto layout = FriendMenuLayout(dir_.path() / "layout");
  ASSERT_TRUE(layout) << "the title has no friend menu";
  const uint16_t port = e2e::FreeUdpPort();
  const auto rooms = e2e::StartRoomServer(dir_.path(), "rooms", "127.0.0.1", port);
  ASSERT_TRUE(rooms);

  const std::vector<std::string> env = {"DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0",
                                        "ZT_LOG_SHOWN_TEXT=1", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  std::vector<std::unique_ptr<ChildProcess>> games;
  std::vector<std::string> windows;
  for (int i = 0; i < 2; ++i) {
    const std::string name = i == 0 ? "a" : "b";
    games.push_back(std::make_unique<ChildProcess>(
        ZT_GAME_BINARY,
        std::vector<std::string>{"--profile", (dir_.path() / name).string(), "--rooms", "127.0.0.1:" + std::to_string(port),
                                 "--backend", kNoService, "--files", kNoService, "--reports", kNoService},
        dir_.path(), "game-" + name, env));
    ASSERT_TRUE(games.back()->WaitForStderr("window: showing TitleScene", Clock::now() + 8s)) << games.back()->Stderr();
    const auto found = Xdotool({"search", "--sync", "--name", "^ziptumble$"});
    ASSERT_TRUE(found);
    // The window that is not yet known is the new one; side by side, so no click lands on the other.
    std::stringstream ids(*found);
    for (std::string id; std::getline(ids, id);)
      if (!id.empty() && std::find(windows.begin(), windows.end(), id) == windows.end()) windows.push_back(id);
    ASSERT_EQ(windows.size(), static_cast<size_t>(i + 1));
    ASSERT_TRUE(Xdotool({"windowsize", "--sync", windows[i], "480", "1000"}));
    ASSERT_TRUE(Xdotool({"windowmove", "--sync", windows[i], std::to_string(i * 520), "0"}));
  }
  std::this_thread::sleep_for(400ms);  // the moves and resizes settle

  // Each step waits for what the game shows, not for a fixed time: on a busy machine the menu's
  // opening or a focus change can take longer than any sleep, and a keyword typed too early is lost.
  const std::string menuOpen = "/" + std::string(title::friend_menu::kRoomInputField) + ": \n";
  const std::string typed = "/" + std::string(title::friend_menu::kRoomInputField) + ": neko42\n";
  for (size_t i = 0; i < windows.size(); ++i) {
    const std::string& window = windows[i];
    ChildProcess& game = *games[i];
    ASSERT_TRUE(UntilSeen(game, menuOpen, 1, [&] { return Click(window, layout->screen, layout->friendButton); }, 1s,
                          Clock::now() + 10s))
        << game.Stderr();
    std::this_thread::sleep_for(400ms);  // the menu's opening (0.25 s) moves the field
    ASSERT_TRUE(UntilSeen(game, typed, 1,
                          [&] {
                            return Click(window, layout->screen, layout->field) &&
                                   Xdotool({"windowfocus", "--sync", window}) &&
                                   Xdotool({"key", "--delay", "20", "--repeat", "8", "BackSpace"}) &&
                                   Xdotool({"type", "--delay", "30", "neko 42"});
                          },
                          1s, Clock::now() + 20s))
        << game.Stderr();
    ASSERT_TRUE(Click(window, layout->screen, layout->join));
  }
  EXPECT_TRUE(rooms->WaitForStderr("[ZipTumble10season7roomneko42]: actor 2 joined", Clock::now() + 10s))
      << rooms->Stderr();
  for (auto& game : games)
    EXPECT_TRUE(game->WaitForStderr("window: the match begins", Clock::now() + 10s)) << game->Stderr();
  for (auto& game : games) {
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(Clock::now() + 5s), 0);
  }
  rooms->Signal(SIGTERM);
  rooms->Wait(Clock::now() + 5s);
}

TEST_F(RealWindow, AMatchAgainstThePracticeBotReachesTheResultAndRetryStartsTheNext) {
  const auto play = TitlePlayButton(dir_.path() / "layout");
  ASSERT_TRUE(play) << "the title has no Play button";
  const auto [button, screen] = *play;

  const uint16_t port = e2e::FreeUdpPort();
  ASSERT_NE(port, 0);
  const std::string rooms = "127.0.0.1:" + std::to_string(port);
  const auto server = e2e::StartRoomServer(dir_.path(), "rooms", "127.0.0.1", port);
  ASSERT_TRUE(server);
  // The practice opponent, as scripts/play starts it; the sloppiest level keeps matches short.
  ChildProcess bot(ZT_BOT_BINARY,
                   {"--profile", (dir_.path() / "bot").string(), "--rooms", rooms, "--level", "1", "--matches", "5",
                    "--timeout", "300"},
                   dir_.path(), "bot");
  ASSERT_TRUE(bot.spawned());
  // Nothing answers on the discard port: the game's other services stay out of this run.
  const std::string none = "http://127.0.0.1:9";
  ChildProcess game(ZT_GAME_BINARY,
                    {"--profile", (dir_.path() / "player").string(), "--rooms", rooms, "--backend", none, "--files",
                     none, "--reports", none},
                    dir_.path(), "game",
                    {"DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(game.spawned());
  ASSERT_TRUE(game.WaitForStderr("window: showing TitleScene", Clock::now() + 15s)) << game.Stderr();
  const std::string window = FindGameWindow();
  ASSERT_FALSE(window.empty()) << "no game window on " << display_->name();
  auto logs = [&] { return "game:\n" + game.Stderr() + "\nbot:\n" + bot.Stderr() + "\nrooms:\n" + server->Stderr(); };

  ASSERT_TRUE(UntilSeen(game, "window: showing GameScene", 1, [&] { return Click(window, screen, button); }, 1s,
                        Clock::now() + 20s))
      << logs();
  ASSERT_TRUE(game.WaitForStderr("window: the match begins", Clock::now() + 60s)) << "the bot never came\n" << logs();

  // Drag the hanging animal from the middle to the right edge and let go: past the platform's
  // edge it falls, and this player loses, unless the bot loses first. A drag in the bot's turn
  // moves nothing, so the drags go on until a result shows.
  const engine::Vec2 from{screen.x * 0.5f, screen.y * 0.45f}, to{screen.x * 0.97f, screen.y * 0.45f};
  ASSERT_TRUE(UntilSeen(game, "window: the result shows", 1, [&] { return Drag(window, screen, from, to); }, 1s,
                        Clock::now() + 90s))
      << logs();

  // Retry starts a new match scene (presses in the first 0.9 s are ignored) and the next match.
  // Counted from here: a match that could not start would have reloaded the scene before.
  const size_t scenes = Occurrences(game.Stderr(), "window: showing GameScene");
  const size_t matches = Occurrences(game.Stderr(), "window: the match begins");
  const engine::Vec2 retry = match::stage_layout::OnScreen(screen, match::end_menu::kEndButton1Place.fraction);
  ASSERT_TRUE(UntilSeen(game, "window: showing GameScene", scenes + 1, [&] { return Click(window, screen, retry); }, 1s,
                        Clock::now() + 30s))
      << logs();
  EXPECT_TRUE(UntilSeen(game, "window: the match begins", matches + 1, [] { return true; }, 1s, Clock::now() + 90s))
      << "no next match\n" << logs();
  EXPECT_FALSE(game.Poll()) << "the game is still running: " << game.Stderr();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(Clock::now() + 5s), 0) << "closing the window ends the game cleanly";
}

// Where the settings button, the language tab and the Japanese button are drawn once each
// is up, and the screen's size, from a runtime built as the game builds its own.
struct LanguagePlaces {
  engine::Vec2 screen, settings, languageTab, japanese;
};
std::optional<LanguagePlaces> SettingsLanguagePlaces(const std::filesystem::path& profile) {
  GameOptions options;
  options.profileDir = profile.string();
  options.rooms = "127.0.0.1:9";
  auto rt = testing::TitleRuntime(options);
  if (!rt) return std::nullopt;
  rt->Advance(1.0f);  // the title's buttons have risen into place
  auto centre = [&](const char* name) -> std::optional<engine::Vec2> {
    engine::GameObject* go = rt->Find(name);
    const auto rect = go ? go->GetComponent<engine::Graphic>()->screenRect() : std::nullopt;
    return rect ? std::optional(rect->center) : std::nullopt;
  };
  auto press = [&](const char* name) {
    rt->Find(name)->GetComponent<engine::Button>()->Click();
    rt->Advance(0.5f);
  };
  LanguagePlaces places{rt->screenSize(), {}, {}, {}};
  const auto settings = centre("SettingButton");
  if (!settings) return std::nullopt;
  places.settings = *settings;
  press("SettingButton");
  const auto tab = centre("Tab2");
  if (!tab) return std::nullopt;
  places.languageTab = *tab;
  press("Tab2");
  const auto japanese = centre("LanguageJapaneseButton");
  if (!japanese) return std::nullopt;
  places.japanese = *japanese;
  return places;
}

TEST_F(RealWindow, TheSettingsChangeTheLanguageAndTheTitleComesBackInIt) {
  const auto places = SettingsLanguagePlaces(dir_.path() / "layout");
  ASSERT_TRUE(places) << "the title has no settings panel with languages";
  const std::string profile = (dir_.path() / "player").string();
  const std::string none = "http://127.0.0.1:9";
  ChildProcess game(ZT_GAME_BINARY,
                    {"--profile", profile, "--rooms", "127.0.0.1:9", "--backend", none, "--files", none, "--reports", none},
                    dir_.path(), "game", {"DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(game.spawned());
  ASSERT_TRUE(game.WaitForStderr("window: showing TitleScene", Clock::now() + 15s)) << game.Stderr();
  const std::string window = FindGameWindow();
  ASSERT_FALSE(window.empty()) << "no game window on " << display_->name();

  // Each press waits for what it opens to settle, the first for the title's entrance.
  std::this_thread::sleep_for(700ms);
  for (const engine::Vec2 at : {places->settings, places->languageTab, places->japanese}) {
    ASSERT_TRUE(Click(window, places->screen, at));
    std::this_thread::sleep_for(700ms);
  }
  EXPECT_TRUE(UntilSeen(game, "window: showing TitleScene", 2, [] { return true; }, 500ms, Clock::now() + 5s))
      << "the title was not built again\n" << game.Stderr();
  EXPECT_FALSE(game.Poll()) << "the game is still running: " << game.Stderr();
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(Clock::now() + 5s), 0);

  auto stored = core::CreateDeviceRuntime({.profileDir = profile, .withHttp = false});
  EXPECT_EQ(core::keys::Read(core::StoresOf(*stored), core::keys::LanguageString), "Japanese");
}

// The music as the sound device gets it: SDL's "disk" driver writes what it would play to a
// file, which must hold more than silence once the title is up.
TEST_F(RealWindow, TheTitlesMusicReachesTheSoundDevice) {
  const std::string none = "http://127.0.0.1:9";
  const std::filesystem::path heard = dir_.path() / "heard.raw";
  ChildProcess game(ZT_GAME_BINARY,
                    {"--profile", (dir_.path() / "player").string(), "--rooms", "127.0.0.1:9", "--backend", none, "--files",
                     none, "--reports", none},
                    dir_.path(), "game",
                    {"DISPLAY=" + display_->name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                     "SDL_DISKAUDIOFILE=" + heard.string(), "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(game.spawned());
  ASSERT_TRUE(game.WaitForStderr("window: showing TitleScene", Clock::now() + 15s)) << game.Stderr();
  std::this_thread::sleep_for(1500ms);
  game.Signal(SIGTERM);
  ASSERT_EQ(game.Wait(Clock::now() + 5s), 0) << game.Stderr();

  std::ifstream in(heard, std::ios::binary);
  ASSERT_TRUE(in) << "no sound device output: " << game.Stderr();
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int loud = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t sample = 0;
    std::memcpy(&sample, &bytes[i], 2);
    loud += std::abs(static_cast<int>(sample)) > 1000;
  }
  EXPECT_GT(loud, 10000) << bytes.size() / 2 << " samples, nearly all silent";
}

}  // namespace
}  // namespace zt::app
