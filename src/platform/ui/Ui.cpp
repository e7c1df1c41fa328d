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
    if (auto* rect = go.GetComponent<UIRect>(); rect && rect->enabled && rect->ContainsReference(p)) {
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

Vector2 UIRect::ReferenceCentre() const {
    Vector2 c = position;
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        GameObject& g = p->gameObject();
        if (g.GetComponent<Canvas>()) break;
        if (auto* r = g.GetComponent<UIRect>()) c += r->position;
    }
    return c + Vector2(Canvas::kReferenceWidth, Canvas::kReferenceHeight) * 0.5f;
}

bool UIRect::ContainsReference(Vector2 p) const {
    Vector2 c = ReferenceCentre();
    Vector2 half = size * 0.5f * Vector2(transform().lossyScale());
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
        if (!go->transform().parent() && go->GetComponent<Canvas>()) CollectDrawn(*go, reference, top);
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

void EventSystem::Reset() { gPressed.reset(); }

void UseStandardInput(World& world) {
    world.onSampleInput = [] {
        Input::BeginFrame();
        EventSystem::Process();
    };
}

}  // namespace vt
