/*
 * Builds the backup interface in code as a tree of game objects, and wires its buttons to the
 * components that do the work. Small helpers each create one kind of widget and scale it to the
 * screen's width; BuildBackUpPanel combines them and fills the pointers of the manager, the menu
 * and the pop-ups as it goes. The button listeners hold no logic of their own: they forward a
 * press to one of those components. Once the build returns, the only work left here is FieldText,
 * which copies an input field into its label every frame.
 */
#include "backup/back_up_panel.h"

#include <string>

#include "backup/back_up_aciton_manager.h"
#include "backup/backup_texts.h"
#include "core/localisation/localized_text.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"

namespace zt::backup {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Runtime;
using engine::Transform;
using engine::Vec2;

// The settings panel's button, named by the title (title/settings/setting_panel.h).
constexpr std::string_view kSettingsBackUpButton = "SettingBackUpButton";
constexpr int kPanelCanvasOrder = 20;
constexpr int kAlertCanvasOrder = 30;  // alerts answer what the panel did, so they sit above it
// Sizes for a screen 1125 pixels wide, scaled to the device's width.
constexpr float kDesignWidth = 1125.0f;
// Font sizes in design pixels. Text scales them itself, so they are passed on unscaled.
constexpr int kTitleFont = 72;
constexpr int kTextFont = 40;
constexpr int kButtonFont = 46;
constexpr int kAlertFont = 30;
constexpr Vec2 kButtonSize{620.0f, 130.0f};
constexpr Vec2 kFieldSize{760.0f, 120.0f};
// Has to fit the narrowest box, which is 0.85 of the screen: 956 of 1125 design pixels, leaving
// about 28 on each side.
constexpr float kTextWidth = 900.0f;
constexpr float kLineGap = 1.5f;  // line height over font size
const Color kPanelColor = Color::FromBytes(255, 250, 240);
const Color kDimColor{0.0f, 0.0f, 0.0f, 0.5f};
const Color kInk = Color::FromBytes(60, 50, 40);
const Color kButtonColor = Color::FromBytes(255, 160, 40);
const Color kQuietButtonColor = Color::FromBytes(180, 180, 180);
const Color kFieldColor = Color::White();

// Shows a field's text, or its placeholder while it is empty, in the label beside it.
class FieldText final : public engine::Component {
 public:
  // Field sets both pointers after adding the component; until then Update does nothing.
  engine::InputField* field = nullptr;
  engine::Label* label = nullptr;
  // Polls instead of listening for changes, so text that code puts into the field shows up just
  // like typed text.
  void Update() override {
    if (!field || !label) return;
    const bool empty = field->text().empty();
    label->text = empty ? field->placeholder : field->text();
    label->color = empty ? Color::FromBytes(160, 160, 160) : kInk;
  }
};

// Only the width counts. A screen 750 pixels wide gives 0.667 whatever its height, while the
// panels take their heights from the screen's height.
float UnitOf(Runtime& rt) { return rt.screenSize().x / kDesignWidth; }
// Rounds to the nearest whole size: 40 on a 750 pixel screen is 26.67 and becomes 27.
int Font(Runtime& rt, int size) { return static_cast<int>(static_cast<float>(size) * UnitOf(rt) + 0.5f); }

// `at` is relative to the parent, with y growing upwards, so moving or hiding the parent takes the
// node along.
GameObject& Node(Runtime& rt, Transform& parent, std::string name, Vec2 at) {
  GameObject& go = rt.CreateObject(std::move(name), &parent);
  go.transform().SetLocalPosition(at);
  return go;
}

// `fontSize` is in design pixels, but the returned label's own fontSize is already scaled. The
// text stays in this one label; longer texts go through Paragraph.
engine::Label& Text(Runtime& rt, Transform& parent, std::string name, Vec2 at, int fontSize, std::string text) {
  GameObject& go = Node(rt, parent, std::move(name), at);
  auto* label = go.AddComponent<engine::Label>();
  label->text = std::move(text);
  label->fontSize = Font(rt, fontSize);
  label->color = kInk;
  label->size = {kTextWidth * UnitOf(rt), static_cast<float>(label->fontSize) * 1.6f};
  label->raycastTarget = false;
  return *label;
}

// Lines of at most `width` pixels (an estimate: a wide character is a font size across, any
// other about half of one), broken at spaces where the language has them.
std::vector<std::string> BreakLines(const std::string& text, int fontSize, float width) {
  // Starting with one empty line keeps lines.back() valid, and an empty text comes back as a
  // single empty line.
  std::vector<std::string> lines(1);
  float lineWidth = 0, sinceSpace = 0;
  size_t lastSpace = std::string::npos;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The length of a UTF-8 character, read from its first byte. `i` advances by whole characters,
    // so for valid UTF-8 it always stands on a first byte and no character is split between lines.
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const float advance = static_cast<float>(fontSize) * (length >= 3 ? 1.0f : 0.55f);
    std::string& line = lines.back();
    // At font size 40 and width 900 a line holds 22 wide characters (880) or 40 others (22 each,
    // 880). The check for an empty line lets a character wider than the whole line stay on it
    // instead of leaving a blank line before it.
    if (lineWidth + advance > width && !line.empty()) {
      // Example: a line ends in "you ge" at 880 and the "t" would reach 902. The line is cut
      // before the space, "ge" moves down with a width of 44, and the "t" then joins it. A wide
      // character starts a new line right where it overflows, even if a space came before.
      if (lastSpace != std::string::npos && length < 3) {
        // Carry the word begun after the last space to the next line.
        std::string carried = line.substr(lastSpace + 1);
        // Drops the space too, so neither line keeps it. The carried word has to be copied out
        // before this.
        line.erase(lastSpace);
        lines.push_back(std::move(carried));
        lineWidth = sinceSpace;
      } else {
        lines.emplace_back();
        lineWidth = 0;
      }
      // The index pointed into the line just finished and means nothing in the new one.
      lastSpace = std::string::npos;
    }
    if (c == ' ') {
      // Taken before the space is appended, so it is the index of the space itself.
      lastSpace = lines.back().size();
      sinceSpace = 0;
    } else {
      sinceSpace += advance;
    }
    // Fetched again rather than through `line`, because adding a line may have moved the strings
    // and left that reference dangling.
    lines.back().append(text, i, length);
    lineWidth += advance;
    i += length;
  }
  return lines;
}

