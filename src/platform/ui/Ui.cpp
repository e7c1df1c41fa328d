/*
 * Stores sprite pixels compactly, lays UI elements out for the current screen and turns pointer
 * and focus input into scrolling and clicks. Layout is worked out on demand: Canvas fits a
 * reference frame to the screen, and UIRect sums positions up its parents, through the fold
 * helpers when the screen is folded. Hit tests walk the canvases depth first in reference units,
 * and the last match wins. EventSystem::Process builds on those tests and keeps the press and drag
 * in file-level state between calls, so it has to run after the input of the frame is sampled.
 */
#include "platform/ui/Ui.h"

#include <zlib.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace vt {

// Compresses rgba into packed and then frees the full pixels. On any zlib failure rgba stays as it
// was, so the picture is not lost.
void Sprite::Pack() {
    if (rgba.empty()) return;
    z_stream z{};
    // The fastest level: runs of one colour are what these pictures are made of.
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return;
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can end the
    // stream. Any other result counts as failure.
    std::vector<unsigned char> out(deflateBound(&z, uLong(rgba.size())));
    z.next_in = rgba.data();
    z.avail_in = uInt(rgba.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    if (!done) return;  // keep the full pixels
    out.shrink_to_fit();
    // Must be set before ReleasePixels, which frees nothing unless packed or paint can bring the
    // pixels back.
    packed = std::move(out);
    ReleasePixels();
}

// Hands out rgba, refilling it first if it was released: from packed when there is one, else by
// calling paint. The reference is to the member itself, so a later Pack or ReleasePixels can empty
// what the caller holds. The result is empty when no source works.
const std::vector<unsigned char>& Sprite::Pixels() {
    if (!rgba.empty() || width <= 0 || height <= 0) return rgba;
    if (packed.empty()) {
        if (paint) paint(*this);
        return rgba;
    }
    // The size_t cast comes first so that the whole product is computed in size_t and not in int.
    std::vector<unsigned char> out(size_t(width) * height * 4);
    uLongf length = uLongf(out.size());
    // Data that unpacks to another length than width and height ask for is refused, and rgba stays
    // empty.
    if (uncompress(out.data(), &length, packed.data(), uLong(packed.size())) == Z_OK &&
        length == out.size())
        rgba = std::move(out);
    return rgba;
}

void Sprite::ReleasePixels() {
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
    if (!packed.empty() || paint) std::vector<unsigned char>().swap(rgba);
}

namespace {

Ref<Button> gPressed;
// May point to a button that is covered or inactive for now; focused() filters that on reading.
Ref<Button> gFocused;
// A press in a scroll view: where it began, and whether it has moved far enough to be a drag
// (which is then no click).
Ref<ScrollRect> gDrag;
Vector2 gDragFrom{0, 0};
// The view's offset at the press. Drags are measured from here and not from frame to frame, so
// clamping at the ends adds up no error.
float gDragOffset = 0;
bool gDragging = false;
constexpr float kDragSlop = 10;  // screen pixels

constexpr Vector2 kFoldedFrame{2000, 980};
[[maybe_unused]] const bool kReset = AddProcessReset(&EventSystem::Reset);

// Screen pixels left of and above the frame once it is scaled and centred. Folded on a 2200 by 980
// screen, the scale is 1 and the offset (100, 0).
Vector2 CanvasOffset() {
    return (Vector2(float(Screen::width), float(Screen::height)) -
            Canvas::FrameSize() * Canvas::Scale()) *
           0.5f;
}

bool FullScreen(const UIRect& r) { return r.stretch.x >= 1 && r.stretch.y >= 1; }

// The nearest element above `r` under its canvas, or null.
const UIRect* ParentRect(const UIRect& r) {
    // Stops below the nearest canvas, so null means that positions count from the canvas's centre.
    // Ancestors without a UIRect are skipped and add nothing to the layout.
    for (const Transform* up = r.transform().parent();
         up && !up->gameObject().GetComponent<Canvas>(); up = up->parent())
        if (const auto* parent = up->gameObject().GetComponent<UIRect>()) return parent;
    return nullptr;
}

constexpr Vector2 kReference{Canvas::kReferenceWidth, Canvas::kReferenceHeight};

// The size of `r` (the canvas for null) before the screen's extra room, as laid out and
// folded: a full-screen element keeps its margins inside its parent.
Vector2 LaidOutSize(const UIRect* r) { return r ? r->size : kReference; }
Vector2 FoldedSize(const UIRect* r) {
    if (!r) return kFoldedFrame;
    if (!FullScreen(*r)) return r->size;
    const UIRect* parent = ParentRect(*r);
    // Under the canvas, an element laid out 100 narrower than the reference frame becomes 2000 -
    // 100 = 1900 wide.
    return FoldedSize(parent) - (LaidOutSize(parent) - r->size);
}

// An element's place relative to its parent's centre on a folded screen.
Vector2 FoldedPosition(const UIRect& r, const UIRect* parent) {
    Vector2 p = r.position;
    const UIRect::Fold how = parent ? parent->fold : UIRect::Fold::Squeeze;  // the canvas's
    if (FullScreen(r) || how == UIRect::Fold::None) return p;
    const Vector2 laid = LaidOutSize(parent) * 0.5f, folded = FoldedSize(parent) * 0.5f;
    // An element kept to an edge keeps its distance from it.
    const Vector2 edge = folded - laid;
    if (how == UIRect::Fold::Squeeze) {
        // A horizontal anchor of 0.5 moves by the whole change of the half width, and 0 does not
        // move. Vertically, anchored elements move by the whole change, while the others shrink in
        // proportion: if the half height goes from 980 to 490, a y of 200 becomes 100.
        p.x += r.anchor.x * 2 * edge.x;
        p.y = r.anchor.y != 0 ? p.y + (r.anchor.y > 0 ? edge.y : -edge.y) : p.y * folded.y / laid.y;
        return p;
    }
    // Columns: the others go to the middle of their half's column.
    const bool top = r.anchor.y < 0 || (r.anchor.y == 0 && p.y < 0);
    // The upper half goes to the left column and the lower half to the right one. With half
    // heights of 800 laid out and a folded half width of 1000, an unanchored element at (0, -500)
    // lands at (-500, -100).
    if (r.anchor.x != 0)
        p.x += r.anchor.x > 0 ? edge.x : -edge.x;
    else if (r.anchor.y == 0)
        p.x += top ? -folded.x * 0.5f : folded.x * 0.5f;
    if (r.anchor.y != 0)
        p.y += r.anchor.y > 0 ? edge.y : -edge.y;
    else
        p.y += top ? laid.y * 0.5f : -laid.y * 0.5f;
    return p;
}

// A scroll view hides its content outside its own rectangle.
bool ClipsAway(const GameObject& go, const UIRect* rect, Vector2 p) {
    const auto* scroll = go.GetComponent<ScrollRect>();
    // Callers ask this after testing the object itself, so it decides only whether its children
    // are visited.
    return scroll && scroll->enabled && rect && !rect->ContainsReference(p);
}

// Depth-first over active UI under every canvas, in drawing order; the last hit is on top.
void Collect(GameObject& go, Vector2 p, GameObject*& top) {
    if (!go.activeInHierarchy()) return;
    auto* rect = go.GetComponent<UIRect>();
    auto* image = go.GetComponent<Image>();
    // Children are visited even when the point is outside this rectangle, since only scroll views
    // clip.
    if (rect && image && image->raycastTarget && image->enabled && rect->ContainsReference(p))
        top = &go;
    if (ClipsAway(go, rect, p)) return;
    for (Transform* c : go.transform().children()) Collect(c->gameObject(), p, top);
}

// The same walk as drawing: what is visited later is drawn over what came before.
void CollectDrawn(GameObject& go, Vector2 p, GameObject*& top) {
    // activeSelf is enough here, because the walk enters children only through active parents.
    if (!go.activeSelf() || go.destroyed()) return;
    if (auto* rect = go.GetComponent<UIRect>();
        rect && rect->enabled && rect->ContainsReference(p)) {
        auto* image = go.GetComponent<Image>();
        auto* text = go.GetComponent<Text>();
        // Unlike Collect, this counts texts and ignores raycastTarget: it asks what is seen, not
        // what takes the pointer.
        if ((image && image->enabled && image->color.a > 0.002f) ||
            (text && text->enabled && !text->text.empty() && text->color.a > 0.002f))
            top = &go;
    }
    if (ClipsAway(go, go.GetComponent<UIRect>(), p)) return;
    for (Transform* c : go.transform().children()) CollectDrawn(c->gameObject(), p, top);
}

ScrollRect* ScrollOf(GameObject* go) {
    if (!go) return nullptr;
    // The object itself is checked first, because Around starts at its parent.
    if (auto* s = go->GetComponent<ScrollRect>(); s && s->enabled) return s;
    return ScrollRect::Around(*go);
}

// Climbs from the hit object, so that an image inside a button counts as that button. The nearest
// Button wins even if it is not interactable.
Button* ButtonOf(GameObject* go) {
    for (; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (auto* b = go->GetComponent<Button>()) return b;
    return nullptr;
}

}  // namespace

bool Canvas::Folded() {
    return Screen::width > Screen::height && Screen::height / kReferenceHeight < foldBelowScale;
}
Vector2 Canvas::FrameSize() {
    return Folded() ? kFoldedFrame : Vector2(kReferenceWidth, kReferenceHeight);
}
float Canvas::Scale() {
    const Vector2 frame = FrameSize();
    // The smaller ratio makes the whole frame fit; the other axis keeps spare room, which
    // ExtraRoom reports.
    return std::min(Screen::width / frame.x, Screen::height / frame.y);
}
Vector2 Canvas::ReferenceToScreen(Vector2 r) { return CanvasOffset() + r * Scale(); }
Vector2 Canvas::ScreenToReference(Vector2 s) { return (s - CanvasOffset()) / Scale(); }
Vector2 Canvas::VisibleSize() {
    return Vector2(float(Screen::width), float(Screen::height)) / Scale();
}
// The axis that sets the scale has no room to spare, and the max keeps rounding from making it
// slightly negative.
Vector2 Canvas::ExtraRoom() { return glm::max(VisibleSize() - FrameSize(), Vector2(0)); }

float ScrollRect::range() const {
    const auto* view = gameObject().GetComponent<UIRect>();
    const auto* inner = content ? content->GetComponent<UIRect>() : nullptr;
    if (!view || !inner) return 0;
    // Content shorter than its view cannot scroll, hence the floor of 0.
    return std::max(0.0f, inner->ReferenceSize().y - view->ReferenceSize().y);
}

void ScrollRect::ScrollTo(float offset) {
    offset_ = std::clamp(offset, 0.0f, range());
    const auto* view = gameObject().GetComponent<UIRect>();
    auto* inner = content ? content->GetComponent<UIRect>() : nullptr;
    if (!view || !inner) return;
    // The content's top at the window's top, moved up by the offset.
    inner->position.y = (inner->ReferenceSize().y - view->ReferenceSize().y) * 0.5f - offset_;
}

void ScrollRect::BringIntoView(const GameObject& go) {
    const auto* view = gameObject().GetComponent<UIRect>();
    const auto* rect = go.GetComponent<UIRect>();
    if (!view || !rect) return;
    const float half = rect->ReferenceSize().y * 0.5f * std::abs(go.transform().lossyScale().y);
    const float top = rect->ReferenceCentre().y - half, bottom = top + 2 * half;
    const float viewTop = view->ReferenceCentre().y - view->ReferenceSize().y * 0.5f;
    const float viewBottom = viewTop + view->ReferenceSize().y;
    // An element above the view, or taller than it, is aligned by its top. One below moves up just
    // enough: with a view from 0 to 400 and an element from 450 to 500, the offset grows by 100.
    // ScrollTo clamps either result.
    if (top < viewTop || bottom - top > viewBottom - viewTop)
        ScrollTo(offset_ - (viewTop - top));
    else if (bottom > viewBottom)
        ScrollTo(offset_ + (bottom - viewBottom));
}

ScrollRect* ScrollRect::Around(const GameObject& go) {
    for (Transform* t = go.transform().parent(); t; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<ScrollRect>(); s && s->enabled) return s;
    return nullptr;
}

Vector2 UIRect::ReferenceCentre() const {
    const Vector2 room = Canvas::ExtraRoom();
    const bool folded = Canvas::Folded();
    Vector2 c{0, 0};
    for (const UIRect* r = this; r;) {
        const UIRect* parent = ParentRect(*r);
        // An anchor of 0.5 with 200 units of extra room moves the element by 100, which is as far
        // as the visible edge moved from the frame's.
        c += (folded ? FoldedPosition(*r, parent) : r->position) + r->anchor * room;
        r = parent;
    }
    // Positions count from the centre, reference coordinates from the frame's top-left corner.
    return c + Canvas::FrameSize() * 0.5f;
}

Vector2 UIRect::ReferenceSize() const {
    return (Canvas::Folded() ? FoldedSize(this) : size) + stretch * Canvas::ExtraRoom();
}

bool UIRect::ContainsReference(Vector2 p) const {
    Vector2 c = ReferenceCentre();
    Vector2 half = ReferenceSize() * 0.5f * Vector2(transform().lossyScale());
    // The absolute half size keeps mirrored elements, with a negative scale, hittable. Points on
    // the edge count as inside.
    return std::abs(p.x - c.x) <= std::abs(half.x) && std::abs(p.y - c.y) <= std::abs(half.y);
}

GameObject* EventSystem::RaycastScreen(Vector2 screen) {
    if (!World::HasCurrent()) return nullptr;
    Vector2 p = Canvas::ScreenToReference(screen);
    GameObject* top = nullptr;
    // Canvases are walked in object order, so a hit in a later one replaces a hit in an earlier
    // one.
    for (GameObject* go : World::Current().Objects())
        if (!go->transform().parent() && go->GetComponent<Canvas>()) Collect(*go, p, top);
    return top;
}

// Takes reference units, whereas RaycastScreen takes screen pixels.
GameObject* EventSystem::TopDrawnAt(Vector2 reference) {
    if (!World::HasCurrent()) return nullptr;
    GameObject* top = nullptr;
    for (GameObject* go : World::Current().Objects())
        if (!go->transform().parent() && go->GetComponent<Canvas>())
            CollectDrawn(*go, reference, top);
    return top;
}

bool EventSystem::IsPointerOverGameObject() {
    return RaycastScreen(Input::mousePosition()) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return RaycastScreen(t.position) != nullptr;
    return false;
}

void EventSystem::Process() {
    const Vector2 pointer = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        GameObject* hit = RaycastScreen(pointer);
        gPressed = ButtonOf(hit);
        gDrag = ScrollOf(hit);
        gDragFrom = pointer;
        gDragOffset = gDrag ? gDrag->offset() : 0;
        gDragging = false;
    }
    // The frame of the release is included, so that its last movement can still turn the press
    // into a drag before the click is decided below.
    if (gDrag && (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0))) {
        const float dy = pointer.y - gDragFrom.y;
        if (!gDragging && std::abs(dy) > kDragSlop) {
            gDragging = true;
            gPressed.reset();  // a drag is no click
        }
        // Dragging up raises the offset, and the scale turns pixels into reference units. From
        // offset 200, 50 pixels up at scale 0.5 gives 300.
        if (gDragging) gDrag->ScrollTo(gDragOffset - dy / Canvas::Scale());
    }
    if (const float notches = Input::mouseScrollDelta(); notches != 0)
        if (ScrollRect* s = ScrollOf(RaycastScreen(pointer)))
            s->ScrollTo(s->offset() + notches * s->wheelStep);
    if (Input::GetMouseButtonUp(0)) {
        gDrag.reset();
        Button* over = ButtonOf(RaycastScreen(Input::mousePosition()));
        Ref<Button> pressed = gPressed;
        // Cleared before the handler runs, so that no press is left over whatever onClick does.
        gPressed.reset();
        // A click needs press and release on the same button, which must still be active and
        // interactable at the release.
        if (pressed && pressed.get() == over && over->interactable && over->isActiveAndEnabled() &&
            over->onClick)
            over->onClick();
    }
}

