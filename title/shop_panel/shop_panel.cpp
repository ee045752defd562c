/*
 * Builds the shop's widgets and hands them to the ShopMenuDirector that runs them. AddPanel
 * supplies the frame, the close button bound to CloseShopMenu, the contents object and the
 * director. The two counter labels are stored in the director, which has no other link to them
 * here, and the trade button calls back into it.
 */
#include "title/shop_panel/shop_panel.h"

#include "title/settings/panel_widgets.h"

namespace zt::title {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr Vec2 kPanelSize{1000, 1300};

// Returns only the number's label, which carries the bare `name`; the row, mark and caption get
// suffixes, so "ShopCoinCount" is the number and "ShopCoinCountRow" its background.
engine::Label& Counter(engine::Runtime& rt, GameObject& parent, const char* name, Vec2 at, const char* mark, const panels::Texts& what) {
  GameObject& row = panels::AddImage(rt, parent, std::string(name) + "Row", at, {420, 110}, Color::FromBytes(245, 235, 215)).gameObject();
  engine::Image& picture = panels::AddImage(rt, row, std::string(name) + "Mark", {-160, 0}, {70, 70}, Color::White());
  picture.sprite = mark;
  // The mark is decoration and must not catch touches.
  picture.raycastTarget = false;
  panels::AddText(rt, row, std::string(name) + "Caption", {-40, 0}, {160, 80}, 34, what);
  return panels::AddLabel(rt, row, name, {120, 0}, {200, 90}, 52);
}

}  // namespace

ShopMenuDirector& BuildShopPanel(engine::Runtime& rt, GameObject& canvas) {
  const auto panel = panels::AddPanel<ShopMenuDirector>(rt, canvas, std::string(kShopPanelName), "Shop", kPanelSize,
                                                        {"ショップ", "Shop", "Laden", "상점"}, &ShopMenuDirector::CloseShopMenu);
  GameObject& contents = *panel.contents;
  ShopMenuDirector* shop = panel.director;
  shop->coinCount = &Counter(rt, contents, "ShopCoinCount", {-230, 400}, "coin", {"コイン", "Coins", "Münzen", "코인"});
  shop->blueGemCount = &Counter(rt, contents, "ShopBlueGemCount", {230, 400}, "blue_gem", {"ジェム", "Gems", "Juwelen", "젬"});

  panels::AddButton(rt, contents, "ShopBlueGemButton", {0, -60}, {620, 150}, Color::FromBytes(60, 140, 250),
                    {"ジェムこうかん", "Gem trade", "Juwelentausch", "젬 교환"}, 48)
      .onClick.AddListener(*shop, [shop] { shop->ShowBlueGemMenu(); });
  return *shop;
}

}  // namespace zt::title
