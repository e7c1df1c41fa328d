// What the autopilot buys between runs: the affordable card that adds the most coins per
// jump for each coin spent.
#include <gtest/gtest.h>

#include "bot/ShopPlanner.h"
#include "platform/core/Statics.h"
#include "progression/ModelRecords.h"

namespace vt::bot {
namespace {

struct ShopCase {
    int64_t coins;
    std::optional<AnimalKind> expected;
};

class ShopChoice : public ::testing::TestWithParam<ShopCase> {
protected:
    void SetUp() override { Statics::ResetAll(); }  // first-launch records: only the buffalo owned
    void TearDown() override { Statics::ResetAll(); }
};

TEST_P(ShopChoice, TakesTheBestGainPerCoinItCanPay) {
    EXPECT_EQ(ShopPlanner::Choose(BigInteger(GetParam().coins)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FirstLaunchPrices, ShopChoice,
    ::testing::Values(ShopCase{6, std::nullopt},            // nothing costs less than 7
                      ShopCase{7, AnimalKind::Buffalo},     // +1 for 7
                      ShopCase{24, AnimalKind::Buffalo},    // the zebra is 25
                      ShopCase{25, AnimalKind::Zebra},      // +10 for 25 beats +1 for 7
                      ShopCase{1400, AnimalKind::Zebra}));  // +250 for 1400 does not

TEST(ShopPlanner, UpgradesAddTheKindsStepAndFreeCardsAreNeverBought) {
    Statics::ResetAll();
    ModelZebra::zebraBought = true;
    ModelZebra::zebraValue = BigInteger(30);  // after two upgrades: each adds 10
    EXPECT_EQ(ShopPlanner::GainOf(AnimalKind::Zebra), BigInteger(10));
    EXPECT_EQ(ShopPlanner::GainOf(AnimalKind::Giraffe), BigInteger(50));
    // A damaged store can leave a cost of 0 or less: such a card is not a bargain but a fault.
    ModelGiraffe::giraffeUpgradeCost = BigInteger(-5);
    ModelZebra::zebraUpgradeCost = BigInteger(0);
    ModelBuffalo::buffaloUpgradeCost = BigInteger(1000000);
    EXPECT_EQ(ShopPlanner::Choose(BigInteger(100)), std::nullopt);
    Statics::ResetAll();
}

}  // namespace
}  // namespace vt::bot