// The drag's start point and offset need no reset, since they are read only while gDrag is set and
// each press writes them first.
void EventSystem::Reset() {
    gPressed.reset();
    gFocused.reset();
    gDrag.reset();
    gDragging = false;
}

namespace {

Vector2 ScreenCentre(const Button& b) {
    const auto* rect = b.gameObject().GetComponent<UIRect>();
    return Canvas::ReferenceToScreen(rect ? rect->ReferenceCentre() : Vector2(0, 0));
}

std::vector<Button*> ReachableButtons() {
    std::vector<Button*> out;
    if (!World::HasCurrent()) return out;
    for (GameObject* go : World::Current().Objects())
        if (auto* b = go->GetComponent<Button>(); b && EventSystem::IsReachable(*b))
            out.push_back(b);
    return out;
}

}  // namespace

bool EventSystem::IsReachable(const Button& b) {
    if (!b.isActiveAndEnabled() || !b.interactable || !b.gameObject().GetComponent<UIRect>())
        return false;
    // A button scrolled out of its view is reached by scrolling it back in.
    ScrollRect* scroll = ScrollRect::Around(b.gameObject());
    // The test really scrolls the view, so the old offset is kept and restored before returning.
    const float was = scroll ? scroll->offset() : 0;
    if (scroll) scroll->BringIntoView(b.gameObject());
    // A button counts as reachable only if a raycast at its centre finds it, so one covered there
    // is left out.
    const bool onTop = ButtonOf(RaycastScreen(ScreenCentre(b))) == &b;
    if (scroll) scroll->ScrollTo(was);
    return onTop;
}

