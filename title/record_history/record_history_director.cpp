/*
 * Builds and runs a pop-up that lists past seasons and events with their stored results, and swaps
 * that list for the leaderboard of a chosen entry. BuildRecordHistory creates the object tree; the
 * other methods find the rows and texts again by name, so the names used on both sides must match.
 * Start writes the texts once, while each opening refreshes one event heading and returns the list
 * to its top. The list and the board slide together, and isRankingView tells the delayed hiding
 * and the background press which of the two is in front.
 */
#include "title/record_history/record_history_director.h"

#include <algorithm>
#include <string>

#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/localisation/localized_text.h"
#include "core/services.h"
#include "core/ui/pop_up_panel.h"
#include "core/ui/qz_pop_up.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_list.h"
#include "title/record_history/record_history_texts.h"

namespace zt::title {

namespace keys = core::keys;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr float kEntryHeight = 230.0f;
constexpr float kEntryWidth = 900.0f;
constexpr int kFont = 36;

// The caption above an entry's three lines, chosen by the entry's view. A new entry in
// kRecordHistoryEntries needs a case here, since a view without one gets an empty heading.
core::LocalizedText EntryHeading(core::GameEventMode view) {
  using M = core::GameEventMode;
  switch (view) {
    case M::Season7: return {.jp = "シーズン7", .en = "Season 7"};
    case M::Season6: return {.jp = "シーズン6", .en = "Season 6"};
    case M::Season5: return {.jp = "シーズン5", .en = "Season 5"};
    case M::Season4: return {.jp = "シーズン4", .en = "Season 4"};
    case M::Season3: return {.jp = "シーズン3", .en = "Season 3"};
    case M::Season2: return {.jp = "シーズン2", .en = "Season 2"};
    case M::Season1: return {.jp = "シーズン1", .en = "Season 1"};
    case M::DinosaurEvent: return {.jp = "恐竜イベント", .en = "Dinosaur event"};
    case M::IceEvent: return {.jp = "氷イベント", .en = "Ice event"};
    case M::Cow2023Event: return {.jp = "2023年 丑イベント", .en = "Cow event 2023"};
    case M::XWEvent: return {.jp = "", .en = ""};  // from the title data, set on opening
    case M::Cow2021Event: return {.jp = "2021年 新年イベント", .en = "New year event 2021"};
    case M::OnekindEvent: return {.jp = "一種類イベント", .en = "One-kind event"};
    case M::PandaEvent: return {.jp = "パンダイベント", .en = "Panda event"};
  }
  return {};
}

// Null when the reference has expired or its object is marked destroyed. The lock ends with this
// function, so the pointer does not keep the object alive: callbacks call Live again when they run
// rather than capture a pointer from earlier.
GameObject* Live(const engine::ObjectRef& ref) {
  auto go = ref.lock();
  return go && !go->destroyed() ? go.get() : nullptr;
}

}  // namespace

// FillTexts and LayOutEntries both look objects up by path, so the tree from BuildRecordHistory
// has to be complete before this runs.
void RecordHistoryDirector::Start() {
  FillTexts();
  // Each entry has its ranking button in a Japanese and an English form; one of them shows.
  const bool japanese = core::LocalizeManager::Instance(runtime()).language == core::MRXLanguage::Japanese;
  if (GameObject* content = Live(contentObjects))
    for (const RecordHistoryEntry& e : kRecordHistoryEntries) {
      // For an entry named "season7" the paths are "Entries/season7/JapaneseButtons" and
      // "Entries/season7/EnglishButtons". A group that is not found is skipped.
      const std::string stem = std::string("Entries/") + e.name + "/";
      if (engine::Transform* jp = content->transform().Find(stem + "JapaneseButtons")) jp->gameObject().SetActive(japanese);
      if (engine::Transform* en = content->transform().Find(stem + "EnglishButtons")) en->gameObject().SetActive(!japanese);
    }
  LayOutEntries();
}

