/*
 * Creates the basic parts of pop-up panels: nodes, pictures, labels, buttons, sliders and the
 * closed pop-up itself. The larger helpers are stacked on the smaller ones, with Node at the
 * bottom, and return references to components that belong to the created objects. Sizes and
 * positions are in reference units, and the scale that AddPopUp puts on the root turns them into
 * screen pixels.
 */
#include "title/settings/panel_widgets.h"

#include <algorithm>

#include "core/localisation/localize_ui.h"
#include "engine/ui/slider_look.h"

namespace zt::title::panels {

using engine::GameObject;
using engine::Vec2;

// Takes the smaller of the two ratios so that the whole layout fits in both directions. A 1536 by
// 2048 screen gives 1.365 and 0.841, so the result is 0.841 and space is left at the sides.
float LayoutFit(const engine::Runtime& rt) {
  const Vec2 screen = rt.screenSize();
  return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

// The position is local, so it is relative to the parent and scales with it.
GameObject& Node(engine::Runtime& rt, GameObject& parent, std::string name, Vec2 position) {
  GameObject& go = rt.CreateObject(std::move(name), &parent.transform());
  go.transform().SetLocalPosition(position);
  return go;
}

engine::Image& AddImage(engine::Runtime& rt, GameObject& parent, std::string name, Vec2 position, Vec2 size,
                        engine::Color color) {
  auto* image = Node(rt, parent, std::move(name), position).AddComponent<engine::Image>();
  image->size = size;
  image->color = color;
  return *image;
}

engine::Label& AddLabel(engine::Runtime& rt, GameObject& parent, std::string name, Vec2 position, Vec2 size,
                        int fontSize, engine::Color color) {
  auto* label = Node(rt, parent, std::move(name), position).AddComponent<engine::Label>();
  label->size = size;
  label->fontSize = fontSize;
  label->color = color;
  // Labels let touches through, so a caption does not take the press meant for the button under
  // it.
  label->raycastTarget = false;
  return *label;
}

engine::Label& AddText(engine::Runtime& rt, GameObject& parent, std::string name, Vec2 position, Vec2 size,
                       int fontSize, const Texts& texts, engine::Color color) {
  engine::Label& label = AddLabel(rt, parent, std::move(name), position, size, fontSize, color);
  // Filled at once too, so a panel built outside a scene load reads right.
  label.text = std::string(texts.en);
  auto* localize = label.gameObject().AddComponent<core::LocalizeUI>();
  localize->uiType = core::LocalizeUIType::Text;
  localize->strJp = std::string(texts.jp);
  localize->strEng = std::string(texts.en);
  // Texts has no Spanish, French or Hantai wording, so these get the English text. German and
  // Korean get it only when their own text is empty.
  localize->strSpanish = localize->strFrench = localize->strHantai = std::string(texts.en);
  localize->strDeutsch = std::string(texts.de.empty() ? texts.en : texts.de);
  localize->strKorean = std::string(texts.ko.empty() ? texts.en : texts.ko);
  return label;
}

engine::Button& AddButton(engine::Runtime& rt, GameObject& parent, std::string name, Vec2 position, Vec2 size,
                          engine::Color color, const Texts& caption, int fontSize) {
  engine::Image& picture = AddImage(rt, parent, std::move(name), position, size, color);
  GameObject& go = picture.gameObject();
  auto* button = go.AddComponent<engine::Button>();
  // The English text decides whether there is a caption at all: when it is empty no "Text" child
  // is made, even if another language has one.
  if (!caption.en.empty()) AddText(rt, go, "Text", {0, 0}, size, fontSize, caption, engine::Color::White());
  return *button;
}

// The returned pointer does not own the object, so use it at once and keep the ObjectRef for
// later.
GameObject* Live(const engine::ObjectRef& ref) {
  auto go = ref.lock();
  return go && !go->destroyed() ? go.get() : nullptr;
}

void SetActive(const engine::ObjectRef& ref, bool active) {
  if (GameObject* go = Live(ref)) go->SetActive(active);
}

// Works for buttons made by AddButton, which puts the Button on the picture's own object. The
// button's object must have an Image.
engine::Image& ImageOf(engine::Button& button) { return *button.gameObject().GetComponent<engine::Image>(); }

PopUpParts AddPopUp(engine::Runtime& rt, GameObject& canvas, std::string name, Vec2 panelSize) {
  const float fit = LayoutFit(rt);
  const Vec2 screen = rt.screenSize();
  // Both derived names are built before name is moved into the root, after which its content can
  // no longer be relied on.
  const std::string contentsName = name + "Contents";
  const std::string backgroundName = name + "Background";
  GameObject& root = Node(rt, canvas, std::move(name), screen * 0.5f);
  root.transform().SetLocalScale({fit, fit});
  // The dimming covers the whole screen and takes the touches meant for what lies behind.
  engine::Image& dim = AddImage(rt, root, backgroundName, {0, 0}, screen * (1.0f / fit), kDimColor);
  dim.gameObject().SetActive(false);
  engine::Image& panel = AddImage(rt, root, contentsName, {0, 0}, panelSize, kPanelColor);
  panel.gameObject().transform().SetLocalScale({0.0f, 0.0f});
  auto* popUp = root.AddComponent<core::QZPopUp>();
  // The pop-up holds weak references, so it does not keep the two objects alive.
  popUp->backgroundPanel = dim.gameObject().weak_from_this();
  popUp->contents = panel.gameObject().weak_from_this();
  return {&root, &panel.gameObject(), popUp};
}

}  // namespace zt::title::panels

namespace zt::title::panels {

// The track is the slider's own object, with the fill and the handle as its children. The handle
// is 90 units high on a track of 70.
engine::Slider& AddSlider(engine::Runtime& rt, GameObject& parent, std::string name, Vec2 position, float width) {
  engine::Image& track = AddImage(rt, parent, std::move(name), position, {width, 70}, engine::Color::FromBytes(220, 214, 200));
  GameObject& go = track.gameObject();
  auto* slider = go.AddComponent<engine::Slider>();
  auto* look = go.AddComponent<engine::SliderLook>();
  look->width = width;
  look->fill = &AddImage(rt, go, "Fill", {0, 0}, {0, 70}, engine::Color::FromBytes(255, 187, 0));
  // The fill and the handle ignore touches, so they do not block the track, which carries the
  // Slider.
  look->fill->raycastTarget = false;
  look->handle = &AddImage(rt, go, "Handle", {0, 0}, {90, 90}, engine::Color::FromBytes(255, 255, 255));
  look->handle->raycastTarget = false;
  return *slider;
}

}  // namespace zt::title::panels
