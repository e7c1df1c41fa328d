// Buying in the shop through its buttons, with the balance put in the store beforehand.
#include <gtest/gtest.h>

#include <cctype>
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
    const char *value, *cost, *level;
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

// Decimal texts without leading zeros, compared as the amounts they stand for.
bool AtLeast(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a >= b;
}

struct CardsAfterRelaunch {
    const char* name;
    const char* coins;  // stored before the first launch
    int clicks;         // on ZebraButton
    const char* topUp;  // the balance stored before the relaunch, "" to keep what was left
    const char *zebraLVL, *zebraCost;
};
void PrintTo(const CardsAfterRelaunch& c, std::ostream* os) { *os << c.name; }

class ShopRelaunch : public testing::TestWithParam<CardsAfterRelaunch> {};

// The cards of a new process show the stored records, and a card offers its button exactly
// when a click on it buys.
TEST_P(ShopRelaunch, CardsShowWhatWasBought) {
    const CardsAfterRelaunch& c = GetParam();
    GameFolder folder;
    folder.SetPref("coin", std::string(c.coins));
    Script buy;
    buy.Click(0.3, "ShopButton");
    for (int i = 0; i < c.clicks; ++i) buy.Click(0.6 + 0.2 * i, "ZebraButton");
    PlayResult first = folder.Play(buy.QuitAt(1.5));
    ASSERT_EQ(first.process.exitCode, 0) << first.process.Describe();
    if (*c.topUp) folder.SetPref("coin", std::string(c.topUp));

    const json prefs = folder.Prefs();
    const std::string coin = prefs["coin"]["value"];
    PlayResult look = folder.Play(Script().Click(0.3, "ShopButton").QuitAt(0.8));
    ASSERT_EQ(look.process.exitCode, 0) << look.process.Describe();
    const json& d = look.dump;
    EXPECT_FALSE(Shown(d, "ZebraMaskImage"));
    EXPECT_TRUE(Shown(d, "GiraffeMaskImage"));
    EXPECT_EQ(TextOf(d, "ZebraLVL"), c.zebraLVL);
    EXPECT_EQ(TextOf(d, "ZebraCost"), c.zebraCost);
    int cards = 0;
    for (const auto& [key, entry] : prefs.items()) {
        const std::string suffix = "UpgradeCost";
        if (key.size() <= suffix.size() || !key.ends_with(suffix)) continue;
        std::string kind = key.substr(0, key.size() - suffix.size());
        kind[0] = char(std::toupper(static_cast<unsigned char>(kind[0])));
        const bool affordable = AtLeast(coin, entry["value"].get<std::string>());
        EXPECT_EQ(d["ui"]["buttons"][kind + "Button"]["interactable"], affordable) << kind;
        ++cards;
    }
    EXPECT_EQ(cards, 20);

    // A click on the Zebra's card buys exactly when the card offered it.
    const bool offered = d["ui"]["buttons"]["ZebraButton"]["interactable"].get<bool>();
    PlayResult click =
        folder.Play(Script().Click(0.3, "ShopButton").Click(0.6, "ZebraButton").QuitAt(1.0));
    ASSERT_EQ(click.process.exitCode, 0) << click.process.Describe();
    EXPECT_EQ(Game(click.dump, "Coin") != coin, offered);
}

INSTANTIATE_TEST_SUITE_P(
    , ShopRelaunch,
    testing::Values(CardsAfterRelaunch{"BoughtWithEverything", "25", 1, "", "LVL 1  |  10", "25"},
                    CardsAfterRelaunch{"BoughtThenEarnedMore", "25", 1, "30", "LVL 1  |  10", "25"},
                    // At 30 coins the first-run price (25) would look buyable; the real one is 32.
                    CardsAfterRelaunch{"UpgradedPriceOutOfReach", "50", 2, "30", "LVL 2  |  20",
                                       "32"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shop, CloseButtonGoesBackToTheMainMenu) {
    GameFolder folder;
    PlayResult r =
        folder.Play(Script().Click(0.3, "ShopButton").Click(0.6, "ShopCloseButton").QuitAt(1.0));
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
