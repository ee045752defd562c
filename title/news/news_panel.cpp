/*
 * Builds the news panel's widgets and connects them to its NewsManager. AddPanel creates the panel
 * and the manager; the rest fills the contents and hands the manager the label, cells and button
 * images that it later updates. The manager's Start then decides which language cell stays
 * visible, and its repaint gives the recording buttons their colours.
 */
#include "title/news/news_panel.h"

#include "title/settings/panel_widgets.h"

namespace zt::title {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr Vec2 kPanelSize{1000, 1500};
constexpr Vec2 kCellSize{920, 300};
constexpr Color kCellColor = Color::FromBytes(255, 240, 205);

// The cells share one size and colour and are centred horizontally, so a caller chooses only the
// name and height.
GameObject& Cell(engine::Runtime& rt, GameObject& contents, const char* name, float y) {
  return panels::AddImage(rt, contents, name, {0, y}, kCellSize, kCellColor).gameObject();
}

}  // namespace

NewsManager& BuildNewsPanel(engine::Runtime& rt, GameObject& canvas) {
  const auto panel = panels::AddPanel<NewsManager>(rt, canvas, std::string(kNewsPanelName), "News", kPanelSize,
                                                   {"お知らせ", "News", "Neuigkeiten", "공지"}, &NewsManager::CloseNews);
  GameObject& contents = *panel.contents;
  NewsManager* news = panel.director;

  // The season text is long: a small font keeps its longest line inside the cell.
  GameObject& season = Cell(rt, contents, "NewsSeasonCell", 400);
  // The label starts without text; the manager's Start fills it in the interface language.
  news->seasonText = &panels::AddLabel(rt, season, "NewsSeasonText", {0, 0}, kCellSize, 18);

  // Sits at the same height as the cell for the other languages below. The two would overlap if
  // both were visible, so each must be in its own list for Start to hide one.
  GameObject& japan = Cell(rt, contents, "NewsCellJapan", 40);
  // Two texts are enough here, as this cell is shown only with a Japanese interface.
  panels::AddText(rt, japan, "Text", {0, 70}, {880, 120}, 40, {"大会のお知らせ", "Tournament news"});
  panels::AddButton(rt, japan, "NewsVexcupButton", {0, -70}, {420, 100}, panels::kPlainButton, {"くわしく見る", "Details"}, 38)
      .onClick.AddListener(*news, [news] { news->OpenVexcupPage(); });
  // A weak reference: the manager's list does not keep the cell alive once the scene drops it.
  news->japanOnlyCells.push_back(japan.weak_from_this());

  GameObject& world = Cell(rt, contents, "NewsCellWorld", 40);
  panels::AddText(rt, world, "Text", {0, 70}, {880, 120}, 40,
                  {"新しいゲームができました", "Try our other game!", "Probier unser anderes Spiel!", "다른 게임도 즐겨 보세요!"});
  news->otherLanguageCells.push_back(world.weak_from_this());

  // In neither language list, so this cell stays visible whatever the interface language is.
  GameObject& store = Cell(rt, contents, "NewsStoreCell", -290);
  panels::AddButton(rt, store, "NewsStoreButton", {0, 0}, {520, 110}, panels::kPlainButton,
                    {"ストアで見る", "Open the store", "Im Store ansehen", "스토어 열기"}, 38)
      .onClick.AddListener(*news, [news] { news->OpenWobblerockStoreLink(); });

  panels::AddText(rt, contents, "NewsRecordLabel", {-250, -560}, {380, 90}, 40, {"対戦の録画", "Replay", "Aufnahme", "녹화"});
  // Both buttons are created in the unselected colour, as the stored mode is not read here.
  engine::Button& on = panels::AddButton(rt, contents, "NewsRecordOnButton", {100, -560}, {200, 100}, kNewsRecordUnselected,
                                         {"オン", "On", "An", "켜기"}, 40);
  on.onClick.AddListener(*news, [news] { news->RecordGameModeOn(); });
  engine::Button& off = panels::AddButton(rt, contents, "NewsRecordOffButton", {320, -560}, {200, 100}, kNewsRecordUnselected,
                                          {"オフ", "Off", "Aus", "끄기"}, 40);
  off.onClick.AddListener(*news, [news] { news->RecordGameModeOff(); });
  // The manager paints through these pointers and skips a null one, so a missing assignment would
  // leave that button grey without an error.
  news->recordOnButton = &panels::ImageOf(on);
  news->recordOffButton = &panels::ImageOf(off);
  return *news;
}

}  // namespace zt::title