// Reads the stored records and writes them into the labels found by name. Nothing is written while
// the content object is gone, not even the total.
void RecordHistoryDirector::FillTexts() {
  const platform::Stores& stores = core::StoresOf(runtime());
  const core::MRXLanguage language = core::LocalizeManager::Instance(runtime()).language;
  GameObject* content = Live(contentObjects);
  if (!content) return;
  for (const RecordHistoryEntry& entry : kRecordHistoryEntries) {
    const RecordLines lines = RecordLinesOf(stores, entry, language);
    // The stem occurs twice in a label's path, once for the row and once as the label's prefix:
    // "season7" with "Text0" gives "Entries/season7/season7Text0".
    const std::string stem = entry.name;
    // The pairs hold pointers into lines, which avoids copying the strings and works because lines
    // outlives this loop.
    for (const auto& [suffix, text] : {std::pair{"Text0", &lines.rating}, std::pair{"Text1", &lines.winsAndLosses},
                                       std::pair{"Text2", &lines.bestStreak}})
      if (engine::Transform* t = content->transform().Find("Entries/" + stem + "/" + stem + suffix))
        t->gameObject().GetComponent<engine::Label>()->text = *text;
  }
  if (GameObject* total = Live(totalText0)) total->GetComponent<engine::Label>()->text = RecordTotalLine(stores, language);
}

// Collects the rows in the order of kRecordHistoryEntries and hands them to the ScrollList. It
// runs at start, on each change of the scroll position and on opening, so it must stay free of
// side effects other than placing rows.
void RecordHistoryDirector::LayOutEntries() {
  GameObject* content = Live(contentObjects);
  GameObject* bar = Live(scrollbar);
  auto* list = bar ? bar->GetComponent<engine::ScrollList>() : nullptr;
  if (!content || !list) return;
  std::vector<GameObject*> rows;
  for (const RecordHistoryEntry& e : kRecordHistoryEntries)
    if (engine::Transform* entry = content->transform().Find(std::string("Entries/") + e.name))
      rows.push_back(&entry->gameObject());
  // Five visible rows of 230 units make a window 1150 units high.
  list->LayOutRows(rows, kEntryHeight, kVisibleEntries, kEntryWidth);
}

// Plays the light impact only when the stored haptic preference is exactly 1. The preference is
// read on each press, so a change in the settings takes effect without rebuilding this screen.
void RecordHistoryDirector::LightHaptic() {
  if (keys::Read(core::StoresOf(runtime()), keys::isUseHaptic) == 1)
    core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::LightImpact);
}

// Opens the pop-up. The XWEvent heading is written here because EntryHeading leaves it empty; it
// is taken from the configuration again at each opening.
void RecordHistoryDirector::ShowRecordViewButtonPressed() {
  engine::Runtime& rt = runtime();
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(rt);
  if (GameObject* title = Live(xWEventTitleText))
    title->GetComponent<engine::Label>()->text =
        core::LocalizeManager::Instance(rt).language == core::MRXLanguage::Japanese ? config.XWRecordTitleJp
                                                                                    : config.xWRecordTitleEn;
  // LayOutEntries is called directly after the scroll, so the rows are placed whether or not
  // ScrollToTop raises onValueChanged.
  auto toTop = [this] {
    if (GameObject* bar = Live(scrollbar))
      if (auto* list = bar->GetComponent<engine::ScrollList>()) list->ScrollToTop();
    LayOutEntries();
  };
  // Runs before the pop-up opens, so the list does not appear at the position where it was last
  // left, and once more 0.15 seconds later.
  toTop();
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>())
    popUp->PopUp(core::QZCommonAction::Instance(rt).isTablet() ? 0.8f : 1.0f);
  engine::ComponentExtension::DelayMethod(*this, kScrollbarAgain, toTop);
}