Button* EventSystem::focused() {
    Button* b = gFocused.get();
    // An unreachable button is hidden from callers but not forgotten: focus comes back once it can
    // be reached again.
    return b && IsReachable(*b) ? b : nullptr;
}

// Null clears the focus. Reachability is not checked here but in focused().
void EventSystem::SetFocus(Button* button) {
    gFocused = button;
    if (ScrollRect* s = button ? ScrollRect::Around(button->gameObject()) : nullptr)
        s->BringIntoView(button->gameObject());
}

void EventSystem::MoveFocus(Vector2 direction) {
    const std::vector<Button*> buttons = ReachableButtons();
    Button* from = focused();
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : buttons) {
        if (b == from) continue;
        float score;
        if (from) {
            const Vector2 d = ScreenCentre(*b) - ScreenCentre(*from);
            const float along = glm::dot(d, direction);
            // The distance across the direction, as along is the distance in it, provided that
            // direction has length 1.
            const float aside = std::abs(d.x * direction.y - d.y * direction.x);
            // Within about 60 degrees of the way asked; straight ahead first.
            if (along <= 1 || aside > 2 * along) continue;
            // Moving right, a button at (100, 50) scores 100 + 2 * 50 = 200 and loses to one at
            // (180, 0), which scores 180.
            score = along + 2 * aside;
        } else {
            const Vector2 c = ScreenCentre(*b);
            // With nothing focused, the top of the screen comes first, then the left: (300, 100)
            // scores 700 and beats (0, 200) with 800.
            score = c.y * 4 + c.x;
        }
        // The strict comparison lets the earlier object win a tie.
        if (!best || score < bestScore) best = b, bestScore = score;
    }
    if (best) SetFocus(best);
}

bool EventSystem::ActivateFocused() {
    Button* b = focused();
    if (!b) return false;
    SetFocus(b);  // in view when it acts
    if (b->onClick) b->onClick();
    // True means that a button had the focus, even if it has no handler.
    return true;
}

Button* EventSystem::hovered() { return ButtonOf(RaycastScreen(Input::mousePosition())); }

Button* EventSystem::held() {
    Button* b = gPressed.get();
    // Null once a drag has cleared the press or the pointer has left the button, in step with what
    // a release would click.
    return b && Input::GetMouseButton(0) && hovered() == b ? b : nullptr;
}

void UseStandardInput(World& world) {
    world.onSampleInput = [] {
        // Has to come before Process, which reads the state sampled here.
        Input::BeginFrame();
        EventSystem::Process();
    };
}

}  // namespace vt
