#include "platform/ui/Ui.h"

#include <zlib.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace vt {

void Sprite::Pack() {
    if (rgba.empty()) return;
    z_stream z{};
    // The fastest level: runs of one colour are what these pictures are made of.
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return;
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
    packed = std::move(out);
    ReleasePixels();
}

const std::vector<unsigned char>& Sprite::Pixels() {
    if (!rgba.empty() || width <= 0 || height <= 0) return rgba;
    if (packed.empty()) {
        if (paint) paint(*this);
        return rgba;
    }
    std::vector<unsigned char> out(size_t(width) * height * 4);
    uLongf length = uLongf(out.size());
    if (uncompress(out.data(), &length, packed.data(), uLong(packed.size())) == Z_OK &&
        length == out.size())
        rgba = std::move(out);
    return rgba;
}

void Sprite::ReleasePixels() {
    if (!packed.empty() || paint) std::vector<unsigned char>().swap(rgba);
}

namespace {

Ref<Button> gPressed;
Ref<Button> gFocused;

Vector2 CanvasOffset() {
    float s = Canvas::Scale();
    return {(Screen::width - Canvas::kReferenceWidth * s) * 0.5f,
            (Screen::height - Canvas::kReferenceHeight * s) * 0.5f};
}

// Depth-first over active UI under every canvas, in drawing order; the last hit is on top.
void Collect(GameObject& go, Vector2 p, GameObject*& top) {
    if (!go.activeInHierarchy()) return;
    auto* rect = go.GetComponent<UIRect>();
    auto* image = go.GetComponent<Image>();
    if (rect && image && image->raycastTarget && image->enabled && rect->ContainsReference(p))
        top = &go;
    for (Transform* c : go.transform().children()) Collect(c->gameObject(), p, top);
}

// The same walk as drawing: what is visited later is drawn over what came before.
void CollectDrawn(GameObject& go, Vector2 p, GameObject*& top) {
    if (!go.activeSelf() || go.destroyed()) return;
    if (auto* rect = go.GetComponent<UIRect>();
        rect && rect->enabled && rect->ContainsReference(p)) {
        auto* image = go.GetComponent<Image>();
        auto* text = go.GetComponent<Text>();
        if ((image && image->enabled && image->color.a > 0.002f) ||
            (text && text->enabled && !text->text.empty() && text->color.a > 0.002f))
            top = &go;
    }
    for (Transform* c : go.transform().children()) CollectDrawn(c->gameObject(), p, top);
}

Button* ButtonOf(GameObject* go) {
    for (; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (auto* b = go->GetComponent<Button>()) return b;
    return nullptr;
}

}  // namespace

float Canvas::Scale() {
    return std::min(Screen::width / kReferenceWidth, Screen::height / kReferenceHeight);
}
Vector2 Canvas::ReferenceToScreen(Vector2 r) { return CanvasOffset() + r * Scale(); }
Vector2 Canvas::ScreenToReference(Vector2 s) { return (s - CanvasOffset()) / Scale(); }
Vector2 Canvas::VisibleSize() {
    return Vector2(float(Screen::width), float(Screen::height)) / Scale();
}
Vector2 Canvas::ExtraRoom() {
    return glm::max(VisibleSize() - Vector2(kReferenceWidth, kReferenceHeight), Vector2(0));
}

Vector2 UIRect::ReferenceCentre() const {
    const Vector2 room = Canvas::ExtraRoom();
    Vector2 c = position + anchor * room;
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        GameObject& g = p->gameObject();
        if (g.GetComponent<Canvas>()) break;
        if (auto* r = g.GetComponent<UIRect>()) c += r->position + r->anchor * room;
    }
    return c + Vector2(Canvas::kReferenceWidth, Canvas::kReferenceHeight) * 0.5f;
}

Vector2 UIRect::ReferenceSize() const { return size + stretch * Canvas::ExtraRoom(); }

bool UIRect::ContainsReference(Vector2 p) const {
    Vector2 c = ReferenceCentre();
    Vector2 half = ReferenceSize() * 0.5f * Vector2(transform().lossyScale());
    return std::abs(p.x - c.x) <= std::abs(half.x) && std::abs(p.y - c.y) <= std::abs(half.y);
}

GameObject* EventSystem::RaycastScreen(Vector2 screen) {
    if (!World::HasCurrent()) return nullptr;
    Vector2 p = Canvas::ScreenToReference(screen);
    GameObject* top = nullptr;
    for (GameObject* go : World::Current().Objects())
        if (!go->transform().parent() && go->GetComponent<Canvas>()) Collect(*go, p, top);
    return top;
}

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
    if (Input::GetMouseButtonDown(0)) gPressed = ButtonOf(RaycastScreen(Input::mousePosition()));
    if (Input::GetMouseButtonUp(0)) {
        Button* over = ButtonOf(RaycastScreen(Input::mousePosition()));
        Ref<Button> pressed = gPressed;
        gPressed.reset();
        if (pressed && pressed.get() == over && over->interactable && over->isActiveAndEnabled() &&
            over->onClick)
            over->onClick();
    }
}

void EventSystem::Reset() {
    gPressed.reset();
    gFocused.reset();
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
    return ButtonOf(RaycastScreen(ScreenCentre(b))) == &b;
}

Button* EventSystem::focused() {
    Button* b = gFocused.get();
    return b && IsReachable(*b) ? b : nullptr;
}

void EventSystem::SetFocus(Button* button) { gFocused = button; }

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
            const float aside = std::abs(d.x * direction.y - d.y * direction.x);
            // Within about 60 degrees of the way asked; straight ahead first.
            if (along <= 1 || aside > 2 * along) continue;
            score = along + 2 * aside;
        } else {
            const Vector2 c = ScreenCentre(*b);
            score = c.y * 4 + c.x;
        }
        if (!best || score < bestScore) best = b, bestScore = score;
    }
    if (best) gFocused = best;
}

bool EventSystem::ActivateFocused() {
    Button* b = focused();
    if (!b) return false;
    if (b->onClick) b->onClick();
    return true;
}

Button* EventSystem::hovered() { return ButtonOf(RaycastScreen(Input::mousePosition())); }

Button* EventSystem::held() {
    Button* b = gPressed.get();
    return b && Input::GetMouseButton(0) && hovered() == b ? b : nullptr;
}

void UseStandardInput(World& world) {
    world.onSampleInput = [] {
        Input::BeginFrame();
        EventSystem::Process();
    };
}

}  // namespace vt