// A text over as many lines as it needs, the first at `at`, named NAME, NAME2, NAME3...
void Paragraph(Runtime& rt, Transform& parent, const std::string& name, Vec2 at, const std::string& text) {
  // The scaled size is used for breaking and spacing only; Text below gets kTextFont, since
  // passing this one would scale it twice. At design width the lines are 60 pixels apart.
  const int font = Font(rt, kTextFont);
  const std::vector<std::string> lines = BreakLines(text, font, kTextWidth * UnitOf(rt));
  for (size_t i = 0; i < lines.size(); ++i)
    Text(rt, parent, i == 0 ? name : name + std::to_string(i + 1),
         at - Vec2{0, static_cast<float>(i) * static_cast<float>(font) * kLineGap}, kTextFont, lines[i]);
}

engine::Image& Plate(GameObject& go, Vec2 size, Color color) {
  auto* image = go.AddComponent<engine::Image>();
  image->size = size;
  image->color = color;
  return *image;
}

// `name` is copied into the node, not moved, because the caption's name is built from it
// afterwards. The caption is a child of the button and so hides together with it. It is a single
// line and has to fit the 620 design pixels of the button.
GameObject& Press(Runtime& rt, Transform& parent, std::string name, Vec2 at, const core::LocalizedText& caption,
                  std::function<void()> action, Color color = kButtonColor) {
  GameObject& go = Node(rt, parent, name, at);
  Plate(go, kButtonSize * UnitOf(rt), color);
  go.AddComponent<engine::Button>()->onClick.AddListener(std::move(action));
  Text(rt, go.transform(), name + "Label", {0, 0}, kButtonFont, core::Localized(rt, caption)).color = Color::White();
  return go;
}

