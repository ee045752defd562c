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

constexpr int kPanelCanvasOrder = 20;
constexpr int kAlertCanvasOrder = 30;  // alerts answer what the panel did, so they sit above it
constexpr int kTitleFont = 64;
constexpr int kTextFont = 40;
constexpr int kButtonFont = 44;
constexpr Vec2 kButtonSize{560.0f, 130.0f};
constexpr Vec2 kFieldSize{760.0f, 120.0f};
constexpr float kTextWidth = 900.0f;
const Color kPanelColor = Color::FromBytes(255, 250, 240);
const Color kDimColor{0.0f, 0.0f, 0.0f, 0.5f};
const Color kInk = Color::FromBytes(60, 50, 40);
const Color kButtonColor = Color::FromBytes(255, 160, 40);
const Color kQuietButtonColor = Color::FromBytes(180, 180, 180);
const Color kFieldColor = Color::White();

// Shows a field's text, or its placeholder while it is empty, in the label beside it.
class FieldText final : public engine::Component {
 public:
  engine::InputField* field = nullptr;
  engine::Label* label = nullptr;
  void Update() override {
    if (!field || !label) return;
    const bool empty = field->text().empty();
    label->text = empty ? field->placeholder : field->text();
    label->color = empty ? Color::FromBytes(160, 160, 160) : kInk;
  }
};

GameObject& Node(Runtime& rt, Transform& parent, std::string name, Vec2 at) {
  GameObject& go = rt.CreateObject(std::move(name), &parent);
  go.transform().SetLocalPosition(at);
  return go;
}

engine::Label& Text(Runtime& rt, Transform& parent, std::string name, Vec2 at, int fontSize, std::string text) {
  GameObject& go = Node(rt, parent, std::move(name), at);
  auto* label = go.AddComponent<engine::Label>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = kInk;
  label->size = {kTextWidth, static_cast<float>(fontSize) * 1.6f};
  label->raycastTarget = false;
  return *label;
}

engine::Image& Plate(GameObject& go, Vec2 size, Color color) {
  auto* image = go.AddComponent<engine::Image>();
  image->size = size;
  image->color = color;
  return *image;
}

GameObject& Press(Runtime& rt, Transform& parent, std::string name, Vec2 at, const core::LocalizedText& caption,
                  std::function<void()> action, Color color = kButtonColor) {
  GameObject& go = Node(rt, parent, name, at);
  Plate(go, kButtonSize, color);
  go.AddComponent<engine::Button>()->onClick.AddListener(std::move(action));
  Text(rt, go.transform(), name + "Label", {0, 0}, kButtonFont, core::Localized(rt, caption)).color = Color::White();
  return go;
}

engine::InputField& Field(Runtime& rt, Transform& parent, std::string name, Vec2 at,
                          const core::LocalizedText& placeholder, int limit) {
  GameObject& go = Node(rt, parent, name, at);
  Plate(go, kFieldSize, kFieldColor);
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
  core::QZPopUp* popUp;
  GameObject* contents;
};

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

Transform& CanvasOf(Runtime& rt, std::string name, int order) {
  GameObject& go = rt.CreateObject(std::move(name));
  go.AddComponent<engine::Canvas>()->sortingOrder = order;
  return go.transform();
}

// The scene's shared alert, for a scene that brings none of its own.
void BuildAlert(Runtime& rt) {
  Transform& canvas = CanvasOf(rt, "BackUpAlertCanvas", kAlertCanvasOrder);
  const Vec2 screen = rt.screenSize();
  PopUpParts parts = PopUpPanel(rt, canvas, std::string(core::QZSimpleAlert::kObjectName), {screen.x * 0.85f, 620.0f});
  auto* alert = parts.popUp->gameObject().AddComponent<core::QZSimpleAlert>();
  alert->popUp = parts.popUp;
  Transform& box = parts.contents->transform();
  alert->titleText = &Text(rt, box, "SimpleAlertText", {0, 120}, kTextFont, "");
  Press(rt, box, "SimpleAlertOkButton", {0, -170}, {"OK", "OK", "확인", "OK"}, [alert] { alert->OkButtonPressed(); });
  GameObject& close = Press(rt, box, "SimpleAlertCloseButton", {0, -320}, texts::kCloseButton,
                            [alert] { alert->CloseButtonPressed(); }, kQuietButtonColor);
  close.SetActive(false);
  alert->closeButton = close.weak_from_this();
}

}  // namespace

