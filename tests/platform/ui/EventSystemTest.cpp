/*
 * Drives the UI from queued input to button callbacks and focus. A fixture builds a canvas on a
 * half-size screen, tests queue pointer or touch events, and a world step makes them take effect.
 * Hit tests are then asked of the static EventSystem, which shares its state, like Input and
 * Screen, with whatever ran before. That is why the fixture resets or sets all three before it
 * creates the canvas. Focus is moved and activated by direct calls, without queued input.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

using namespace vt;

namespace {

// Input and EventSystem are reset on the way in, and the screen size is put back on the way out,
// so a later test does not inherit the half-size screen.
struct UiFixture {
    World world;
    GameObject* canvas;
    UiFixture() {
        Input::Reset();
        EventSystem::Reset();
        Screen::width = 540;  // half the reference frame: every reference pixel is 0.5 px
        Screen::height = 960;
        UseStandardInput(world);
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    ~UiFixture() {
        Screen::width = 1080;
        Screen::height = 1920;
    }
    // Centre and size are in reference pixels, the centre measured from the middle of the parent
    // with y growing downwards. On this screen a point {x, y} under the canvas lands at (270 + x /
    // 2, 480 + y / 2). Without a parent the element goes directly under the canvas.
    GameObject& Element(const char* name, Vector2 centre, Vector2 size, bool raycast,
                        GameObject* parent = nullptr) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetParent(&(parent ? *parent : *canvas).transform());
        auto& r = g.AddComponent<UIRect>();
        r.position = centre;
        r.size = size;
        g.AddComponent<Image>().raycastTarget = raycast;
        return g;
    }
    // Press and release are queued in separate steps, so the button sees the pointer go down in
    // one frame and up in the next.
    void Click(Vector2 screen) {
        Input::QueuePress(screen);
        world.Step(1.0f / 60);
        Input::QueueRelease(screen);
        world.Step(1.0f / 60);
    }
};

}  // namespace

TEST(EventSystem, OnlyActiveRaycastTargetsCatchThePointer) {
    UiFixture f;
    GameObject& panel = f.Element("Panel", {0, 0}, {1080, 1920}, false);
    GameObject& button = f.Element("Button", {0, 600}, {400, 200}, true, &panel);
    // The button's centre is at reference (540, 1560): screen (270, 780).
    Input::QueueMoveTo({270, 780});
    f.world.Step(1.0f / 60);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    // No step runs between the switch and the question, so the answer must follow the current
    // active state rather than a result kept from the last frame.
    button.SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject()) << "an inactive element lets it through";
    button.SetActive(true);
    panel.SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject()) << "so does one under an inactive panel";
    panel.SetActive(true);
    // Screen (270, 100) is reference (540, 200), inside the panel but far above the button, whose
    // top edge is at 1460.
    Input::QueueMoveTo({270, 100});
    f.world.Step(1.0f / 60);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject()) << "the panel is no raycast target";
}

TEST(EventSystem, TouchesAreTestedByFingerId) {
    UiFixture f;
    f.Element("Button", {0, 0}, {200, 200}, true);
    // The button covers screen x 220 to 320 and y 430 to 530, so finger 3 is on it and finger 4 is
    // not. Finger 9 never touched down and must count as over nothing.
    Input::QueueTouch(3, TouchPhase::Began, {270, 480});
    Input::QueueTouch(4, TouchPhase::Began, {10, 10});
    f.world.Step(1.0f / 60);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(3));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(4));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(9));
}

TEST(Button, ClicksOnReleaseOverThePressedInteractableButton) {
    UiFixture f;
    GameObject& go = f.Element("StartButton", {0, 0}, {200, 200}, true);
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    f.Click({270, 480});
    EXPECT_EQ(clicks, 1);
    // Pressed on the button, released elsewhere: no click.
    Input::QueuePress({270, 480});
    f.world.Step(1.0f / 60);
    Input::QueueRelease({10, 10});
    f.world.Step(1.0f / 60);
    EXPECT_EQ(clicks, 1);
    button.interactable = false;
    f.Click({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, FocusMovesOverTheReachableButtonsAndClicksThem) {
    UiFixture f;
    std::string clicked;
    // Captures clicked by reference and the name pointer by value; the names are string literals,
    // so the pointer stays good after the lambda returns.
    auto button = [&](const char* name, Vector2 at) -> Button& {
        GameObject& g = f.Element(name, at, {200, 100}, true);
        auto& b = g.AddComponent<Button>();
        b.onClick = [&clicked, name] { clicked = name; };
        return b;
    };
    // A cross: top, left, middle, right, bottom; and one far down the right.
    Button& top = button("Top", {0, -400});
    Button& left = button("Left", {-350, 0});
    Button& middle = button("Middle", {0, 0});
    Button& right = button("Right", {350, 0});
    Button& bottom = button("Bottom", {0, 400});
    Button& far = button("Far", {400, 700});

    EventSystem::MoveFocus({1, 0});
    EXPECT_EQ(EventSystem::focused(), &top) << "no focus: the one nearest the top left";
    // Each step starts from the focus the previous one left. The second move right stays on Right:
    // Far is only 50 to its right but 700 below, so it does not count as lying that way.
    struct Step {
        Vector2 direction;
        Button* to;
    } steps[] = {{{0, 1}, &middle}, {{1, 0}, &right},  {{1, 0}, &right},   {{-1, 0}, &middle},
                 {{-1, 0}, &left},  {{0, 1}, &bottom}, {{0, -1}, &middle}, {{0, -1}, &top}};
    for (const Step& s : steps) {
        EventSystem::MoveFocus(s.direction);
        EXPECT_EQ(EventSystem::focused(), s.to) << s.to->gameObject().name;
    }
    EXPECT_TRUE(EventSystem::ActivateFocused());
    EXPECT_EQ(clicked, "Top");

    // A panel over the buttons takes them out of reach, all but its own.
    GameObject& cover = f.Element("Cover", {0, 0}, {1080, 1920}, true);
    Button& own = button("Own", {0, 0});
    own.transform().SetParent(&cover.transform(), false);
    // Top still exists and is active, but being covered is enough to lose the focus, so there is
    // nothing left to activate.
    EXPECT_EQ(EventSystem::focused(), nullptr);
    EXPECT_FALSE(EventSystem::ActivateFocused());
    EXPECT_FALSE(EventSystem::IsReachable(far));
    EventSystem::MoveFocus({0, 1});
    EXPECT_EQ(EventSystem::focused(), &own);
    // Being uncovered is not enough: a button that cannot be pressed is out of reach for the focus
    // too.
    own.interactable = false;
    EXPECT_FALSE(EventSystem::IsReachable(own));
}
