/*
 * Runs the keyword field of the friend menu: it fills the field from storage, cleans typed text,
 * and keeps the share button and the problem message in step with it. SetTextWithoutNotify skips
 * the change listener, so the code that uses it then calls ChangeTweetButtonColor and
 * ShowKeywordProblem itself. History buttons instead use SetText, which sends the stored word down
 * the same path as typing. Sharing turns the keyword into a link and puts the invitation on the
 * clipboard.
 */
#include "title/friend/friend_match_info.h"

#include "core/config/build_settings.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "platform/clipboard.h"
#include "title/friend/friend_keyword.h"
#include "title/friend/friend_menu_names.h"
#include "title/friend/invitation.h"
#include "title/friend/keyword_history.h"

namespace zt::title {

namespace {

namespace keys = core::keys;
using core::MRXLanguage;

// The engine's "placeholder" colour for an empty field, and the field's own text colour.
constexpr engine::Color kPlaceholderColor = engine::Color::FromBytes(160, 160, 160);
constexpr engine::Color kTextColor = engine::Color::FromBytes(50, 50, 50);
// How wide the shared link may be written: the label's width in font heights, less a margin.
constexpr float kShownLinkEms = 28.0f;

// German and Korean show the bare word without a prefix; languages not listed fall back to the
// English one.
std::string HistoryLabel(MRXLanguage language, const std::string& word) {
  switch (language) {
    case MRXLanguage::Japanese: return "履歴: " + word;
    case MRXLanguage::Deutsch:
    case MRXLanguage::Korean: return word;
    default: return "History: " + word;
  }
}

// The desktop's clipboard when the app set one; a recording one (headless, tests) otherwise.
platform::Clipboard& ClipboardOf(engine::Runtime& rt) {
  if (auto* clipboard = rt.services().Get<platform::Clipboard>()) return *clipboard;
  return rt.services().Set<platform::Clipboard>(std::make_shared<platform::RecordingClipboard>());
}

}  // namespace

// Null both when the menu object is absent and when it lacks this component, so callers have to
// test the result.
FriendMatchInfo* FriendMatchInfo::Find(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.FindIncludingInactive(friend_menu::kFriendObjects);
  return go ? go->GetComponent<FriendMatchInfo>() : nullptr;
}

void FriendMatchInfo::PrefillFromStore() {
  // Only an empty field is filled, so a keyword already typed survives when the panel is prepared
  // again.
  if (wordInputField && wordInputField->text().empty())
    wordInputField->SetTextWithoutNotify(keys::Read(core::StoresOf(runtime()), keys::roomword));
  ChangeTweetButtonColor();
  ShowKeywordProblem();
}

void FriendMatchInfo::Start() {
  if (wordInputField)
    wordInputField->onValueChanged.AddListener(*this, [this](const std::string& text) { RoomInputFieldValueChange(text); });
  PrefillFromStore();
}

// Copies the field into the visible text each frame. The placeholder goes into that text alone and
// not into the field, so the emptiness tests elsewhere still see an empty keyword.
void FriendMatchInfo::LateUpdate() {
  if (!wordInputText || !wordInputField) return;
  const bool empty = wordInputField->text().empty();
  wordInputText->text = empty ? placeholder : wordInputField->text();
  wordInputText->color = empty ? kPlaceholderColor : kTextColor;
}

void FriendMatchInfo::PrepareHistoryButtons() {
  showingFriendPanel = true;
  engine::Runtime& rt = runtime();
  const KeywordHistory history = ReadKeywordHistory(core::StoresOf(rt));
  const MRXLanguage language = core::LocalizeManager::Instance(rt).language;
  // The loop runs over the history, so both button arrays need at least as many slots as it has
  // entries. A slot may be null and is then skipped.
  for (size_t i = 0; i < history.size(); ++i) {
    if (!historyButtons[i]) continue;
    historyButtons[i]->gameObject().SetActive(!history[i].empty());
    if (historyButtonTexts[i]) historyButtonTexts[i]->text = HistoryLabel(language, history[i]);
  }
  PrefillFromStore();
}

// Reads the history afresh at the press; an index past its end is ignored.
void FriendMatchInfo::HistoryButtonPressed(size_t index) {
  const KeywordHistory history = ReadKeywordHistory(core::StoresOf(runtime()));
  if (wordInputField && index < history.size()) wordInputField->SetText(history[index]);
}

void FriendMatchInfo::RoomInputFieldValueChange(const std::string& text) {
  const std::string cleaned = TypedKeyword(text);
  // Written back only when cleaning changed something, as "ab /" to "ab", and without notifying,
  // so this handler is not called again from within itself.
  if (wordInputField && cleaned != text) wordInputField->SetTextWithoutNotify(cleaned);
  ChangeTweetButtonColor();
  ShowKeywordProblem();
}

void FriendMatchInfo::ShowKeywordProblem() {
  if (!keywordMessage || !wordInputField) return;
  engine::Runtime& rt = runtime();
  const std::string prefix = keys::Read(core::StoresOf(rt), keys::FriendRoomConnectPrefix);
  // Tests the keyword as it would be entered, so an ideographic space in the field does not use up
  // three bytes of the limit. The false measures against a plain friend room; the longer event
  // bucket is not considered here.
  const KeywordMessage message = MessageFor(CheckKeyword(EnteredKeyword(wordInputField->text()), prefix, false));
  keywordMessage->text = core::Localized(rt, message.jp, message.en);
}

void FriendMatchInfo::ChangeTweetButtonColor() {
  if (!roomTweetButton) return;
  // A missing field counts as empty, which leaves the button disabled and gray.
  const bool empty = !wordInputField || wordInputField->text().empty();
  roomTweetButton->interactable = !empty;
  if (auto* image = roomTweetButton->gameObject().GetComponent<engine::Image>())
    image->color = empty ? grayColor : mizuiroColor;
}

// True only when the clipboard took the invitation; an empty keyword returns before the clipboard
// or the label is touched.
bool FriendMatchInfo::ShareLinkButtonPressed() {
  engine::Runtime& rt = runtime();
  // The same cleaning that LinkKeyword applies to an incoming link, so the receiver's cleaning
  // leaves the shared keyword unchanged.
  const std::string keyword = TypedKeyword(wordInputField ? wordInputField->text() : std::string());
  if (keyword.empty()) return false;
  const MRXLanguage language = core::LocalizeManager::Instance(rt).language;
  const std::string link = RoomLinkFor(core::BuildSettingsOf(rt).gameLinkAddress, keyword, language);
  // The desktop has no share sheet: the invitation goes to the clipboard, ready to paste.
  const bool copied = ClipboardOf(rt).SetText(InvitationMessage(keyword, link, language));
  rt.log().Debug(copied ? "friend menu: invitation copied " + link : "friend menu: the clipboard refused the invitation");
  // The label gets the link in the form made for its width, while the clipboard holds the message
  // built from the full link.
  if (shareLinkText)
    shareLinkText->text = copied ? core::Localized(rt, "招待をコピーしました\n", "Invitation copied\n") +
                                       ShownRoomLink(core::BuildSettingsOf(rt).gameLinkAddress, keyword, kShownLinkEms)
                                 : core::Localized(rt, "コピーできませんでした", "Could not copy the invitation");
  return copied;
}

void FriendMatchInfo::CloseAction() {
  // Cleared first and regardless of the pop-up, so the flag is right even on an object without
  // one.
  showingFriendPanel = false;
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->Close();
}

}  // namespace zt::title
