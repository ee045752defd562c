#include "backend/leaderboards/playfab_leaderboard_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "backend/playfab_manager.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/localisation/localized_text.h"
#include "core/ui/qz_pop_up.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_list.h"
#include "platform/http.h"

namespace zt::backend {

using nlohmann::json;

namespace {

// Gives null both for an object that is gone and for one without an Image, so callers need a
// single test.
engine::Graphic* GraphicOf(const engine::ObjectRef& ref) {
  auto go = ref.lock();
  return go ? go->GetComponent<engine::Image>() : nullptr;
}

// Colours the two buttons as opposites. The flag speaks of the first reference, so false lights up
// the second, and a missing button is passed over without affecting its partner.
void TintPair(const engine::ObjectRef& chosen, const engine::ObjectRef& other, bool firstChosen, engine::Color inactive) {
  if (auto* g = GraphicOf(chosen)) g->color = firstChosen ? PlayfabLeaderboardManager::kActive : inactive;
  if (auto* g = GraphicOf(other)) g->color = firstChosen ? inactive : PlayfabLeaderboardManager::kActive;
}

// A path that is not found, or an object without a Label, leaves the cell as it is.
void SetChildText(engine::GameObject& cell, std::string_view path, const std::string& text) {
  if (engine::Transform* t = cell.transform().Find(path))
    if (auto* label = t->gameObject().GetComponent<engine::Label>()) label->text = text;
}

}  // namespace

void PlayfabLeaderboardManager::Start() { Tint(); }

// Built afresh from the current modes at each call, so a mode has to be set before Load runs.
std::string PlayfabLeaderboardManager::ReturnLeaderboardName() const {
  return backend::ReturnLeaderboardName({playfabMode, termMode, isEventMode, isRecordView, pastRecordViewMode},
                                        core::QZMrxConfig::Instance(runtime()).eventID);
}

void PlayfabLeaderboardManager::Tint() {
  TintPair(rateButton, successiviButton, playfabMode == LeaderboardPlayfabMode::Rate, kMainInactive);
  TintPair(topRankButton, aroundMeButton, positionMode == LeaderboardPlayfabPositionMode::Top, kSubInactive);
  TintPair(allTermButton, thisMonthButton, termMode == LeaderboardPlayfabTermMode::All, kSubInactive);
}

void PlayfabLeaderboardManager::ShowPlayfabLeaderboard() {
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>())
    popUp->PopUp(core::QZCommonAction::Instance(runtime()).isTablet() ? 0.8f : 1.0f);
  GetLeaderboardData();
}

void PlayfabLeaderboardManager::ClosePlayfab() {
  ClearCells();
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->Close();
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::LightImpact);
}

// Pressing the active mode does nothing, which spares a reload. Otherwise the mode is stored
// before Tint and Load, since both read it, and the position choice carries over to the new board.
void PlayfabLeaderboardManager::PlayfabModeButtonPressed(LeaderboardPlayfabMode mode) {
  if (mode == playfabMode) return;
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::SelectionChange);
  playfabMode = mode;
  Tint();
  Load(positionMode == LeaderboardPlayfabPositionMode::AroundMe);
}

void PlayfabLeaderboardManager::TermModeButtonPressed(LeaderboardPlayfabTermMode mode) {
  if (mode == termMode) return;
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::SelectionChange);
  termMode = mode;
  Tint();
  Load(positionMode == LeaderboardPlayfabPositionMode::AroundMe);
}

void PlayfabLeaderboardManager::PositionModeButtonPressed(LeaderboardPlayfabPositionMode mode) {
  if (mode == positionMode) return;
  core::QZCommonAction::Instance(runtime()).HapticAction(platform::HapticKind::SelectionChange);
  positionMode = mode;
  Tint();
  Load(mode == LeaderboardPlayfabPositionMode::AroundMe);
}

void PlayfabLeaderboardManager::GetLeaderboardData() { Load(false); }
void PlayfabLeaderboardManager::GetLeaderboardDataAround() { Load(true); }

void PlayfabLeaderboardManager::ClearCells() {
  leaderboardinfos.clear();
  if (auto empty = emptyText.lock()) empty->SetActive(false);
  // Cells off the visible page are inactive, and a tag search skips those.
  if (auto content = scrollviewContent.lock())
    for (engine::Transform* t : content->transform().children())
      if (t->gameObject().tag() == kCellTag) runtime().Destroy(t->gameObject());
  for (engine::GameObject* cell : runtime().FindGameObjectsWithTag(kCellTag)) runtime().Destroy(*cell);
}

