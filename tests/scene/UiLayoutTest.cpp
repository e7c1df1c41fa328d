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
#include "session/game/GameManager.h"
#include "session/presentation/ControlHints.h"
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
    static constexpr const char* kHints[] = {"PressAndHoldTutorial", "ReleaseTutorial",
                                             "SwipTutorial", "HoldTutorial"};
    // Every screen and hint, with what shows only at times (the hints, the new-best stamp,
    // the shop) shown.
    std::vector<GameObject*> EveryScreen() {
        for (const char* h : kHints) Object(h).SetActive(true);
        Object("NewBest").SetActive(true);
        Object("Shop").SetActive(true);
        std::vector<GameObject*> roots;
        for (const char* s : {"MainMenu", "InGameMenu", "PauseMenu", "RetryMenu", "Settings",
                              "Help", "Credits", "QuitConfirm"})
            roots.push_back(&Object(s));
        for (const char* h : kHints) roots.push_back(&Object(h));
        return roots;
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
        ScrollRect::Around(portrait)->BringIntoView(portrait);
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

// Every screen's texts as drawn on screens of several shapes, with the longest words each
// can hold (the hints and help of every device, the retry panel's notes): none smaller than
// 12 pixels where the screen is at least a small phone's, none taller than a tenth of the
// screen.
struct ScreenShape {
    int width, height;
    bool readable;  // every text at least 12 px
};
constexpr ScreenShape kShapes[] = {{375, 668, true},   {1080, 1920, true}, {1280, 720, true},
                                   {1920, 1080, true}, {360, 780, false},  {844, 390, true},
                                   {915, 412, true},   {640, 360, true}};

struct ScreenSize {
    explicit ScreenSize(ScreenShape s) : w(Screen::width), h(Screen::height) {
        Screen::width = s.width;
        Screen::height = s.height;
    }
    ~ScreenSize() {
        Screen::width = w;
        Screen::height = h;
    }
    int w, h;
};

// Where an element is drawn, in screen pixels.
struct ScreenBox {
    Vector2 lo, hi;
};
ScreenBox OnScreen(const GameObject& go) {
    const UIRect& r = *go.GetComponent<UIRect>();
    const Vector2 c = Canvas::ReferenceToScreen(r.ReferenceCentre());
    const Vector3 ls = go.transform().lossyScale();
    const Vector2 half =
        r.ReferenceSize() * 0.5f * Vector2(std::abs(ls.x), std::abs(ls.y)) * Canvas::Scale();
    return {c - half, c + half};
}

void VisitTexts(GameObject& go, const std::function<void(GameObject&, const Text&)>& f) {
    if (!go.activeSelf()) return;
    if (auto* t = go.GetComponent<Text>(); t && !t->text.empty()) f(go, *t);
    for (Transform* c : go.transform().children()) VisitTexts(c->gameObject(), f);
}

TEST_F(GameUi, TextsStayReadableAndNeverHugeOnEveryScreenShape) {
    gl::FontBook fonts;
    ASSERT_GT(fonts.Measure("0", 20, true).x, 0) << "no font to measure with";
    Object("RetryReason").GetComponent<Text>()->text = "YOUR ANIMAL CRASHED OR FELL";
    Object("RetryReasonMore").GetComponent<Text>()->text =
        ControlHints::CatchAdvice(InputDevice::Keyboard);
    const std::vector<GameObject*> roots = EveryScreen();
    for (const ScreenShape& shape : kShapes) {
        ScreenSize size(shape);
        for (InputDevice device :
             {InputDevice::Touch, InputDevice::Keyboard, InputDevice::Gamepad}) {
            for (int i = 0; i < ControlHints::kHints; ++i) {
                const auto w = ControlHints::WordsFor(i, device);
                Object(std::string(kHints[i]) + "Caption").GetComponent<Text>()->text = w.caption;
                Object(std::string(kHints[i]) + "KeyCapText").GetComponent<Text>()->text = w.key;
            }
            for (int i = 0; i < 4; ++i)
                Object("HelpControls" + std::to_string(i)).GetComponent<Text>()->text =
                    ControlHints::HelpLine(i, device);
            for (GameObject* root : roots) {
                const bool was = root->activeSelf();
                root->SetActive(true);
                VisitTexts(*root, [&](GameObject& go, const Text& t) {
                    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                                 " " + go.name + " \"" + t.text + "\"");
                    const ScreenBox b = OnScreen(go);
                    const int px = gl::DrawnTextPixels(fonts, t, b.hi - b.lo);
                    if (shape.readable) {
                        EXPECT_GE(px, 12);
                    }
                    EXPECT_LE(px, shape.height / 10);
                });
                root->SetActive(was);
            }
        }
    }
}

