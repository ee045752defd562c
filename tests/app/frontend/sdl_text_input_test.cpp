// Typing into the title's name field as SDL delivers it: committed text, the input method's
// composition, Backspace over a Japanese character, Return, a press elsewhere, and text that
// must not get in (control characters, typing with no field focused).
#include "app/frontend/sdl_text_input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/keys/key_index.h"
#include "engine/ui/graphic.h"
#include "engine/ui/interface_raycast.h"
#include "tests/title/title_screen.h"

namespace zt::app {
namespace {

namespace keys = core::keys;
namespace names = title::names;

// Hand-built SDL events go into one SdlTextInput while the title screen runs behind it, and the
// checks read three places: the field's text, the composition held by the input object, and the
// name in the stores. The fixture shows the title and lets it run for 0.3 seconds. A test then
// taps the name field to focus it and calls Update, which makes the input object pick up the
// focused field; from then on Handle takes events for it. The final test needs no screen and
// checks character trimming alone.
SDL_Event TextInput(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
  return e;
}

SDL_Event Editing(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  // The event starts zeroed and the copy stops one byte short of the array, so the text stays
  // terminated whatever its length.
  std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1);
  return e;
}

SDL_Event Key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  return e;
}

class NameTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    phone_.ShowTitle();
    phone_.Advance(0.3f);
  }
  // A tap on the name, as the window delivers it: press, then the click on release.
  void TapName() {
    engine::GameObject& field = phone_.Object(names::kNameInputField);
    const auto rect = field.GetComponent<engine::Graphic>()->screenRect();
    ASSERT_TRUE(rect);
    // The press comes before the click, so at this point no field has focus yet; the click focuses
    // the field, and Update tells the input object.
    input_.PointerPressed(&field);
    ASSERT_TRUE(engine::ClickInterfaceAt(*phone_.rt, rect->center));
    input_.Update(*phone_.rt);
    ASSERT_EQ(input_.focused(), &field_());
  }
  engine::InputField& field_() { return phone_.Get<engine::InputField>(names::kNameInputField); }
  std::string stored() { return std::string(keys::Read(phone_.stores(), keys::PlayerName)); }

  title::testing::TitleScreen phone_;
  SdlTextInput input_;
};

TEST_F(NameTyping, ComposedJapaneseIsShownThenCommittedAndReturnStoresTheName) {
  TapName();
  // The field opens with "No name", and typed text is appended to it, so it is emptied first.
  field_().SetTextFromUser("");
  EXPECT_TRUE(input_.Handle(TextInput("Ha")));
  EXPECT_TRUE(input_.Handle(Editing("な")));
  EXPECT_EQ(field_().text(), "Ha") << "composition is not text yet";
  EXPECT_EQ(ShownFieldText(field_(), input_.composition()), "Haな");
  EXPECT_TRUE(input_.Handle(Key(SDLK_RETURN)));
  EXPECT_EQ(input_.focused(), &field_()) << "Return inside the input method only commits";
  EXPECT_TRUE(input_.Handle(TextInput("な")));
  EXPECT_EQ(input_.composition(), "");
  EXPECT_EQ(field_().text(), "Haな");

  EXPECT_TRUE(input_.Handle(Key(SDLK_BACKSPACE)));
  EXPECT_EQ(field_().text(), "Ha") << "a whole character goes";
  EXPECT_TRUE(input_.Handle(TextInput("ru")));
  // Typing changes only the field; the stores keep the old name until the edit ends.
  EXPECT_NE(stored(), "Haru");
  EXPECT_TRUE(input_.Handle(Key(SDLK_RETURN)));
  EXPECT_EQ(stored(), "Haru");
  EXPECT_EQ(input_.focused(), nullptr);
  EXPECT_FALSE(field_().isFocused());
}

TEST_F(NameTyping, APressElsewhereEndsTheEdit) {
  TapName();
  input_.Handle(TextInput("X"));
  input_.PointerPressed(nullptr);
  // Losing focus stores the name just as Return does: "No name" plus the typed "X".
  EXPECT_EQ(stored(), "No nameX");
  EXPECT_FALSE(field_().isFocused());
}

TEST_F(NameTyping, APressOnTheFieldItselfKeepsTyping) {
  TapName();
  input_.PointerPressed(&phone_.Object(names::kNameInputField));
  EXPECT_TRUE(field_().isFocused());
}

TEST_F(NameTyping, ControlCharactersNeverReachTheName) {
  TapName();
  field_().SetTextFromUser("");
  input_.Handle(TextInput("a\x01\x7f\tb\n"));
  EXPECT_EQ(field_().text(), "ab");
}

TEST_F(NameTyping, TypingWithNoFieldFocusedChangesNothing) {
  input_.Update(*phone_.rt);
  EXPECT_FALSE(input_.Handle(TextInput("zzz")));
  EXPECT_FALSE(input_.Handle(Key(SDLK_BACKSPACE)));
  EXPECT_EQ(field_().text(), "No name");
}

TEST_F(NameTyping, AFieldWhosePanelClosesStopsTaking) {
  phone_.manager().showNamePanel();
  phone_.Advance(0.5f);
  engine::InputField& panelField = phone_.Get<engine::InputField>(names::kNamePanelField);
  // Focus is given here by the field itself, without a press, so Update is what must notice it.
  ASSERT_TRUE(panelField.ActivateInputField());
  input_.Update(*phone_.rt);
  ASSERT_EQ(input_.focused(), &panelField);
  phone_.manager().closeNamePanel();
  phone_.Advance(0.4f);
  // The input object lets go of a closed panel's field during Update, so this call has to follow
  // the closing.
  input_.Update(*phone_.rt);
  EXPECT_EQ(input_.focused(), nullptr);
  EXPECT_FALSE(input_.Handle(TextInput("late")));
}

TEST(FieldText, BackspaceTakesWholeCharacters) {
  EXPECT_EQ(WithoutLastCharacter("abc"), "ab");
  EXPECT_EQ(WithoutLastCharacter("あい"), "あ");
  // The four bytes after "a" are one UTF-8 character and must go together; removing a single byte
  // would leave a broken sequence.
  EXPECT_EQ(WithoutLastCharacter("a\xF0\x9F\x90\xB1"), "a");
  EXPECT_EQ(WithoutLastCharacter(""), "");
}

}  // namespace
}  // namespace zt::app
