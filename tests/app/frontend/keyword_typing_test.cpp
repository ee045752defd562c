// Typing a keyword in the window as a person does: a click on the friend menu's field
// focuses it, committed text (as the input method hands it) and a paste go in cleaned,
// Backspace takes one whole character, Return ends the edit, and the share button puts the
// invitation on SDL's clipboard.
#include <gtest/gtest.h>

#include "app/frontend/game_window.h"
#include "app/game_setup.h"
#include "app/sdl_clipboard.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "match/game_scene_names.h"
#include "tests/app/frontend/dummy_window.h"
#include "tests/platform/test_support/temp_dir.h"
#include "title/friend/friend_menu.h"
#include "title/friend/friend_menu_names.h"

namespace zt::app {
namespace {

using engine::Vec2;
using testing::DummyWindow;
namespace menu = title::friend_menu;

constexpr float kFrame = 1.0f / 60.0f;

// Only queues the event; the field sees nothing until the test's deliver() runs. SDL_strlcpy cuts
// the text to the event's fixed buffer, so keep each piece short.
void Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  SDL_PushEvent(&e);
}
void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

TEST(KeywordTyping, TheFriendMenuFieldTakesTypingPasteAndEditKeys) {
  zt::testing::TempDir dir;
  GameOptions options;
  options.profileDir = (dir.path() / "p").string();
  options.rooms = "127.0.0.1:9";
  auto rt = CreateGameRuntime(options);
  ASSERT_TRUE(rt);
  rt->log().SetSink({});
  rt->LoadSceneNow("BootScene");
  // Gives the boot at most 60 ticks, one second of game time, to reach the title scene. Running
  // out of ticks does not itself fail the test.
  for (int i = 0; i < 60 && rt->activeScene().name() != match::scene_names::kTitleScene; ++i) rt->Tick(kFrame);
  DummyWindow window(506, 900);
  ASSERT_TRUE(window.ok()) << SDL_GetError();
  // Must be in place before the share button is clicked, since the test reads the result back
  // through SDL_GetClipboardText.
  rt->services().Set<platform::Clipboard>(std::make_shared<SdlClipboard>());
  GameWindow game(*rt, window.renderer(), {});
  ASSERT_TRUE(title::OpenFriendMenu(*rt));
  rt->Advance(0.4f);

  auto* field = rt->Find(menu::kRoomInputField)->GetComponent<engine::InputField>();
  const auto rect = field->gameObject().GetComponent<engine::Graphic>()->screenRect();
  ASSERT_TRUE(rect);
  // Hands over the queued events, then runs one frame, so everything pushed since the last call is
  // handled before that frame.
  auto deliver = [&] {
    window.Deliver([&](const SDL_Event& e) { game.Handle(e); });
    game.Frame(kFrame);
  };
  Text("x");
  deliver();
  EXPECT_EQ(field->text(), "") << "typing reaches no field before one is clicked";

  // Mouse events carry window pixels, while the field's rectangle is in the game's screen
  // coordinates.
  const Vec2 at = window.WindowPixel(rt->screenSize(), rect->center);
  window.MouseButton(at, true);
  window.MouseButton(at, false);
  deliver();
  ASSERT_TRUE(field->isFocused());
  // "ね こ/" is cleaned to "ねこ", "ab" makes it "ねこab", and one Backspace leaves "ねこa".
  Text("ね こ/");
  Text("ab");
  Key(SDLK_BACKSPACE);
  deliver();
  EXPECT_EQ(field->text(), "ねこa") << "spaces and slashes go as they are typed; one character goes back";
  // The first press removes "a", the second "こ", which is three bytes in UTF-8; removing single
  // bytes would leave broken text.
  Key(SDLK_BACKSPACE);
  Key(SDLK_BACKSPACE);
  deliver();
  EXPECT_EQ(field->text(), "ね") << "Backspace takes a whole Japanese character";

  // The paste loses its space as typed text does, so "2go" joins the "ね" already there.
  ASSERT_EQ(SDL_SetClipboardText("2 go"), 0);
  Key(SDLK_v, KMOD_LCTRL);
  Key(SDLK_RETURN);
  deliver();
  EXPECT_EQ(field->text(), "ね2go");
  EXPECT_FALSE(field->isFocused()) << "Return ends the edit";
  Text("z");
  deliver();
  EXPECT_EQ(field->text(), "ね2go");

  ASSERT_TRUE(rt->Find(menu::kRoomTweetButton)->GetComponent<engine::Button>()->Click());
  char* copied = SDL_GetClipboardText();
  ASSERT_NE(copied, nullptr);
  // "ね" is the bytes E3 81 AD in UTF-8, each percent-encoded in the link; "2go" needs no encoding.
  EXPECT_NE(std::string(copied).find("/room/%E3%81%AD2go"), std::string::npos) << copied;
  SDL_free(copied);
}

}  // namespace
}  // namespace zt::app
