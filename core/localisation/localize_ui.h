// Localises one interface element of a scene when it comes to life: a button's pictures
// by the device's system language, a picture or a text by the interface language. The
// texts and pictures per language are scene data.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace zt::core {

enum class LocalizeUIType {
  Button = 0,
  Image = 1,
  Text = 2,
  TMPro = 3,  // a rich-text label
};

class LocalizeUI final : public engine::Component {
 public:
  LocalizeUIType uiType = LocalizeUIType::Text;

  // Button pictures: normal, off and disabled, Japanese and English.
  std::string buttonOnJp, buttonOffJp, buttonDisableJp;
  std::string buttonOnEng, buttonOffEng, buttonDisableEng;
  engine::SpriteState mSpriteStateJp, mSpriteStateEng;

  std::string imageJp, imageEng, imageDeutsch, imageSpanish, imageKorean, imageFrensh, imageHantai;
  std::string strJp, strEng, strKorean, strDeutsch, strSpanish, strFrench, strHantai;

  // The elements on the same object, found when the component comes to life.
  engine::Button* mButton = nullptr;
  engine::Image* mImage = nullptr;
  engine::Label* mText = nullptr;
  engine::Label* tmproText = nullptr;

  void Awake() override;
  void ChangeImage();

 private:
  void ApplyButton();
  void ApplyImage();
  void ApplyText(engine::Label* label);
};

}  // namespace zt::core