// `limit` caps the characters that can be typed. The visible text is a separate child label, which
// FieldText keeps in step with the field.
engine::InputField& Field(Runtime& rt, Transform& parent, std::string name, Vec2 at,
                          const core::LocalizedText& placeholder, int limit) {
  GameObject& go = Node(rt, parent, name, at);
  Plate(go, kFieldSize * UnitOf(rt), kFieldColor);
  auto* field = go.AddComponent<engine::InputField>();
  field->placeholder = core::Localized(rt, placeholder);
  field->SetCharacterLimit(limit);
  auto* mirror = go.AddComponent<FieldText>();
  mirror->field = field;
  mirror->label = &Text(rt, go.transform(), name + "Text", {0, 0}, kTextFont, field->placeholder);
  return *field;
}

// A pop-up under `canvas`: a dimming background over the whole screen and a panel, both
// hidden until it opens.
struct PopUpParts {
  // Plain pointers for use while building; the scene owns both objects. `contents` is the parent
  // for whatever the pop-up shows.
  core::QZPopUp* popUp;
  GameObject* contents;
};

// The root sits at the canvas origin, a corner of the screen, so both children are moved to the
// middle by half the screen size. Positions inside `contents` therefore count from the middle of
// the panel. The root itself stays active; only its two children are hidden.
PopUpParts PopUpPanel(Runtime& rt, Transform& canvas, const std::string& name, Vec2 size) {
  const Vec2 screen = rt.screenSize();
  GameObject& root = Node(rt, canvas, name, {0, 0});
  GameObject& background = Node(rt, root.transform(), name + "Background", screen * 0.5f);
  Plate(background, screen, kDimColor);
  GameObject& contents = Node(rt, root.transform(), name + "Contents", screen * 0.5f);
  Plate(contents, size, kPanelColor);
  auto* popUp = root.AddComponent<core::QZPopUp>();
  popUp->backgroundPanel = background.weak_from_this();
  popUp->contents = contents.weak_from_this();
  background.SetActive(false);
  contents.SetActive(false);
  return {popUp, &contents};
}

// Creates a root object without a parent. A canvas with a higher order is drawn above one with a
// lower order.
Transform& CanvasOf(Runtime& rt, std::string name, int order) {
  GameObject& go = rt.CreateObject(std::move(name));
  go.AddComponent<engine::Canvas>()->sortingOrder = order;
  return go.transform();
}

// The scene's shared alert, for a scene that brings none of its own.
void BuildAlert(Runtime& rt) {
  Transform& canvas = CanvasOf(rt, "BackUpAlertCanvas", kAlertCanvasOrder);
  const Vec2 screen = rt.screenSize();
  const Vec2 size{screen.x * 0.85f, screen.y * 0.3f};
  PopUpParts parts = PopUpPanel(rt, canvas, std::string(core::QZSimpleAlert::kObjectName), size);
  // The alert component goes on the pop-up's root, which stays active while the pop-up is closed
  // and carries the alert's object name.
  auto* alert = parts.popUp->gameObject().AddComponent<core::QZSimpleAlert>();
  alert->popUp = parts.popUp;
  Transform& box = parts.contents->transform();
  // One line, in a smaller font: the shared alert shows its message in a single label.
  alert->titleText = &Text(rt, box, "SimpleAlertText", {0, size.y * 0.25f}, kAlertFont, "");
  Press(rt, box, "SimpleAlertOkButton", {0, -size.y * 0.05f}, {"OK", "OK", "확인", "OK"}, [alert] { alert->OkButtonPressed(); });
  GameObject& close = Press(rt, box, "SimpleAlertCloseButton", {0, -size.y * 0.3f}, texts::kCloseButton,
                            [alert] { alert->CloseButtonPressed(); }, kQuietButtonColor);
  // Hidden at first because a plain alert has just the OK button; a question needs this one as
  // well.
  close.SetActive(false);
  alert->closeButton = close.weak_from_this();
}

}  // namespace