// Brings in the board for one entry: the board moves from x 800 to 0 while the list moves from 0
// to -800, both in 0.2 seconds.
void RecordHistoryDirector::RankingButtonPressed(core::GameEventMode view) {
  LightHaptic();
  // Set before the tweens start, because their completion callbacks read it to learn whether the
  // player has turned back in the meantime.
  isRankingView = true;
  engine::TweenManager& tweens = runtime().tweens();
  if (GameObject* board = Live(leaderboardContents)) board->SetActive(true);
  if (leaderboard) tweens.MoveLocalX(leaderboard->gameObject(), 0.0f, kSlideSeconds);
  // What slid out of the panel is hidden, so no edge of it shows beside the panel.
  if (GameObject* content = Live(contentObjects))
    tweens.MoveLocalX(*content, -kSlide, kSlideSeconds).OnComplete([this] {
      // If Back is pressed within the 0.2 seconds of the slide, isRankingView is already false
      // when this runs, and the list stays visible.
      if (GameObject* c = Live(contentObjects); c && isRankingView) c->SetActive(false);
    });
  if (!leaderboard) return;
  // The mode and the entry are set before GetLeaderboardData, so the request is made with the new
  // choice in place.
  leaderboard->isRecordView = true;
  leaderboard->pastRecordViewMode = view;
  leaderboard->GetLeaderboardData();
}

// The reverse of RankingButtonPressed: the list returns to 0 and the board goes back to 800.
void RecordHistoryDirector::BackRecordMenu() {
  LightHaptic();
  isRankingView = false;
  engine::TweenManager& tweens = runtime().tweens();
  if (GameObject* content = Live(contentObjects)) {
    // The finished slide to the board left the list inactive, so it is switched on before it moves
    // back into view.
    content->SetActive(true);
    tweens.MoveLocalX(*content, 0.0f, kSlideSeconds);
  }
  if (leaderboard)
    tweens.MoveLocalX(leaderboard->gameObject(), kSlide, kSlideSeconds).OnComplete([this] {
      // The same check as for the list, the other way round: a board that was reopened during the
      // slide is not hidden.
      if (GameObject* board = Live(leaderboardContents); board && !isRankingView) board->SetActive(false);
    });
}

// A press beside the panel goes back one level: from a board to the list, and from the list out of
// the pop-up.
void RecordHistoryDirector::PressBackgroudPanel() {
  if (isRankingView) {
    BackRecordMenu();
  } else {
    CloseButtonPressed();
  }
}

void RecordHistoryDirector::CloseButtonPressed() {
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->Close();
}

