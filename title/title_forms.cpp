/*
 * Builds the request form first, then makes the settings' request buttons open it, skipping a
 * variant that is absent.
 */
#include "title/title_forms.h"

#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "forms/goyoubou_manager.h"

namespace zt::title {

void BuildTitleForms(engine::Runtime& rt, engine::GameObject& canvas) {
  forms::GoyoubouManager& form = forms::BuildRequestForm(rt, canvas);
  for (const char* name : {"RequestButton", "RequestButton_tablet"})
    if (engine::GameObject* go = rt.FindIncludingInactive(name))
      if (auto* button = go->GetComponent<engine::Button>()) {
        // Earlier listeners are dropped, so a press opens the form and does not also run an older
        // action.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([&form] { form.ShowButtonPressed(); });
      }
}

}  // namespace zt::title