// Call it once per scene: apart from the alert it does not look for existing objects, so a second
// call would build a second panel and add another listener to the settings button. Every pointer
// field of the manager is set by the time it returns.
BackUpAcitonManager& BuildBackUpPanel(Runtime& rt) {
  if (!core::QZSimpleAlert::InScene(rt)) BuildAlert(rt);
  Transform& canvas = CanvasOf(rt, "BackUpCanvas", kPanelCanvasOrder);
  const Vec2 screen = rt.screenSize();
  GameObject& managerObject = rt.CreateObject(std::string(BackUpAcitonManager::kObjectName));
  auto* manager = managerObject.AddComponent<BackUpAcitonManager>();

  // The panel and its three views; places are fractions of the panel's height from its middle.
  const Vec2 panelSize{screen.x * 0.9f, screen.y * 0.7f};
  // Places follow the screen's height, button sizes its width. At 1125 by 2436 the panel is 1705
  // high, so the buttons at -0.06 and -0.20 are 239 pixels apart, and each is 130 high.
  const auto at = [&](float fy) { return Vec2{0, fy * panelSize.y}; };
  PopUpParts panel = PopUpPanel(rt, canvas, "BackUpPanel", panelSize);
  auto* menu = panel.popUp->gameObject().AddComponent<BackUpMenuManager>();
  menu->popUp = panel.popUp;
  manager->menu = menu;
  Transform& box = panel.contents->transform();
  Text(rt, box, "BackUpPanelTitle", at(0.42f), kTitleFont, core::Localized(rt, texts::kPanelTitle));
  // Creates a view hidden and registers it in the menu's list, through which the menu shows and
  // hides it. A view added without this would never be switched.
  auto view = [&](const char* name, std::vector<engine::ObjectRef>& list) -> Transform& {
    GameObject& go = Node(rt, box, name, {0, 0});
    go.SetActive(false);
    list.push_back(go.weak_from_this());
    return go.transform();
  };

  Transform& normal = view("BackUpNormalView", menu->normalMenuObjects);
  Paragraph(rt, normal, "BackUpNormalHint", at(0.32f), core::Localized(rt, texts::kNormalHint));
  manager->idLabel = &Text(rt, normal, "BackUpIdLabel", at(0.16f), kTextFont, "");
  manager->passLabel = &Text(rt, normal, "BackUpPassLabel", at(0.10f), kTextFont, "");
  // Found by name at press time because the introduction is built further down. The name must
  // match the one given to PopUpPanel there, and that object must carry a BackUpManager, since the
  // component is used without a check.
  Press(rt, normal, "BackUpButton", at(-0.06f), texts::kBackUpButton, [rt = &rt] {
    if (auto* go = rt->FindIncludingInactive("BackUpManagerPopUp")) go->GetComponent<BackUpManager>()->ShowButtonPressed();
  });
  Press(rt, normal, "BackUpRestoreButton", at(-0.20f), texts::kRestoreButton, [manager] { manager->ShowInputIDMenu(); });
  Press(rt, normal, "BackUpCloseButton", at(-0.38f), texts::kCloseButton, [menu] { menu->CloseNormalMenu(); },
        kQuietButtonColor);

  Transform& input = view("BackUpInputView", menu->inputIDObjects);
  Paragraph(rt, input, "BackUpInputHint", at(0.32f), core::Localized(rt, texts::kInputHint));
  manager->idInputField = &Field(rt, input, "BackUpIdField", at(0.14f), texts::kIdPlaceholder, 32);
  manager->passInputField = &Field(rt, input, "BackUpPassField", at(0.01f), texts::kPasswordPlaceholder, 64);
  // Asks for confirmation first; the restore itself starts from the alert's yes.
  Press(rt, input, "BackUpFukugenButton", at(-0.20f), texts::kRestoreButton, [manager] { manager->ShowConfirmFukugenAlert(); });
  Press(rt, input, "BackUpInputBackButton", at(-0.38f), texts::kBackButton, [manager] { manager->ShowBackUpPanel(); },
        kQuietButtonColor);

  Transform& waiting = view("BackUpWaitingView", menu->watingBackUpObjects);
  // A paragraph is several label objects, so each hint gets a parent of its own that can be
  // switched as one. Both hints stand at the same place, so only one may be active; the view
  // starts with the waiting one.
  GameObject& waitingHint = Node(rt, waiting, "BackUpWaitingHintPart", {0, 0});
  Paragraph(rt, waitingHint.transform(), "BackUpWaitingHint", at(0.32f), core::Localized(rt, texts::kWaitingHint));
  GameObject& guessedOut = Node(rt, waiting, "BackUpGuessedOutPart", {0, 0});
  Paragraph(rt, guessedOut.transform(), "BackUpGuessedOutHint", at(0.32f), core::Localized(rt, texts::kGuessedOut));
  guessedOut.SetActive(false);
  manager->waitingHint = &waitingHint;
  manager->guessedOutHint = &guessedOut;
  manager->waitingIdLabel = &Text(rt, waiting, "BackUpWaitingIdLabel", at(0.12f), kTitleFont, "");
  manager->waitingPassLabel = &Text(rt, waiting, "BackUpWaitingPassLabel", at(0.02f), kTitleFont, "");
  // One button for both outcomes: the manager finds out whether the backup was taken over or is
  // still waiting.
  Press(rt, waiting, "BackUpSettleButton", at(-0.25f), texts::kSettleButton, [manager] { manager->CancelButtonPressed(); });

  // The introduction and its confirmation.
  const Vec2 introSize{screen.x * 0.85f, screen.y * 0.45f};
  const auto in = [&](float fy) { return Vec2{0, fy * introSize.y}; };
  PopUpParts intro = PopUpPanel(rt, canvas, "BackUpManagerPopUp", introSize);
  auto* backUp = intro.popUp->gameObject().AddComponent<BackUpManager>();
  backUp->popUp = intro.popUp;
  manager->backUpManager = backUp;
  GameObject& introPart = Node(rt, intro.contents->transform(), "BackUpIntro", {0, 0});
  Paragraph(rt, introPart.transform(), "BackUpIntroText", in(0.35f), core::Localized(rt, texts::kIntro));
  Press(rt, introPart.transform(), "BackUpIntroNextButton", in(0.0f), texts::kNextButton, [backUp] { backUp->ShowBackUpConfirm(); });
  GameObject& confirmPart = Node(rt, intro.contents->transform(), "BackUpConfirm", {0, 0});
  Paragraph(rt, confirmPart.transform(), "BackUpConfirmText", in(0.35f), core::Localized(rt, texts::kConfirmBackUp));
  // Closes the introduction before the backup starts, so the pop-up is not left open over what the
  // backup shows next.
  Press(rt, confirmPart.transform(), "BackUpConfirmButton", in(0.0f), texts::kBackUpButton, [backUp, manager] {
    backUp->LeftUpCloseButtonPressed();
    manager->BackUpButtonPressed();
  });
  Press(rt, confirmPart.transform(), "BackUpConfirmCancelButton", in(-0.18f), texts::kBackButton,
        [backUp] { backUp->CancelBackUpConfirm(); }, kQuietButtonColor);
  // Attached to the contents and not to either part, so it stays available in both steps.
  Press(rt, intro.contents->transform(), "BackUpIntroCloseButton", in(-0.36f), texts::kCloseButton,
        [backUp] { backUp->LeftUpCloseButtonPressed(); }, kQuietButtonColor);
  backUp->introObjects = introPart.weak_from_this();
  backUp->confirmObjects = confirmPart.weak_from_this();

  // After a completed hand-over: erase this device.
  const Vec2 completeSize{screen.x * 0.85f, screen.y * 0.35f};
  PopUpParts complete = PopUpPanel(rt, canvas, "BackUpCompletePopUp", completeSize);
  manager->completePopUp = complete.popUp;
  Paragraph(rt, complete.contents->transform(), "BackUpCompleteText", {0, completeSize.y * 0.3f},
            core::Localized(rt, texts::kComplete));
  // The only button of this pop-up; there is no close button beside it.
  Press(rt, complete.contents->transform(), "BackUpDeleteButton", {0, -completeSize.y * 0.25f}, texts::kDeleteButton,
        [manager] { manager->PressedBackUpCompleteAlert_DeleteDataButton(); });

  // The settings panel's data-transfer button opens this panel.
  if (GameObject* settings = rt.FindIncludingInactive(kSettingsBackUpButton))
    if (auto* button = settings->GetComponent<engine::Button>())
      button->onClick.AddListener(*manager, [manager] { manager->ShowBackUpPanel(); });
  return *manager;
}

}  // namespace zt::backup