BackUpAcitonManager& BuildBackUpPanel(Runtime& rt) {
  if (!core::QZSimpleAlert::InScene(rt)) BuildAlert(rt);
  Transform& canvas = CanvasOf(rt, "BackUpCanvas", kPanelCanvasOrder);
  const Vec2 screen = rt.screenSize();
  GameObject& managerObject = rt.CreateObject(std::string(BackUpAcitonManager::kObjectName));
  auto* manager = managerObject.AddComponent<BackUpAcitonManager>();

  // The panel and its three views.
  PopUpParts panel = PopUpPanel(rt, canvas, "BackUpPanel", {screen.x * 0.9f, screen.y * 0.62f});
  auto* menu = panel.popUp->gameObject().AddComponent<BackUpMenuManager>();
  menu->popUp = panel.popUp;
  manager->menu = menu;
  Transform& box = panel.contents->transform();
  const float top = screen.y * 0.26f;
  Text(rt, box, "BackUpPanelTitle", {0, top}, kTitleFont, core::Localized(rt, texts::kPanelTitle));
  auto view = [&](const char* name, std::vector<engine::ObjectRef>& list) -> Transform& {
    GameObject& go = Node(rt, box, name, {0, 0});
    go.SetActive(false);
    list.push_back(go.weak_from_this());
    return go.transform();
  };

  Transform& normal = view("BackUpNormalView", menu->normalMenuObjects);
  Text(rt, normal, "BackUpNormalHint", {0, top - 140}, kTextFont, core::Localized(rt, texts::kNormalHint));
  manager->idLabel = &Text(rt, normal, "BackUpIdLabel", {0, top - 280}, kTextFont, "");
  manager->passLabel = &Text(rt, normal, "BackUpPassLabel", {0, top - 360}, kTextFont, "");
  Press(rt, normal, "BackUpButton", {0, top - 540}, texts::kBackUpButton, [rt = &rt] {
    if (auto* go = rt->FindIncludingInactive("BackUpManagerPopUp")) go->GetComponent<BackUpManager>()->ShowButtonPressed();
  });
  Press(rt, normal, "BackUpRestoreButton", {0, top - 700}, texts::kRestoreButton, [manager] { manager->ShowInputIDMenu(); });
  Press(rt, normal, "BackUpCloseButton", {0, top - 860}, texts::kCloseButton, [menu] { menu->CloseNormalMenu(); },
        kQuietButtonColor);

  Transform& input = view("BackUpInputView", menu->inputIDObjects);
  Text(rt, input, "BackUpInputHint", {0, top - 140}, kTextFont, core::Localized(rt, texts::kInputHint));
  manager->idInputField = &Field(rt, input, "BackUpIdField", {0, top - 300}, texts::kIdPlaceholder, 32);
  manager->passInputField =
      &Field(rt, input, "BackUpPassField", {0, top - 460}, texts::kPasswordPlaceholder, 64);
  Press(rt, input, "BackUpFukugenButton", {0, top - 640}, texts::kRestoreButton, [manager] { manager->ShowConfirmFukugenAlert(); });
  Press(rt, input, "BackUpInputBackButton", {0, top - 800}, texts::kBackButton, [manager] { manager->ShowBackUpPanel(); },
        kQuietButtonColor);

  Transform& waiting = view("BackUpWaitingView", menu->watingBackUpObjects);
  Text(rt, waiting, "BackUpWaitingHint", {0, top - 140}, kTextFont, core::Localized(rt, texts::kWaitingHint));
  manager->waitingIdLabel = &Text(rt, waiting, "BackUpWaitingIdLabel", {0, top - 300}, kTitleFont, "");
  manager->waitingPassLabel = &Text(rt, waiting, "BackUpWaitingPassLabel", {0, top - 420}, kTitleFont, "");
  Press(rt, waiting, "BackUpSettleButton", {0, top - 640}, texts::kSettleButton, [manager] { manager->CancelButtonPressed(); });

  // The introduction and its confirmation.
  PopUpParts intro = PopUpPanel(rt, canvas, "BackUpManagerPopUp", {screen.x * 0.85f, 900.0f});
  auto* backUp = intro.popUp->gameObject().AddComponent<BackUpManager>();
  backUp->popUp = intro.popUp;
  manager->backUpManager = backUp;
  GameObject& introPart = Node(rt, intro.contents->transform(), "BackUpIntro", {0, 0});
  Text(rt, introPart.transform(), "BackUpIntroText", {0, 220}, kTextFont, core::Localized(rt, texts::kIntro));
  Press(rt, introPart.transform(), "BackUpIntroNextButton", {0, -60}, texts::kNextButton, [backUp] { backUp->ShowBackUpConfirm(); });
  GameObject& confirmPart = Node(rt, intro.contents->transform(), "BackUpConfirm", {0, 0});
  Text(rt, confirmPart.transform(), "BackUpConfirmText", {0, 220}, kTextFont, core::Localized(rt, texts::kConfirmBackUp));
  Press(rt, confirmPart.transform(), "BackUpConfirmButton", {0, -60}, texts::kBackUpButton, [backUp, manager] {
    backUp->LeftUpCloseButtonPressed();
    manager->BackUpButtonPressed();
  });
  Press(rt, confirmPart.transform(), "BackUpConfirmCancelButton", {0, -220}, texts::kBackButton,
        [backUp] { backUp->CancelBackUpConfirm(); }, kQuietButtonColor);
  Press(rt, intro.contents->transform(), "BackUpIntroCloseButton", {0, -380}, texts::kCloseButton,
        [backUp] { backUp->LeftUpCloseButtonPressed(); }, kQuietButtonColor);
  backUp->introObjects = introPart.weak_from_this();
  backUp->confirmObjects = confirmPart.weak_from_this();

  // After a completed hand-over: erase this device.
  PopUpParts complete = PopUpPanel(rt, canvas, "BackUpCompletePopUp", {screen.x * 0.85f, 700.0f});
  manager->completePopUp = complete.popUp;
  Text(rt, complete.contents->transform(), "BackUpCompleteText", {0, 150}, kTextFont, core::Localized(rt, texts::kComplete));
  Press(rt, complete.contents->transform(), "BackUpDeleteButton", {0, -150}, texts::kDeleteButton,
        [manager] { manager->PressedBackUpCompleteAlert_DeleteDataButton(); });
  return *manager;
}

}  // namespace zt::backup
