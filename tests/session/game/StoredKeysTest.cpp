/*
 * Pins down which preference keys the game writes and that their values survive a new process. The
 * first test compares a first launch with the expected tables, key by key and value by value. The
 * second changes the balance, an animal, a switch and a counter, relaunches, and looks for the
 * same values in the statics. Both wait 0.2 s after a launch, since part of the keys is written or
 * read only by the delayed settings load.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "actors/herd/AnimalGenerator.h"
#include "kinds/StoredKeys.h"
#include "session/game/FlowScene.h"
#include "support/FirstRunRows.h"
#include "support/ScriptFixture.h"

using namespace vt;
using vt::test::ScriptFixture;

namespace {

// The text must be a valid number, as the parse result is used without a check.
BigInteger Num(const char* text) { return *BigInteger::Parse(text); }

// Every script that stores a key: the flow scene plus the herd spawner.
void GameScene(World& w) {
    test::FlowSceneOptions o;
    o.extra = [](World&) {
        // A bare object is enough for the spawner's player, because these tests look only at keys.
        GameObject& player = GameObject::Create("Player");
        GameObject::Create("AnimalGenerator").AddComponent<AnimalGenerator>().player = &player;
    };
    test::BuildFlowScene(w, o);
}

struct StoredKeysTest : ::testing::Test, ScriptFixture {};

TEST_F(StoredKeysTest, FirstLaunchWritesExactlyTheGameKeys) {
    Launch(GameScene);
    Seconds(0.2f);  // the settings load runs 0.1 s after the scene wakes

    const auto all = prefs().All();
    std::set<std::string> stored;
    for (const auto& [key, value] : all) stored.insert(key);
    std::set<std::string> expected(test::kGeneralKeys.begin(), test::kGeneralKeys.end());
    // Each animal contributes one key per ending: the prefix "zebra" with the ending "Bought"
    // gives "zebraBought".
    for (const test::FirstRunRow& row : test::kFirstRunRows)
        for (std::string_view ending : test::kKindKeyEndings)
            expected.insert(std::string(row.prefix) + std::string(ending));
    // Comparing whole sets catches an extra key as well as a missing one.
    EXPECT_EQ(stored, expected);
    // The number is spelled out so that a key dropped from both the code and the tables is still
    // noticed.
    EXPECT_EQ(stored.size(), 87u);
    // The code's own list of keys names the same ones.
    EXPECT_EQ(std::set<std::string>(StoredKeys::names.begin(), StoredKeys::names.end()), expected);

    using V = PreferenceStore::Value;
    // Whole values are compared, so the kind counts too: the balance is the text "0", not the
    // integer 0. GamePlayedCounter is 1 because this launch has counted itself, while
    // gameRunCounter is still 0.
    const std::pair<std::string_view, V> general[] = {
        {"coin", V{.isInt = false, .i = 0, .s = "0"}},
        {"gameRunCounter", V{.isInt = true, .i = 0, .s = {}}},
        {"GamePlayedCounter", V{.isInt = true, .i = 1, .s = {}}},
        {"bestDistanse", V{.isInt = true, .i = 0, .s = {}}},
        {"Sound", V{.isInt = true, .i = 1, .s = {}}},
        {"SoundRun", V{.isInt = true, .i = 1, .s = {}}},
        {"Vibrate", V{.isInt = true, .i = 1, .s = {}}},
    };
    for (const auto& [key, value] : general) EXPECT_EQ(all.at(std::string(key)), value) << key;

    for (const test::FirstRunRow& row : test::kFirstRunRows) {
        const std::string k(row.prefix);
        EXPECT_EQ(all.at(k + "Bought"), (V{.isInt = true, .i = row.owned ? 1 : 0, .s = {}})) << k;
        // Value, cost and level are stored as text because they are big numbers; only ownership is
        // an integer.
        EXPECT_EQ(all.at(k + "Value"), (V{.isInt = false, .i = 0, .s = std::string(row.value)}))
            << k;
        EXPECT_EQ(all.at(k + "UpgradeCost"),
                  (V{.isInt = false, .i = 0, .s = std::string(row.upgradeCost)}))
            << k;
        EXPECT_EQ(all.at(k + "LVL"), (V{.isInt = false, .i = 0, .s = "1"})) << k;
    }
    EXPECT_EQ(all.at("buffaloBought").i, 1);
    EXPECT_EQ(all.at("zebraBought").i, 0);
    EXPECT_TRUE(GameManager::Sounds);
    EXPECT_TRUE(GameManager::Vibrate);
}

TEST_F(StoredKeysTest, RelaunchReadsEverythingBack) {
    Launch(GameScene);
    Seconds(0.2f);
    GameManager& gm = Get<GameManager>();
    // More than any 64-bit integer holds.
    gm.Add(Num("123456789012345678901234567890"));
    // The first press buys and the second upgrades, for 25 coins each, so the balance ends in 840
    // instead of 890.
    gm.BuyZebra();
    gm.BuyZebra();
    Get<UIManager>().VibrateSwitch();
    // One above the tutorial's limit of 5, so the relaunch must come up with the tutorial marked
    // as played.
    prefs().SetInt(StoredKeys::gameRunCounter.name, 6);
    // A copy, because the relaunch resets the static.
    const BigInteger coins = GameManager::Coin;

    Relaunch();
    EXPECT_FALSE(GameManager::Sounds);  // a new process, before the settings load
    EXPECT_EQ(GameManager::Coin, BigInteger(0));
    Seconds(0.2f);
    EXPECT_EQ(GameManager::Coin, coins);
    EXPECT_EQ(prefs().GetString(StoredKeys::coin.name), coins.ToString());
    EXPECT_EQ(GameManager::GameRunCounter, 6);
    EXPECT_TRUE(GameManager::TutorialPlayedAndEnd);
    EXPECT_TRUE(ModelZebra::zebraBought);
    EXPECT_EQ(ModelZebra::zebraLVL, BigInteger(2));
    EXPECT_EQ(ModelZebra::zebraValue, BigInteger(20));
    EXPECT_EQ(ModelZebra::zebraUpgradeCost, BigInteger(32));
    EXPECT_TRUE(ModelBuffalo::buffaloBought);
    EXPECT_FALSE(ModelGiraffe::giraffeBought);
    EXPECT_TRUE(GameManager::Sounds);
    EXPECT_FALSE(GameManager::Vibrate);
    EXPECT_EQ(prefs().GetInt(StoredKeys::GamePlayedCounter.name), 2);
    // A second launch updates keys but adds none.
    EXPECT_EQ(prefs().All().size(), 87u);
    // The dump names every static by its own name.
    const auto dump = Statics::Dump();
    EXPECT_EQ(dump["GameManager"]["Coin"], coins.ToString());
    EXPECT_EQ(dump["ModelZebra"]["zebraBought"], true);
    EXPECT_EQ(dump["UIManager"]["Distance"], 0);
    EXPECT_EQ(dump["AudioManager"]["instance"], "AudioManager");
}

}  // namespace