void PlayfabLeaderboardManager::Load(bool around) {
  ClearCells();
  const std::string statistic = ReturnLeaderboardName();
  // The page around the player needs no start index, as the backend centres it, while the top page
  // begins at 0 and asks for up to 100 entries.
  const std::string query = platform::FormEncode(
      around ? platform::HttpFields{{"statistic", statistic}, {"max", std::to_string(kAroundCount)}}
             : platform::HttpFields{{"statistic", statistic}, {"start", "0"}, {"max", std::to_string(kTopCount)}});
  lastRequest_ = (around ? "around " : "top ") + statistic;
  // The number is taken before sending, as SendBackendCall can answer before it returns when there
  // is no HTTP client. If requests 4 and 5 are both under way, the answer to 4 finds requests_ at
  // 5 and is dropped.
  const uint64_t request = ++requests_;
  engine::ObjectRef self = gameObject().weak();
  PlayfabManager::Instance(runtime()).SendBackendCall(
      false, std::string(around ? "/v1/leaderboard/around?" : "/v1/leaderboard?") + query, {},
      [this, self, request](const platform::HttpResponse& response) {
        // The expiry test must come first: requests_ is a member and may not be read once the
        // panel is gone.
        if (self.expired() || request != requests_) return;  // the panel is gone, or a newer load runs
        if (!response.ok() || response.status != 200) {
          runtime().log().Info("leaderboard: failure " + (response.ok() ? std::to_string(response.status) : response.error));
          return;
        }
        ShowAnswer(response.body);
      });
}

void PlayfabLeaderboardManager::ShowAnswer(const std::string& body) {
  engine::Runtime& rt = runtime();
  const json answer = json::parse(body, nullptr, false);
  const auto entries = answer.is_object() ? answer.find("entries") : answer.end();
  auto content = scrollviewContent.lock();
  if (entries == answer.end() || !entries->is_array() || !content) {
    rt.log().Info("leaderboard: failure (an answer without entries)");
    return;
  }
  const std::string& me = PlayfabManager::Instance(rt).myplayfabid;
  const bool consented = core::QZMrxConfig::Instance(rt).isUseLeaderboard();
  for (const json& e : *entries) {
    if (!e.is_object()) continue;
    LeaderboardInfo info;
    info.pos = e.value("position", 0);
    info.displayname = e.value("display_name", "");
    info.value = e.value("value", 0);
    info.playfabid = e.value("player_id", "");
    rt.log().Debug("leaderboard: " + std::to_string(info.pos + 1) + " " + info.playfabid + " " + std::to_string(info.value));
    leaderboardinfos.push_back(info);
    engine::GameObject* cell = rt.Instantiate(kCellTemplate, {}, 0.0f, &content->transform());
    if (!cell) return;
    cell->SetTag(std::string(kCellTag));
    SetChildText(*cell, "CellRankText", std::to_string(info.pos + 1));
    SetChildText(*cell, "CellRateText", std::to_string(info.value));
    SetChildText(*cell, "CellUserNameText", LeaderboardCellName(info.displayname));
    if (engine::Transform* icon = cell->transform().Find("CellUserIconImage/Image"))
      if (auto* image = icon->gameObject().GetComponent<engine::Image>())
        image->sprite = "icon" + std::to_string(LeaderboardCellIcon(e.value("avatar_url", ""), animalIconCount));
    if (info.playfabid == me && !me.empty()) {
      if (consented) {
        if (auto* background = cell->GetComponent<engine::Image>()) background->color = kOwnRow;
      } else {
        SetChildText(*cell, "CellUserNameText", "No name");
      }
    }
  }
  if (auto empty = emptyText.lock()) empty->SetActive(leaderboardinfos.empty());
  LayOutCells();
}

void PlayfabLeaderboardManager::LayOutCells() {
  auto content = scrollviewContent.lock();
  auto* list = content ? content->GetComponent<engine::ScrollList>() : nullptr;
  if (!list) return;
  std::vector<engine::GameObject*> cells;
  for (engine::Transform* t : content->transform().children())
    if (!t->gameObject().destroyed() && t->gameObject().tag() == kCellTag) cells.push_back(&t->gameObject());
  list->LayOutRows(cells, kRowHeight, kVisibleRows, kListWidth);
}

}  // namespace zt::backend
