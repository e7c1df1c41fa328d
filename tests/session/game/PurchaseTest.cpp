#include <gtest/gtest.h>

#include "session/game/FlowScene.h"
#include "session/game/GameManager.h"
#include "kinds/PrefsKeys.h"
#include "support/ScriptFixture.h"

using namespace vt;
using vt::test::ScriptFixture;

namespace {

struct PurchaseTest : ::testing::Test, ScriptFixture {
    PurchaseTest() {
        Launch([](World& w) { test::BuildFlowScene(w); });
        Seconds(0.2f);
    }
    GameManager& gm() { return Get<GameManager>(); }
    const std::vector<std::string>& LevelUps(const char* kind) {
        return Object(std::string(kind) + "LVLUPImage").GetComponent<Animator>()->fired;
    }
    Text& CardText(const std::string& name) { return *Object(name).GetComponent<Text>(); }
};

TEST_F(PurchaseTest, AffordabilityAtAnEqualAndAOneBelowBalance) {
    struct Case {
        const char* kind;
        int coins;
        bool bought;
    };
    const Case cases[] = {
        {"Buffalo", 7, true}, {"Buffalo", 6, false}, {"Zebra", 25, true}, {"Zebra", 24, false}};
    for (const Case& c : cases) {
        Statics::ResetAll();
        GameManager::Coin = BigInteger(c.coins);
        const int writes = prefs().writes;
        const size_t levelUps = LevelUps(c.kind).size();
        if (std::string(c.kind) == "Buffalo") {
            gm().BuyBuffalo();
        } else {
            gm().BuyZebra();
        }
        const SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.coins));
        EXPECT_EQ(GameManager::Coin, BigInteger(c.bought ? 0 : c.coins));
        EXPECT_EQ(LevelUps(c.kind).size(), levelUps + (c.bought ? 1 : 0));
        if (!c.bought) {
            EXPECT_EQ(prefs().writes, writes);  // refused silently: nothing stored
        }
    }
}

TEST_F(PurchaseTest, BuffaloIsOwnedFromTheStartSoSevenCoinsUpgradeIt) {
    GameManager::Coin = BigInteger(7);
    gm().BuyBuffalo();
    EXPECT_EQ(GameManager::Coin, BigInteger(0));
    EXPECT_EQ(ModelBuffalo::buffaloLVL, BigInteger(2));
    EXPECT_EQ(ModelBuffalo::buffaloValue, BigInteger(2));
    EXPECT_EQ(ModelBuffalo::buffaloUpgradeCost, BigInteger(10));
    EXPECT_EQ(prefs().GetString("buffaloUpgradeCost"), "10");
    EXPECT_EQ(prefs().GetString(PrefsKeys::coin), "0");
}

TEST_F(PurchaseTest, ZebraPurchaseThenFirstUpgradeAtTheSamePrice) {
    GameManager::Coin = BigInteger(25);
    gm().BuyZebra();
    EXPECT_EQ(GameManager::Coin, BigInteger(0));
    EXPECT_TRUE(ModelZebra::zebraBought);
    EXPECT_EQ(ModelZebra::zebraLVL, BigInteger(1));
    EXPECT_EQ(ModelZebra::zebraValue, BigInteger(10));
    EXPECT_EQ(ModelZebra::zebraUpgradeCost, BigInteger(25));
    EXPECT_EQ(LevelUps("Zebra"), std::vector<std::string>{"run"});
    // The card redraws at once: owned, not affordable with 0 coins.
    EXPECT_FALSE(Object("ZebraMaskImage").activeSelf());
    EXPECT_EQ(Object("ZebraCostImage").GetComponent<Image>()->sprite,
              &test::FlowArt::Get().UpgradeDeactive);
    EXPECT_EQ(CardText("ZebraLVL").text, "LVL 1  |  10");
    EXPECT_EQ(CardText("ZebraCost").text, "25");
    EXPECT_EQ(prefs().GetInt("zebraBought"), 1);

    GameManager::Coin = BigInteger(25);
    gm().BuyZebra();
    EXPECT_EQ(GameManager::Coin, BigInteger(0));
    EXPECT_EQ(ModelZebra::zebraLVL, BigInteger(2));
    EXPECT_EQ(ModelZebra::zebraValue, BigInteger(20));
    EXPECT_EQ(ModelZebra::zebraUpgradeCost, BigInteger(32));
    EXPECT_EQ(CardText("ZebraLVL").text, "LVL 2  |  20");
    EXPECT_EQ(CardText("ZebraCost").text, "32");

    Relaunch();
    Seconds(0.2f);
    EXPECT_EQ(GameManager::Coin, BigInteger(0));
    EXPECT_TRUE(ModelZebra::zebraBought);
    EXPECT_EQ(ModelZebra::zebraLVL, BigInteger(2));
    EXPECT_EQ(ModelZebra::zebraValue, BigInteger(20));
    EXPECT_EQ(ModelZebra::zebraUpgradeCost, BigInteger(32));
}

TEST_F(PurchaseTest, ShopDeductsWithoutAnyTest) {
    GameManager::Coin = BigInteger(10);
    const int writes = prefs().writes;
    gm().Shop(25);
    EXPECT_EQ(GameManager::Coin, BigInteger(-15));
    EXPECT_EQ(prefs().writes, writes);
}

}  // namespace
