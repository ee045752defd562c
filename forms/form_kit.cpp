/*
 * Builds the pop-up and the text field the forms are made of, reads and writes their text through
 * weak references, and posts their fields over HTTP. A reference whose object is gone reads as
 * empty text and ignores writes. The outcome of a post comes back through one callback: from
 * inside PostForm itself when nothing can be sent, otherwise when the response arrives.
 */
#include "forms/form_kit.h"

#include "core/http_pump.h"
#include "core/ui/pop_up_panel.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"

namespace zt::forms::kit {

using engine::GameObject;
using engine::Vec2;

// Hands back the contents panel; a builder that needs the root takes the panel's parent.
GameObject& PopUpPanel(engine::Runtime& rt, GameObject& canvas, std::string name, Vec2 size) {
  return core::BuildPopUpPanel(rt, canvas, std::move(name), size, "leaderboard_panel").contents;
}

engine::InputField& Field(engine::Runtime& rt, GameObject& parent, std::string name, Vec2 at, Vec2 size,
                          int characterLimit) {
  GameObject& go = rt.CreateObject(std::move(name), &parent.transform());
  go.transform().SetLocalPosition(at);
  auto* image = go.AddComponent<engine::Image>();
  image->size = size;
  image->color = engine::Color::FromBytes(255, 255, 255, 250);
  auto* field = go.AddComponent<engine::InputField>();
  field->SetCharacterLimit(characterLimit);
  return *field;
}

void SetText(const engine::ObjectRef& ref, std::string_view text) {
  auto go = ref.lock();
  if (!go) return;
  if (auto* label = go->GetComponent<engine::Label>()) label->text = std::string(text);
  if (auto* field = go->GetComponent<engine::InputField>()) field->SetText(text);
}

// An input field wins over a label on the same object, whereas SetText writes to both.
std::string TextOf(const engine::ObjectRef& ref) {
  auto go = ref.lock();
  if (!go) return {};
  if (auto* field = go->GetComponent<engine::InputField>()) return field->text();
  if (auto* label = go->GetComponent<engine::Label>()) return label->text;
  return {};
}

void PostForm(engine::Runtime& rt, const engine::ObjectRef& owner, const std::string& url, platform::HttpFields fields,
              std::function<void(bool ok)> done) {
  platform::HttpClient* http = core::HttpOf(rt);
  // An empty field list is how form_submissions reports missing identifiers. Here `done` runs
  // before PostForm returns, so callers must set their "sending" state first.
  if (!http || fields.empty()) {
    rt.log().Warning(http ? "form: the build names too few field identifiers" : "form: no HTTP client");
    done(false);
    return;
  }
  http->Send(platform::HttpRequest::PostForm(url, fields),
             [&rt, owner, done = std::move(done)](const platform::HttpResponse& answer) {
               // The forms' callbacks capture `this`, so the answer is dropped once the owner is
               // gone.
               if (owner.expired()) return;
               // An answer that arrived is not yet a success: 204 passes, 302 and 404 fail.
               const bool ok = answer.ok() && answer.status >= 200 && answer.status < 300;
               if (!ok) rt.log().Info("form: not sent: " + (answer.ok() ? std::to_string(answer.status) : answer.error));
               done(ok);
             });
}

}  // namespace zt::forms::kit