RecordHistoryDirector& BuildRecordHistory(engine::Runtime& rt, GameObject& canvas) {
  // Laid out on the reference screen; the root scales it to this one.
  const float height = 1900.0f;
  core::PopUpPanel parts = core::BuildPopUpPanel(rt, canvas, std::string(RecordHistoryDirector::kObjectName),
                                                 {1000.0f, height}, "leaderboard_panel");
  GameObject& back = parts.background;
  GameObject& panel = parts.contents;
  auto* director = parts.root.AddComponent<RecordHistoryDirector>();
  back.AddComponent<engine::Button>()->onClick.AddListener([director] { director->PressBackgroudPanel(); });
  director->backPanel = back.weak();
  // Vertical positions count from the panel's centre, so top is 950: the title sits at 880, the
  // total at -750 and the close button at -870.
  const float top = height * 0.5f;

  // The entries slide left together with their ranking buttons when a board slides in.
  GameObject& content = rt.CreateObject("ContentObjects", &panel.transform());
  director->contentObjects = content.weak();
  core::AddPanelLabel(rt, content, "RecordTitle", {0.0f, top - 70.0f}, {800.0f, 80.0f}, 52).text =
      core::Localized(rt, {.jp = "戦績", .en = "Records", .de = "Bilanz"});
  GameObject& entries = rt.CreateObject("Entries", &content.transform());
  entries.transform().SetLocalPosition({0.0f, top - 230.0f});
  // The ScrollList sits on the "Entries" object itself, and it is this object that
  // director->scrollbar refers to. One wheel step equals the height of one row.
  auto* list = entries.AddComponent<engine::ScrollList>();
  list->wheelStep = kEntryHeight;
  list->onValueChanged.AddListener(*director, [director](Vec2) { director->LayOutEntries(); });
  director->scrollbar = entries.weak();
  for (const RecordHistoryEntry& e : kRecordHistoryEntries) {
    const std::string stem = e.name;
    GameObject& entry = rt.CreateObject(stem, &entries.transform());
    auto& heading = core::AddPanelLabel(rt, entry, stem + "Title", {-200.0f, 60.0f}, {520.0f, 60.0f}, 40);
    heading.text = core::Localized(rt, EntryHeading(e.view));
    // Kept so that ShowRecordViewButtonPressed can fill in this heading later.
    if (e.view == core::GameEventMode::XWEvent) director->xWEventTitleText = heading.gameObject().weak();
    core::AddPanelLabel(rt, entry, stem + "Text0", {-120.0f, 0.0f}, {680.0f, 50.0f}, kFont);
    core::AddPanelLabel(rt, entry, stem + "Text1", {-120.0f, -50.0f}, {680.0f, 50.0f}, kFont);
    core::AddPanelLabel(rt, entry, stem + "Text2", {-120.0f, -100.0f}, {680.0f, 50.0f}, kFont);
    // Both groups are built for every entry and Start shows one of them. Each button has the same
    // caption for both languages, since the language is already decided by the group.
    for (auto [group, label] : {std::pair{"JapaneseButtons", "ランキング"}, std::pair{"EnglishButtons", "Ranking"}}) {
      GameObject& buttons = rt.CreateObject(group, &entry.transform());
      core::AddPanelButton(rt, buttons, "EntryRankingButton", {330.0f, 0.0f}, {240.0f, 90.0f}, {.jp = label, .en = label},
                [director, view = e.view] { director->RankingButtonPressed(view); });
    }
  }
  auto& total = core::AddPanelLabel(rt, content, "totalText0", {0.0f, -top + 200.0f}, {800.0f, 60.0f}, 44);
  director->totalText0 = total.gameObject().weak();
  core::AddPanelButton(rt, content, "CloseButton", {0.0f, -top + 80.0f}, {360.0f, 100.0f},
                       {.jp = "閉じる", .en = "Close", .de = "Schließen"}, [director] { director->CloseButtonPressed(); }, kFont);

  // The board of a chosen entry waits off to the right, in record mode.
  backend::PlayfabLeaderboardManager& board = backend::BuildLeaderboardPanel(rt, panel, "RecordLeaderboard", false);
  // The shared leaderboard panel is adapted to live inside this pop-up: it loses its own
  // background and close button and gets a back button instead.
  board.isRecordView = true;
  if (engine::Transform* boardDim = board.gameObject().transform().Find("Background")) rt.Destroy(boardDim->gameObject());
  // The pop-up's reference is cleared together with the background destroyed above, so it no
  // longer points to that object.
  if (auto* boardPopUp = board.gameObject().GetComponent<core::QZPopUp>()) boardPopUp->backgroundPanel.reset();
  if (engine::Transform* boardContents = board.gameObject().transform().Find("Contents")) {
    boardContents->SetLocalPosition({0.0f, 0.0f});
    director->leaderboardContents = boardContents->gameObject().weak();
    // Here the board goes back to the records instead of closing.
    if (engine::Transform* close = boardContents->Find("CloseButton")) rt.Destroy(close->gameObject());
    core::AddPanelButton(rt, boardContents->gameObject(), "BackButton", {-330.0f, -top + 80.0f}, {260.0f, 100.0f},
                         {.jp = "戻る", .en = "Back", .de = "Zurück"}, [director] { director->BackRecordMenu(); }, kFont);
  }
  // Starts one slide distance to the right, the same place to which BackRecordMenu returns it.
  board.gameObject().transform().SetLocalPosition({RecordHistoryDirector::kSlide, 0.0f});
  director->leaderboard = &board;
  return *director;
}

}  // namespace zt::title
