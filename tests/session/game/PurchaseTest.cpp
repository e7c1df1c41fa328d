/*
 * Buys animals through the manager and checks what each press does to the balance, the animal's
 * static values, its shop card and the store. The fixture launches the game in its constructor and
 * waits for the settings load, so a test only has to set the balance and press. The last test
 * works without that fixture: for each kill point it forks a child that plays on a real SQLite
 * file and may die in the middle of buying. The parent then reopens the file and checks that the
 * purchase is there as a whole or not at all.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "kinds/StoredKeys.h"
#include "platform/device/SqlitePreferenceStore.h"
#include "session/game/FlowScene.h"
#include "session/game/GameManager.h"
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
    // Returns the animator's own list of fired triggers, which grows as purchases succeed. Take
    // its size before a purchase to count what that purchase added.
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
        // Puts prices and ownership back to their starting values. Without it the second Buffalo
        // case would meet the price of 10 left by the first. The balance is set afterwards because
        // the reset clears it too.
        Statics::ResetAll();
        GameManager::Coin = BigInteger(c.coins);
        // Assigning the balance stores nothing, so a later rise in this count can only come from
        // the press.
        const int writes = prefs().writes;
        const size_t levelUps = LevelUps(c.kind).size();
        if (std::string(c.kind) == "Buffalo") {
            gm().BuyBuffalo();
        } else {
            gm().BuyZebra();
        }
        const SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.coins));
        // An equal balance is enough: 7 coins against a price of 7 leave 0. With 6 the press
        // changes nothing.
        EXPECT_EQ(GameManager::Coin, BigInteger(c.bought ? 0 : c.coins));
        EXPECT_EQ(LevelUps(c.kind).size(), levelUps + (c.bought ? 1 : 0));
        if (!c.bought) {
            EXPECT_EQ(prefs().writes, writes);  // refused silently: nothing stored
        }
    }
}

// The first press on an owned animal is already an upgrade: level 1 goes to 2 and the price from 7
// to 10. An animal not yet owned, like the Zebra below, stays at level 1 and keeps its price on
// the first press.
TEST_F(PurchaseTest, BuffaloIsOwnedFromTheStartSoSevenCoinsUpgradeIt) {
    GameManager::Coin = BigInteger(7);
    gm().BuyBuffalo();
    EXPECT_EQ(GameManager::Coin, BigInteger(0));
    EXPECT_EQ(ModelBuffalo::buffaloLVL, BigInteger(2));
    EXPECT_EQ(ModelBuffalo::buffaloValue, BigInteger(2));
    EXPECT_EQ(ModelBuffalo::buffaloUpgradeCost, BigInteger(10));
    EXPECT_EQ(prefs().GetString("buffaloUpgradeCost"), "10");
    EXPECT_EQ(prefs().GetString(StoredKeys::coin.name), "0");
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
    // Compares addresses, so the card must show this very sprite and not one that merely looks the
    // same.
    EXPECT_EQ(Object("ZebraCostImage").GetComponent<Image>()->sprite,
              &test::FlowArt::Get().UpgradeDeactive);
    EXPECT_EQ(CardText("ZebraLVL").text, "LVL 1  |  10");
    EXPECT_EQ(CardText("ZebraCost").text, "25");
    EXPECT_EQ(prefs().GetInt("zebraBought"), 1);

    // Buying left the price at 25, so the second press costs the same again. This one is an
    // upgrade: the value goes from 10 to 20 and the price from 25 to 32.
    GameManager::Coin = BigInteger(25);
    gm().BuyZebra();
    EXPECT_EQ(GameManager::Coin, BigInteger(0));
    EXPECT_EQ(ModelZebra::zebraLVL, BigInteger(2));
    EXPECT_EQ(ModelZebra::zebraValue, BigInteger(20));
    EXPECT_EQ(ModelZebra::zebraUpgradeCost, BigInteger(32));
    EXPECT_EQ(CardText("ZebraLVL").text, "LVL 2  |  20");
    EXPECT_EQ(CardText("ZebraCost").text, "32");

    // A relaunch drops the statics, so the values below can only have come from the store.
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
    // Shop subtracts whatever it is given: 10 - 25 leaves -15. It does not save either, so a
    // caller that cares about the price or the stored balance has to see to both.
    gm().Shop(25);
    EXPECT_EQ(GameManager::Coin, BigInteger(-15));
    EXPECT_EQ(prefs().writes, writes);
}

// ---- A purchase killed halfway ----

// The game's store with a trap: the process dies by SIGKILL when `key` is set, just before the
// set reaches the store or just after.
class KillAtSet : public PreferenceStore {
public:
    KillAtSet(std::unique_ptr<PreferenceStore> inner) : inner_(std::move(inner)) {}
    // Call this after the launch, not before: a first launch writes the same keys and would spring
    // the trap too early.
    void Arm(std::string key, bool afterIt) {
        key_ = std::move(key);
        after_ = afterIt;
    }
    bool HasKey(std::string_view k) override { return inner_->HasKey(k); }
    int32_t GetInt(std::string_view k) override { return inner_->GetInt(k); }
    std::string GetString(std::string_view k) override { return inner_->GetString(k); }
    void SetInt(std::string_view k, int32_t v) override {
        // A kill here means the inner store never sees the value; a kill at the second call means
        // it has taken the value, but perhaps only inside an open batch.
        Trap(k, false);
        inner_->SetInt(k, v);
        Trap(k, true);
    }
    void SetString(std::string_view k, std::string_view v) override {
        Trap(k, false);
        inner_->SetString(k, v);
        Trap(k, true);
    }
    // Batches must be passed on. They tell the inner store which sets belong together, and without
    // them each set would reach the file alone.
    void BeginBatch() override { inner_->BeginBatch(); }
    void EndBatch() override { inner_->EndBatch(); }
    std::map<std::string, Value> All() override { return inner_->All(); }

private:
    void Trap(std::string_view k, bool afterIt) {
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to finish or
        // undo the write.
        if (k == key_ && afterIt == after_) raise(SIGKILL);
    }
    std::unique_ptr<PreferenceStore> inner_;
    std::string key_;
    bool after_ = false;
};

struct KillPoint {
    const char* name;
    const char* key;  // nullptr: no kill
    // Has no meaning when key is null.
    bool afterIt;
};

TEST(PurchaseKilledHalfway, TheStoreHoldsAllOfItOrNoneOfIt) {
    const KillPoint points[] = {
        {"between the balance and the record", "zebraBought", false},
        {"after the record's last key", "zebraLVL", true},
        {"after the balance", "coin", true},
        {"not killed", nullptr, false},
    };
    for (const KillPoint& p : points) {
        SCOPED_TRACE(p.name);
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vantoola-purchase-XXXXXX";
        const std::filesystem::path folder = mkdtemp(pattern);
        const std::filesystem::path file = folder / "prefs.db";
        // The game runs in a child because the kill takes the whole process with it; the test
        // itself must survive to read the file.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A launch with 25 coins stored, then the Zebra bought for its 25.
            ScriptFixture game;
            std::string error;
            auto sqlite = SqlitePreferenceStore::Open(file, &error);
            // The child leaves through _exit alone, so it never returns into the test loop or runs
            // the parent's exit handlers. The codes tell the failures apart: 3 the store did not
            // open, 4 the coins were not loaded, 5 the purchase did not go through.
            if (!sqlite) _exit(3);
            sqlite->SetString(StoredKeys::coin.name, "25");
            auto trap = std::make_unique<KillAtSet>(std::move(sqlite));
            // Taken before the pointer is moved away. The object stays where it is, so the
            // reference remains good while the device owns the store.
            KillAtSet& armed = *trap;
            Device::SetPrefs(std::move(trap));
            game.Launch([](World& w) { test::BuildFlowScene(w); });
            game.Seconds(0.2f);
            if (GameManager::Coin != BigInteger(25)) _exit(4);
            if (p.key) armed.Arm(p.key, p.afterIt);
            game.Get<GameManager>().BuyZebra();
            // Even the unkilled child runs no destructors, so the purchase must already be in the
            // file when BuyZebra returns.
            _exit(GameManager::Coin == BigInteger(0) ? 0 : 5);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (p.key) {
            // Makes sure the trap was really sprung. A normal exit would mean the key was never
            // set after arming, or that the preparation failed.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        std::string error;
        auto stored = SqlitePreferenceStore::Open(file, &error);
        ASSERT_TRUE(stored) << error;
        const bool paid = stored->GetString(StoredKeys::coin.name) == "0";
        const bool owned = stored->GetInt("zebraBought") == 1;
        // Paid without owning loses the player's coins, and owning without paying gives the animal
        // away. The allowed pairs are "0" with 1 and "25" with 0.
        EXPECT_EQ(paid, owned) << "balance " << stored->GetString(StoredKeys::coin.name)
                               << ", zebraBought " << stored->GetInt("zebraBought");
        EXPECT_EQ(paid, p.key == nullptr) << "a kill before the end keeps nothing of it";
        if (!paid) {
            EXPECT_EQ(stored->GetString(StoredKeys::coin.name), "25");
        }
        // Closes the database before its folder is deleted.
        stored.reset();
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
