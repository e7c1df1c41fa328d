// Buying in the shop through its buttons, with the balance put in the store beforehand.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

struct ZebraPurchase {
    const char* name;
    const char* coins;  // stored before the launch
    int clicks;         // on ZebraButton
    const char* coinAfter;
    const char* coinShown;  // short form on the menu
    int bought;
    const char* value, *cost, *level;
};
void PrintTo(const ZebraPurchase& c, std::ostream* os) { *os << c.name; }

class ShopPurchase : public testing::TestWithParam<ZebraPurchase> {};

TEST_P(ShopPurchase, ZebraButtonBuysOrUpgradesWhenTheBalanceCoversTheCost) {
    const ZebraPurchase& c = GetParam();
    GameFolder folder;
    folder.SetPref("coin", std::string(c.coins));

    Script script;
    script.Click(0.3, "ShopButton");
    for (int i = 0; i < c.clicks; ++i) script.Click(0.6 + 0.2 * i, "ZebraButton");
    PlayResult r = folder.Play(script.QuitAt(1.5));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    const json& d = r.dump;
    EXPECT_TRUE(Shown(d, "Shop"));
    EXPECT_EQ(Game(d, "Coin"), c.coinAfter);
    EXPECT_EQ(TextOf(d, "MainMenuCoin"), c.coinShown);
    EXPECT_EQ(StaticOf(d, "ModelZebra", "zebraBought"), c.bought == 1);
    EXPECT_TRUE(LogTexts(d, "warning").empty()) << d["log"].dump();

    json prefs = folder.Prefs();
    EXPECT_EQ(prefs["coin"]["value"], c.coinAfter);
    EXPECT_EQ(prefs["zebraBought"]["value"], c.bought);
    EXPECT_EQ(prefs["zebraValue"]["value"], c.value);
    EXPECT_EQ(prefs["zebraUpgradeCost"]["value"], c.cost);
    EXPECT_EQ(prefs["zebraLVL"]["value"], c.level);

    // The next launch reads back what was bought.
    PlayResult again = folder.Play(Script().QuitAt(0.5));
    ASSERT_EQ(again.process.exitCode, 0) << again.process.Describe();
    EXPECT_EQ(Game(again.dump, "Coin"), c.coinAfter);
    EXPECT_EQ(StaticOf(again.dump, "ModelZebra", "zebraBought"), c.bought == 1);
    EXPECT_EQ(StaticOf(again.dump, "ModelZebra", "zebraValue"), c.value);
    EXPECT_EQ(StaticOf(again.dump, "ModelZebra", "zebraUpgradeCost"), c.cost);
}

INSTANTIATE_TEST_SUITE_P(
    , ShopPurchase,
    testing::Values(
        // A first purchase keeps level 1 and the cost: the first upgrade costs the same.
        ZebraPurchase{"ExactlyTheCostBuysIt", "25", 1, "0", "0", 1, "10", "25", "1"},
        ZebraPurchase{"OneCoinShortIsRefused", "24", 1, "24", "24", 0, "10", "25", "1"},
        ZebraPurchase{"SecondClickUpgrades", "50", 2, "0", "0", 1, "20", "32", "2"},
        // Far past 64 bits: the balance is decimal text all the way.
        ZebraPurchase{"HugeBalanceStaysExact", "123456789012345678901234567890", 1,
                      "123456789012345678901234567865", "123.4e", 1, "10", "25", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shop, CloseButtonGoesBackToTheMainMenu) {
    GameFolder folder;
    PlayResult r = folder.Play(
        Script().Click(0.3, "ShopButton").Click(0.6, "ShopCloseButton").QuitAt(1.0));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    EXPECT_FALSE(Shown(r.dump, "Shop"));
    EXPECT_TRUE(Shown(r.dump, "MainMenu"));
    EXPECT_TRUE(Shown(r.dump, "StartButton"));
}

// The shop lies over the main menu, START under its bottom row of cards: a tap there is the
// shop's, not a run's.
TEST(Shop, TapOnTheBottomCardsDoesNotStartARun) {
    GameFolder folder;
    // On the Zepriscus card (1080 x 1920 screen), clear of its price button.
    PlayResult r = folder.Play(Script()
                                   .Click(0.3, "ShopButton")
                                   .Press(0.6, 300, 1440)
                                   .Release(0.7, 300, 1440)
                                   .QuitAt(1.2));
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    EXPECT_TRUE(Shown(r.dump, "Shop"));
    EXPECT_EQ(Game(r.dump, "IsStart"), false);
    EXPECT_TRUE(r.dump["analytics"].empty());
}

}  // namespace
}  // namespace vt::e2e
