// The friend-room menu (the pop-up "FriendObjects"): the keyword field, cleaned as the
// player types and checked against what the room service can search with, three history
// buttons, the share button that hands out an invitation link, and the close button.
#pragma once

#include <array>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace zt::engine {
class Button;
class InputField;
class Label;
class Runtime;
}  // namespace zt::engine

namespace zt::title {

class FriendMatchInfo final : public engine::Component {
 public:
  engine::InputField* wordInputField = nullptr;  // the title's "RoomInputField"
  engine::Label* wordInputText = nullptr;        // what the field shows
  engine::Label* keywordMessage = nullptr;       // why a keyword cannot be used, or empty
  engine::Button* roomTweetButton = nullptr;     // the share button
  std::array<engine::Button*, 3> historyButtons{};
  std::array<engine::Label*, 3> historyButtonTexts{};
  engine::Label* shareLinkText = nullptr;        // the link just shared
  bool showingFriendPanel = false;
  engine::Color grayColor = engine::Color::FromBytes(220, 220, 220, 255);
  engine::Color mizuiroColor = engine::Color::FromBytes(71, 217, 255, 255);
  std::string placeholder;  // shown while the field is empty

  void Start() override;
  void LateUpdate() override;

  void PrepareHistoryButtons();
  void HistoryButton1Pressed() { HistoryButtonPressed(0); }
  void HistoryButton2Pressed() { HistoryButtonPressed(1); }
  void HistoryButton3Pressed() { HistoryButtonPressed(2); }
  void RoomInputFieldValueChange(const std::string& text);
  void ChangeTweetButtonColor();
  // False when nothing was shared (an empty keyword, or the system refused the text).
  bool ShareLinkButtonPressed();
  void CloseAction();

  static FriendMatchInfo* Find(engine::Runtime& runtime);

 private:
  void HistoryButtonPressed(size_t index);
  void PrefillFromStore();
  void ShowKeywordProblem();
};

}  // namespace zt::title
