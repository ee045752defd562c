// The deep-link plugin: the current handler gets each link, a link with nobody listening
// waits for the next one, and a scene that leaves late cannot remove its successor.
#include "platform/deep_links.h"

#include <gtest/gtest.h>

#include <vector>

namespace zt::platform {
namespace {

TEST(DeepLinks, LinksGoToTheCurrentHandlerOrWaitForTheNext) {
  DeepLinks links;
  std::vector<std::string> title, game;
  links.Deliver("early");  // the game starts with a link before the title listens
  EXPECT_EQ(links.waiting(), 1u);
  const auto titleId = links.SetHandler([&](const std::string& l) { title.push_back(l); });
  EXPECT_EQ(title, std::vector<std::string>{"early"});

  const auto gameId = links.SetHandler([&](const std::string& l) { game.push_back(l); });
  links.RemoveHandler(titleId);  // the title's late goodbye leaves the game's handler in place
  links.Deliver("during");
  EXPECT_EQ(game, std::vector<std::string>{"during"});

  links.RemoveHandler(gameId);
  for (int i = 0; i < 20; ++i) links.Deliver("flood" + std::to_string(i));
  EXPECT_LE(links.waiting(), 8u) << "links waiting for a handler are bounded";
  links.SetHandler([&](const std::string& l) { title.push_back(l); });
  EXPECT_EQ(title.back(), "flood19") << "the newest links are the ones kept";
  EXPECT_EQ(title.size(), 1u + 8u);
}

}  // namespace
}  // namespace zt::platform