// Every screen's texts and buttons lie on the screen whatever its shape, a landscape phone's
// folded halves included (the shop's cards scroll, and are left to their window).
TEST_F(GameUi, EveryScreenKeepsItsTextsAndButtonsOnTheScreen) {
    const std::vector<GameObject*> roots = EveryScreen();
    for (const ScreenShape& shape : kShapes) {
        ScreenSize size(shape);
        for (GameObject* root : roots) {
            const bool was = root->activeSelf();
            root->SetActive(true);
            std::function<void(GameObject&)> visit = [&](GameObject& go) {
                if (!go.activeSelf() || go.name == "ShopGrid") return;
                auto* text = go.GetComponent<Text>();
                if ((text && !text->text.empty()) || go.GetComponent<Button>()) {
                    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                                 " " + go.name);
                    const ScreenBox b = OnScreen(go);
                    EXPECT_GE(b.lo.x, -1);
                    EXPECT_GE(b.lo.y, -1);
                    EXPECT_LE(b.hi.x, float(shape.width) + 1);
                    EXPECT_LE(b.hi.y, float(shape.height) + 1);
                }
                for (Transform* c : go.transform().children()) visit(c->gameObject());
            };
            visit(*root);
            root->SetActive(was);
        }
    }
}

// The HUD's and the main menu's corner buttons sit in their corners whatever the screen's
// shape: inside it, and within a few per cent of its shorter side from both edges.
TEST_F(GameUi, CornerButtonsKeepToTheirCornersOnEveryScreenShape) {
    struct Corner {
        const char* object;
        const char* panel;
        bool right, bottom;
    };
    const Corner corners[] = {{"PauseButton", "InGameMenu", true, false},
                              {"InGameMenuCoinIcon", "InGameMenu", false, false},
                              {"MainMenuSound", "MainMenu", false, true},
                              {"MainMenuVibrate", "MainMenu", true, true}};
    for (const ScreenShape& shape : kShapes) {
        ScreenSize size(shape);
        const float w = float(shape.width), h = float(shape.height);
        const float reach = 0.06f * std::min(w, h);
        for (const Corner& c : corners) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " +
                         c.object);
            Object(c.panel).SetActive(true);
            const ScreenBox b = OnScreen(Object(c.object));
            EXPECT_GE(b.lo.x, 0);
            EXPECT_GE(b.lo.y, 0);
            EXPECT_LE(b.hi.x, w);
            EXPECT_LE(b.hi.y, h);
            EXPECT_LE(c.right ? w - b.hi.x : b.lo.x, reach);
            EXPECT_LE(c.bottom ? h - b.hi.y : b.lo.y, reach);
        }
    }
}

// In landscape the menus keep to a centred column, the width of the portrait one.
TEST_F(GameUi, LandscapeMenusSitInACentredColumn) {
    ScreenSize size({1920, 1080, true});
    Object("PauseMenu").SetActive(true);
    const float column = Canvas::kReferenceWidth * Canvas::Scale();
    for (const char* name : {"StartButton", "ShopButton", "ResumeButton", "PauseMainMenuButton"}) {
        SCOPED_TRACE(name);
        const ScreenBox b = OnScreen(Object(name));
        EXPECT_NEAR((b.lo.x + b.hi.x) / 2, 960, 1);
        EXPECT_LT(b.hi.x - b.lo.x, column);
    }
    // While the panels' shades cover the whole screen.
    const ScreenBox shade = OnScreen(Object("PauseMenu"));
    EXPECT_LE(shade.lo.x, 0);
    EXPECT_GE(shade.hi.x, 1920);
}

