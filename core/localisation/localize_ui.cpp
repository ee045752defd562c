/*
 * Fills in one scene element: Awake finds the components on its own object, then ChangeImage hands
 * over to one apply method according to uiType. Buttons go by the device's system language,
 * pictures and texts by LocalizeManager's language, so the two can differ once the player picks
 * another language. An element lacking the component it needs logs a debug line and stays as it
 * was.
 */
#include "core/localisation/localize_ui.h"

#include <utility>

#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::core {

namespace {

// Scene texts carry line breaks as the two characters backslash and "n".
void ReplaceEscapedLineBreaks(std::string& text) {
  // Leaves early so that a text without the pair is not copied.
  if (text.find("\\n") == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has no partner and is copied as it is. The four characters a,
    // backslash, n, b come out as three.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  text = std::move(out);
}

// Returns a reference to one of its arguments, so both must outlive the result; the callers pass
// members.
const std::string& Or(const std::string& picture, const std::string& fallback) {
  return picture.empty() ? fallback : picture;
}

}  // namespace

void LocalizeUI::Awake() {
  engine::GameObject& go = gameObject();
  mButton = go.GetComponent<engine::Button>();
  mImage = go.GetComponent<engine::Image>();
  mText = go.GetComponent<engine::Label>();
  tmproText = mText;  // one label type serves plain and rich text
  // Comes last because the apply methods use the pointers set above.
  ChangeImage();
}

void LocalizeUI::ChangeImage() {
  switch (uiType) {
    case LocalizeUIType::Button: ApplyButton(); break;
    case LocalizeUIType::Image: ApplyImage(); break;
    case LocalizeUIType::Text: ApplyText(mText); break;
    case LocalizeUIType::TMPro: ApplyText(tmproText); break;
  }
}

void LocalizeUI::ApplyButton() {
  if (!mButton || !mImage) {
    runtime().log().Debug("LocalizeUI: \"" + gameObject().name() + "\" has no button picture to localise");
    return;
  }
  const bool japaneseSystem = DeviceOf(runtime()).systemLanguage == platform::SystemLanguage::Japanese;
  mImage->sprite = japaneseSystem ? buttonOnJp : buttonOnEng;
  mButton->spriteState = japaneseSystem ? mSpriteStateJp : mSpriteStateEng;
}

void LocalizeUI::ApplyImage() {
  if (!mImage) {
    runtime().log().Debug("LocalizeUI: \"" + gameObject().name() + "\" has no image to localise");
    return;
  }
  switch (LocalizeManager::Instance(runtime()).language) {
    case MRXLanguage::Japanese: mImage->sprite = Or(imageJp, imageEng); break;
    case MRXLanguage::Deutsch: mImage->sprite = Or(imageDeutsch, imageEng); break;
    case MRXLanguage::Korean: mImage->sprite = Or(imageKorean, imageEng); break;
    case MRXLanguage::French: mImage->sprite = Or(imageFrensh, imageEng); break;
    case MRXLanguage::Hantai: mImage->sprite = Or(imageHantai, imageEng); break;
    // Spanish shares the English picture.
    case MRXLanguage::English:
    case MRXLanguage::Spanish: mImage->sprite = imageEng; break;
  }
}

void LocalizeUI::ApplyText(engine::Label* label) {
  if (!label) {
    runtime().log().Debug("LocalizeUI: \"" + gameObject().name() + "\" has no label to localise");
    return;
  }
  // Points at the member itself, not at a copy, so the conversion below changes the element's own
  // text. English and Spanish keep this first choice.
  std::string* text = &strEng;
  bool escaped = true;  // the texts whose "\n" become line breaks
  switch (LocalizeManager::Instance(runtime()).language) {
    case MRXLanguage::Japanese: text = &strJp; break;
    case MRXLanguage::Deutsch: text = &strDeutsch; break;
    case MRXLanguage::Korean: text = &strKorean; break;
    case MRXLanguage::French: text = &strFrench; escaped = false; break;
    case MRXLanguage::Hantai: text = &strHantai; escaped = false; break;
    case MRXLanguage::English:
    case MRXLanguage::Spanish: break;
  }
  if (escaped) ReplaceEscapedLineBreaks(*text);  // stored back: done once per element
  label->text = *text;
}

}  // namespace zt::core
