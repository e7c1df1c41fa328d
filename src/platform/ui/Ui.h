#pragma once
// UI elements are game objects under a canvas laid out in a 1080 x 1920 reference frame,
// scaled to the screen. Positions are element centres in reference pixels, relative to the
// parent element's centre (or the canvas centre), with y growing downwards.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace vt {

struct Sprite {
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4, rows top to bottom
    // The same pixels deflated. A packed picture keeps only these between uses: UI pictures
    // are mostly flat runs and shrink to a small fraction.
    std::vector<unsigned char> packed;
    // Pictures that are seldom shown are painted on first use instead of at start: this
    // fills `rgba` (width and height are set beforehand), again whenever it was let go.
    std::function<void(Sprite&)> paint;

    // Deflates the pixels and lets the full ones go.
    void Pack();
    // The pixels, inflated or painted again if they were let go (empty if the packed ones are
    // damaged).
    const std::vector<unsigned char>& Pixels();
    // Lets the full pixels go if a packed copy or the painter can give them back (they are on
    // the GPU, say).
    void ReleasePixels();
};

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;
    // A landscape screen on which the reference frame would be drawn smaller than this folds
    // it: its top half goes to the left and its bottom half to the right, a 2000 x 980 frame
    // (see UIRect::Fold). 0 never folds.
    static inline float foldBelowScale = 0;
    static bool Folded();
    // The frame that fits the screen: the reference frame, or the folded one.
    static Vector2 FrameSize();
    // Reference pixels to screen pixels: the whole frame fits the screen.
    static float Scale();
    static Vector2 ReferenceToScreen(Vector2 reference);
    static Vector2 ScreenToReference(Vector2 screen);
    // The whole screen in reference pixels: the reference frame, plus the room on its sides
    // (a landscape screen) or above and below it (a tall one).
    static Vector2 VisibleSize();
    // That room beyond the reference frame, in reference pixels (never negative).
    static Vector2 ExtraRoom();
};

class UIRect : public Component {
public:
    // Where this element's children go on a folded screen: they keep their places (None),
    // come closer to the middle in proportion (Squeeze: the canvas's own children), or go to
    // the column of their half (Columns: the top half to the left, the bottom half to the
    // right). Either way an edge-anchored child keeps its distance from that edge, and a
    // full-screen one (stretch 1, 1) its margins inside its parent.
    enum class Fold { None, Squeeze, Columns };
    Fold fold = Fold::None;
    Vector2 position{0, 0};  // centre, relative to the parent's centre
    Vector2 size{100, 100};
    // Where the screen's extra room moves the element: each axis from -0.5 (with the left or
    // top edge) through 0 (stays centred) to 0.5 (with the right or bottom edge). A HUD
    // button given its corner keeps to that corner at any aspect.
    Vector2 anchor{0, 0};
    // How much of the extra room the element grows by, per axis (1: a panel that covers
    // the whole screen).
    Vector2 stretch{0, 0};
    // Centre and size in reference pixels, from the canvas's top-left corner.
    Vector2 ReferenceCentre() const;
    Vector2 ReferenceSize() const;
    bool ContainsReference(Vector2 p) const;
};

// Shows a window onto a taller `content` child, kept to this element's rectangle: what lies
// outside it is neither drawn nor hit. A press dragged up or down, the mouse wheel over it
// and the keyboard focus move the content.
class ScrollRect : public Component {
public:
    Ref<GameObject> content;  // a child; its UIRect's height is what scrolls
    float wheelStep = 160;    // reference pixels a wheel notch moves
    float offset() const { return offset_; }
    // How far the content can move: its height beyond the window's (never negative).
    float range() const;
    // Clamped to [0, range()]; 0 shows the content's top.
    void ScrollTo(float offset);
    // Moves the content the least that shows all of `go`, one of its descendants.
    void BringIntoView(const GameObject& go);
    // The scroll view whose content holds `go`, or null.
    static ScrollRect* Around(const GameObject& go);

private:
    float offset_ = 0;
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    float fontSize = 60;  // reference pixels
    Vector4 color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    bool bold = true;
    // Best fit: the font shrinks (never grows) until the text fits its rectangle, down to
    // the smallest size; fontSize is then the largest size.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 1;
};

class Image : public Component {
public:
    Sprite* sprite = nullptr;
    Vector4 color{1, 1, 1, 1};
    bool raycastTarget = true;
};

class Button : public Component {
public:
    bool interactable = true;
    std::function<void()> onClick;
};

class EventSystem {
public:
    // Is the primary pointer (or the touch with this finger id) over an element that is
    // active in the hierarchy and has an Image with raycastTarget?
    static bool IsPointerOverGameObject();
    static bool IsPointerOverGameObject(int fingerId);
    // The topmost such element under a screen point, or null.
    static GameObject* RaycastScreen(Vector2 screen);
    // The element drawn last (on top) at a reference point: active in the hierarchy, with a
    // visible image or a non-empty text, raycast target or not; null if none.
    static GameObject* TopDrawnAt(Vector2 reference);
    // Step 1 of the frame: presses and releases over buttons (click on release over the
    // button that was pressed, when it is interactable).
    static void Process();
    static void Reset();

    // Keyboard and pad focus: one button of the open panel at a time. A button is reachable
    // when it is active and on top at its own centre (a panel over it takes it away).
    static bool IsReachable(const Button& button);
    static Button* focused();  // null when none, or when it is no longer reachable
    static void SetFocus(Button* button);
    // To the nearest reachable button in `direction` (screen axes, y down); with no focus,
    // to the reachable button nearest the top left. Stays put when nothing lies that way.
    static void MoveFocus(Vector2 direction);
    // Clicks the focused button as a press and release on it would; false if none.
    static bool ActivateFocused();
    // The button under the pointer, and the one pressed and still held under it (their looks).
    static Button* hovered();
    static Button* held();
};

class World;
// Step 1 of every frame of `world`: apply the queued input, then handle button clicks.
void UseStandardInput(World& world);

}  // namespace vt