// The shop's cards, too large for one screen of a phone, scroll in their window: a drag moves
// them as far as the finger went and clicks nothing, a press that wobbles less still clicks,
// and the wheel moves them by notches, never past either end.
TEST_F(GameUi, ShopScrollsByDragAndWheelAndADragIsNoClick) {
    ScreenSize size({375, 668, true});
    Object("Shop").SetActive(true);
    ScrollRect& scroll = *Object("ShopView").GetComponent<ScrollRect>();
    ASSERT_GT(scroll.range(), 0);
    GameManager::Coin =
        BigInteger::Parse(std::string(60, '9')).value();  // every card can be bought
    Get<UIManager>().UISets();
    int clicks = 0;
    for (int k = 0; k < kAnimalKindCount; ++k)
        Object(std::string(InfoOf(static_cast<AnimalKind>(k)).name) + "Button")
            .GetComponent<Button>()
            ->onClick = [&clicks] { ++clicks; };
    const Vector2 at = Canvas::ReferenceToScreen(CentreOf("BuffaloButton"));
    auto stroke = [&](Vector2 by) {
        Input::QueuePress(at);
        Frames(1);
        Input::QueueMoveTo(at + by);
        Frames(1);
        Input::QueueRelease(at + by);
        Frames(1);
    };
    stroke({3, 4});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroll.offset(), 0);
    stroke({0, -100});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(scroll.offset(), 100 / Canvas::Scale(), 1);
    stroke({0, 60});  // back down, from wherever the drag left the list
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(scroll.offset(), 40 / Canvas::Scale(), 1);
    const float before = scroll.offset();
    Input::QueueMoveTo(at);
    Input::QueueScroll(1);
    Frames(1);
    EXPECT_NEAR(scroll.offset(), before + scroll.wheelStep, 1);
    Input::QueueScroll(100);
    Frames(1);
    EXPECT_EQ(scroll.offset(), scroll.range());
    Input::QueueScroll(-100);
    Frames(1);
    EXPECT_EQ(scroll.offset(), 0);
}

// A card below the window is neither drawn nor hit there; walking the keyboard focus down the
// cards scrolls each focused one wholly into the window, down to the last row.
TEST_F(GameUi, ShopCardsOutsideTheWindowAreHiddenAndTheFocusScrollsToThem) {
    ScreenSize size({375, 668, true});
    Object("Shop").SetActive(true);
    const std::string last(InfoOf(static_cast<AnimalKind>(kAnimalKindCount - 1)).name);
    const Vector2 lastAt = CentreOf(last + "Button");
    EXPECT_FALSE(Within(EventSystem::TopDrawnAt(lastAt), last + "Card")) << TopName(lastAt);
    EXPECT_FALSE(
        Within(EventSystem::RaycastScreen(Canvas::ReferenceToScreen(lastAt)), last + "Card"));
    const ScreenBox view = OnScreen(Object("ShopView"));
    GameManager::Coin =
        BigInteger::Parse(std::string(60, '9')).value();  // every card can be focused
    Get<UIManager>().UISets();
    auto inLastRow = [](const Button* b) {
        for (int k = kAnimalKindCount / 3 * 3; b && k < kAnimalKindCount; ++k)
            if (b->gameObject().name ==
                std::string(InfoOf(static_cast<AnimalKind>(k)).name) + "Button")
                return true;
        return false;
    };
    EventSystem::SetFocus(Object("BuffaloButton").GetComponent<Button>());
    for (int step = 0; step < 12 && !inLastRow(EventSystem::focused()); ++step) {
        EventSystem::MoveFocus({0, 1});
        ASSERT_TRUE(EventSystem::focused());
        GameObject& b = EventSystem::focused()->gameObject();
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(ScrollRect::Around(b)) << "the focus left the cards before their last row";
        const ScreenBox box = OnScreen(b);
        EXPECT_GE(box.lo.y, view.lo.y - 0.5f);
        EXPECT_LE(box.hi.y, view.hi.y + 0.5f);
        EXPECT_TRUE(Within(EventSystem::RaycastScreen(Canvas::ReferenceToScreen(CentreOf(b.name))),
                           b.name));
    }
    EXPECT_TRUE(inLastRow(EventSystem::focused()));
}

}  // namespace
}  // namespace vt
