// The game's UI as laid out in the scene: what is drawn on top where panels, hints and the
// pop-up meet, the shop over the menu, a portrait per card, and texts that fit their boxes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bot/GameSceneFixture.h"
#include "kinds/AnimalKind.h"
#include "platform/audio/AudioSystem.h"
#include "platform/math/BigInteger.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/backend/TextFit.h"
#include "progression/BigIntegerFormatter.h"
#include "progression/ModelRecords.h"
#include "scene/GameScene.h"
#include "session/presentation/UIManager.h"
#include "support/ScriptFixture.h"

namespace vt {
namespace {

// The whole game scene, launched as the autopilot's tests launch it.
struct GameUi : bot::test::GameSceneFixture {
    Vector2 CentreOf(const std::string& name) {
        return Object(name).GetComponent<UIRect>()->ReferenceCentre();
    }
    // Is `go` the object called `name` or inside it?
    static bool Within(const GameObject* go, const std::string& name) {
        for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
            if (t->gameObject().name == name) return true;
        return false;
    }
    std::string TopName(Vector2 at) {
        GameObject* top = EventSystem::TopDrawnAt(at);
        return top ? top->name : "(nothing)";
    }
};

// A hint raised in flight, or the pop-up frozen by a pause, stays on screen under whichever
// panel comes up next.
TEST_F(GameUi, PauseAndRetryPanelsAreDrawnOverHintsAndThePopUp) {
    const char* leftovers[] = {"PressAndHoldTutorial", "ReleaseTutorial", "SwipTutorial",
                               "HoldTutorial", "CatchCoinAnimText"};
    for (const char* panel : {"PauseMenu", "RetryMenu"}) {
        for (const char* leftover : leftovers) {
            SCOPED_TRACE(std::string(panel) + " over " + leftover);
            GameObject& l = Object(leftover);
            l.SetActive(true);
            if (auto* t = l.GetComponent<Text>()) {  // mid-animation: visible, with a text
                t->text = "+156.3B";
                t->color.a = 1;
            }
            Object("InGameMenu").SetActive(false);
            Object(panel).SetActive(true);
            // The hint's picture, its caption, the pop-up's text: all under the panel.
            std::vector<Vector2> points = {CentreOf(leftover)};
            for (Transform* c : l.transform().children())
                if (c->gameObject().GetComponent<UIRect>())
                    points.push_back(c->gameObject().GetComponent<UIRect>()->ReferenceCentre());
            for (Vector2 p : points)
                EXPECT_TRUE(Within(EventSystem::TopDrawnAt(p), panel)) << "on top: " << TopName(p);
            Object(panel).SetActive(false);
            l.SetActive(false);
        }
    }
}

// Open, the shop hides every part of the main menu but the coin line, edges and corners
// included.
TEST_F(GameUi, ShopCoversTheMainMenuButItsCoinLine) {
    Object("Shop").SetActive(true);
    int checked = 0;
    std::function<void(GameObject&)> visit = [&](GameObject& go) {
        if (go.name == "Shop" || !go.activeSelf()) return;
        auto* rect = go.GetComponent<UIRect>();
        const bool coinLine = go.name.rfind("MainMenuCoin", 0) == 0;
        const bool drawn = go.GetComponent<Image>() || go.GetComponent<Text>();
        if (rect && drawn && !coinLine && go.name != "MainMenu") {
            const Vector2 c = rect->ReferenceCentre(), h = rect->size * 0.5f - Vector2(1);
            for (Vector2 d :
                 {Vector2(0, 0), Vector2(-1, -1), Vector2(1, -1), Vector2(-1, 1), Vector2(1, 1)}) {
                const Vector2 p = c + d * h;
                if (p.x < 0 || p.y < 0 || p.x > Canvas::kReferenceWidth ||
                    p.y > Canvas::kReferenceHeight)
                    continue;  // off the canvas
                EXPECT_TRUE(Within(EventSystem::TopDrawnAt(p), "Shop"))
                    << go.name << " shows at " << p.x << "," << p.y;
                ++checked;
            }
        }
        for (Transform* c : go.transform().children()) visit(c->gameObject());
    };
    visit(Object("MainMenu"));
    EXPECT_GT(checked, 20);  // the title, the tagline, the buttons... were all looked at
    for (const char* coin : {"MainMenuCoin", "MainMenuCoinIcon"})
        EXPECT_EQ(TopName(CentreOf(coin)), coin);
}

// Every card pictures its own kind; the mask lies over the picture exactly while the kind
// is not owned.
TEST_F(GameUi, EveryCardShowsItsKindsPortraitPadlockedUntilOwned) {
    ModelZebra::zebraBought = true;  // an owned kind besides the Buffalo
    Object("Shop").SetActive(true);
    Get<UIManager>().UISets();
    Frames(1);  // the level-up bursts take their resting (clear) pose
    std::set<std::vector<unsigned char>> pictures;
    for (int k = 0; k < kAnimalKindCount; ++k) {
        const std::string name(InfoOf(static_cast<AnimalKind>(k)).name);
        SCOPED_TRACE(name);
        GameObject& portrait = Object(name + "Portrait");
        EXPECT_TRUE(Within(&portrait, name + "Card"));
        auto* image = portrait.GetComponent<Image>();
        ASSERT_TRUE(image && image->sprite);
        EXPECT_EQ(image->sprite->name, "Portrait" + name);
        const auto& pixels = image->sprite->Pixels();
        ASSERT_EQ(pixels.size(), size_t(image->sprite->width) * image->sprite->height * 4);
        pictures.insert(pixels);
        const bool owned = KindBought(static_cast<AnimalKind>(k));
        EXPECT_EQ(TopName(CentreOf(name + "Portrait")),
                  owned ? name + "Portrait" : name + "MaskImage");
    }
    EXPECT_EQ(pictures.size(), size_t(kAnimalKindCount)) << "two kinds share a picture";
}

// The longest short forms the formatter gives: 999.9 before each length of suffix, up to
// three letters. Up to two letters (amounts a long game reaches) they must stay legible.
struct Amount {
    std::string text;
    bool legible;
};
std::vector<Amount> LongestAmounts() {
    std::vector<Amount> out;
    for (int digits : {3, 6, 15, 18, 90, 93, 168, 171, 246}) {
        const BigInteger n = BigInteger::Parse(std::string(size_t(digits), '9')).value();
        out.push_back({BigIntegerFormatter::FormatWithSuffix(n), digits <= 165});
    }
    return out;
}

// A card's level line lies on its light inside and its name on its title bar: the corners of
// each text's box, looked up in the card's own picture, are neither the white rim nor the
// outside, nor (for the level line) the title bar.
TEST_F(GameUi, CardTextsLieOnThePanelTheyAreDrawnOn) {
    for (int k = 0; k < kAnimalKindCount; ++k) {
        const std::string name(InfoOf(static_cast<AnimalKind>(k)).name);
        GameObject& card = Object(name + "Card");
        const Vector2 cardSize = card.GetComponent<UIRect>()->size;
        Sprite& art = *card.GetComponent<Image>()->sprite;
        const std::vector<unsigned char>& px = art.Pixels();
        ASSERT_EQ(px.size(), size_t(art.width) * art.height * 4);
        auto at = [&](Vector2 local) {
            const int x = int((local.x / cardSize.x + 0.5f) * float(art.width));
            const int y = int((local.y / cardSize.y + 0.5f) * float(art.height));
            const unsigned char* p = &px[(size_t(y) * art.width + x) * 4];
            return glm::ivec4(p[0], p[1], p[2], p[3]);
        };
        auto inside = [](glm::ivec4 c) { return c.a == 255 && c.r + c.g + c.b < 3 * 255; };
        auto bar = [](glm::ivec4 c) { return c.a == 255 && c.b > c.g + 60; };
        for (const auto& [text, onBar] : {std::pair{name + "LVL", false}, {name + "Name", true}}) {
            const UIRect& box = *Object(text).GetComponent<UIRect>();
            for (float sx : {-0.5f, 0.5f})
                for (float sy : {-0.5f, 0.5f}) {
                    const Vector2 corner = box.position + box.size * Vector2(sx, sy);
                    const glm::ivec4 c = at(corner);
                    SCOPED_TRACE(text + " corner at " + std::to_string(corner.x) + ", " +
                                 std::to_string(corner.y));
                    EXPECT_TRUE(inside(c)) << c.r << " " << c.g << " " << c.b << " " << c.a;
                    EXPECT_EQ(bar(c), onBar) << c.r << " " << c.g << " " << c.b;
                }
        }
    }
}

TEST_F(GameUi, CardAndCoinTextsFitTheirBoxesAtTheLongestForms) {
    gl::FontBook fonts;
    ASSERT_GT(fonts.Measure("0", 20, true).x, 0) << "no font to measure with";
    struct Case {
        std::string object, text;
        bool legible;  // at least half its layout size
    };
    std::vector<Case> cases;
    for (const Amount& a : LongestAmounts()) {
        for (int k = 0; k < kAnimalKindCount; ++k) {
            const std::string name(InfoOf(static_cast<AnimalKind>(k)).name);
            cases.push_back({name + "Cost", a.text, a.legible});
            cases.push_back({name + "LVL", "LVL 1  |  " + a.text, a.legible});
            cases.push_back({name + "LVL", "LVL 123456789012  |  " + a.text, false});
            cases.push_back({name + "Name", name, true});
        }
        for (const char* coin : {"MainMenuCoin", "InGameMenuCoin", "PauseMenuCoin"})
            cases.push_back({coin, a.text, a.legible});
        cases.push_back({"CatchCoinAnimText", "+" + a.text, a.legible});
    }
    // A name longer than any kind's shrinks onto its title bar.
    cases.push_back({"AmablelephName", "Amablelephant", true});
    ASSERT_EQ(LongestAmounts()[3].text, "999.9a");
    ASSERT_EQ(LongestAmounts()[8].text, "999.9zzz");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object + " = " + c.text);
        GameObject& go = Object(c.object);
        const Text& t = *go.GetComponent<Text>();
        ASSERT_TRUE(t.resizeTextForBestFit);
        const Vector2 box = go.GetComponent<UIRect>()->size;
        const int px =
            fonts.FitPixels(c.text, int(t.fontSize), int(t.resizeTextMinSize), t.bold, box);
        const Vector2 drawn = fonts.Measure(c.text, px, t.bold);
        EXPECT_LE(drawn.x, box.x);
        EXPECT_LE(drawn.y, box.y);
        if (c.legible) {
            EXPECT_GE(px, t.fontSize / 2) << "shrunk to " << px;
        }
    }
}

}  // namespace
}  // namespace vt
