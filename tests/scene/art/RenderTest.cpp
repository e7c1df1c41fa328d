// Drawing into an offscreen surface: what a player would see of the scene and the UI.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "PreviewScenes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Window.h"
#include "scene/art/AnimalArt.h"
#include "scene/art/AnimalLooks.h"
#include "scene/art/Materials.h"
#include "scene/art/PropArt.h"
#include "scene/art/Sprites.h"

using namespace vt;

namespace {

// Pixels as read back, four bytes each, row after row. At does no range check and drops alpha; in
// a picture 320 wide, (5, 2) is read from byte (640 + 5) * 4 = 2580.
struct Picture {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    Vector3 At(int x, int y) const {
        const unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
};

// One window is opened for the whole suite and shared by its tests, while each test brings its own
// World. If no surface can be opened the pointer stays null and SetUp skips the test before its
// body runs, so the bodies use window unchecked.
class Offscreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowOptions o;
        o.offscreen = true;
        o.width = 320;
        o.height = 480;
        window = Window::Open(o).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no offscreen GL surface on this machine";
    }
    Picture Draw(World& world) {
        window->Draw(world);
        Picture p;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_TRUE(window->ReadPixels(p.rgba, p.width, p.height));
        return p;
    }
    static Window* window;
};
Window* Offscreen::window = nullptr;

// Pixels that differ between two pictures of the same size.
int Changed(const Picture& a, const Picture& b, float threshold = 0.08f) {
    int n = 0;
    // The bounds come from a alone, so b must be at least as large. By default a pixel counts once
    // a single channel moves by 21 of 255 levels, or all three by 12, so a result of 0 still
    // allows small differences.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (glm::length(a.At(x, y) - b.At(x, y)) > threshold) ++n;
    return n;
}

bool Gold(Vector3 c) {
    return c.r > 0.8f && c.g > 0.5f && c.g < 0.95f && c.b < 0.45f && c.r - c.b > 0.45f;
}

int CountIf(const Picture& p, bool (*pred)(Vector3)) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += pred(p.At(x, y));
    return n;
}

// Bounding box and colour histogram of what an animal adds to an empty scene.
struct Footprint {
    // The limits start inside out so that the first differing pixel sets all four. With no such
    // pixel they stay that way, and maxY - minY is hugely negative.
    int area = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    std::map<int, float> histogram;
};

Footprint Compare(const Picture& empty, const Picture& with) {
    Footprint f;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const Vector3 c = with.At(x, y);
            if (glm::length(c - empty.At(x, y)) <= 0.08f) continue;
            ++f.area;
            f.minX = std::min(f.minX, x);
            f.maxX = std::max(f.maxX, x);
            f.minY = std::min(f.minY, y);
            f.maxY = std::max(f.maxY, y);
            // Four levels a channel make 64 bins; 3.99 instead of 4 keeps a full channel in level
            // 3. The colour (1, 0.5, 0) gives 3 * 16 + 1 * 4 + 0 = 52.
            const int bin = int(c.r * 3.99f) * 16 + int(c.g * 3.99f) * 4 + int(c.b * 3.99f);
            f.histogram[bin] += 1;
        }
    // Turns counts into shares of the area, so that a large animal and a small one can be compared
    // by colour.
    for (auto& [_, v] : f.histogram) v /= std::max(f.area, 1);
    return f;
}

float HistogramDistance(const Footprint& a, const Footprint& b) {
    std::set<int> bins;
    for (auto& [k, _] : a.histogram) bins.insert(k);
    for (auto& [k, _] : b.histogram) bins.insert(k);
    float d = 0;
    for (int k : bins) {
        auto ia = a.histogram.find(k), ib = b.histogram.find(k);
        d += std::abs((ia == a.histogram.end() ? 0 : ia->second) -
                      (ib == b.histogram.end() ? 0 : ib->second));
    }
    return d;
}

// An animal seen from the side, filling most of the picture.
void SideView(World& world, float height = 3) {
    preview::AddCamera(world, {-12, height, 0}, {0, height * 0.85f, 0}, 40);
}

}  // namespace

TEST_F(Offscreen, TheHerdShowsEveryFamily) {
    World world;
    preview::AnimalLineup(world);
    const Picture p = Draw(world);
    // Five bits of each channel are kept, so slight shading does not pass for variety: (255, 128,
    // 0) becomes 31 * 1024 + 16 * 32 = 32256.
    std::set<int> colours;
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        colours.insert(p.rgba[i] / 8 * 1024 + p.rgba[i + 1] / 8 * 32 + p.rgba[i + 2] / 8);
    EXPECT_GT(colours.size(), 300u) << "the picture is nearly blank";
    EXPECT_LE(window->lastStats().drawCalls, 110);
}

TEST_F(Offscreen, EveryKindHasItsOwnLookAndItsFamilysShape) {
    int count = 0;
    const art::AnimalLook* looks = art::AllLooks(count);
    ASSERT_EQ(count, 20);
    Picture empty;
    {
        World world;
        SideView(world);
        empty = Draw(world);
    }
    std::vector<Footprint> prints;
    for (int i = 0; i < count; ++i) {
        World world;
        SideView(world);
        GameObject& root = world.CreateObject("Animal");
        art::BuildAnimalModel(root, looks[i].kind);
        prints.push_back(Compare(empty, Draw(world)));
        EXPECT_GT(prints.back().area, 2000) << looks[i].kind;
    }
    // Kinds of one family share a shape, so their colourings must tell them apart.
    for (int i = 0; i < count; ++i)
        for (int j = i + 4; j < count; j += 4)
            EXPECT_GT(HistogramDistance(prints[i], prints[j]), 0.25f)
                << looks[i].kind << " and " << looks[j].kind << " look alike";
    // Silhouettes: giraffes stand tallest, elephants are the bulkiest.
    auto height = [&](int i) { return prints[i].maxY - prints[i].minY; };
    for (int giraffe : {2, 6, 10, 14, 18})
        for (int other : {0, 1, 3})
            EXPECT_GT(height(giraffe), height(other) * 1.4f) << looks[giraffe].kind;
    for (int elephant : {3, 7, 11, 15, 19})
        for (int other : {0, 1, 2})
            EXPECT_GT(prints[elephant].area, prints[other].area * 1.25f) << looks[elephant].kind;
}

TEST_F(Offscreen, GoldenBodyIsUnmistakable) {
    for (const char* kind : {"Buffalo", "Zebra", "Giraffe", "Elephant", "Eflamma"}) {
        World world;
        SideView(world);
        GameObject& root = world.CreateObject("Animal");
        GameObject& model = art::BuildAnimalModel(root, kind);
        auto* body = model.transform().GetChild(1).gameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(body, nullptr);
        const Picture own = Draw(world);
        body->material = art::GetMaterial("Golden");
        const Picture golden = Draw(world);
        const int goldBefore = CountIf(own, Gold), goldAfter = CountIf(golden, Gold);
        EXPECT_GT(goldAfter, 3000) << kind;
        EXPECT_GT(goldAfter, goldBefore * 4 + 1000) << kind;
        body->material = art::BodyMaterialFor(kind);
        EXPECT_EQ(Changed(own, Draw(world)), 0)
            << kind << ": restoring the material restores the look";
    }
}

TEST_F(Offscreen, AHerdOfOneKindIsAHandfulOfDrawCalls) {
    World world;
    preview::AddCamera(world, {0, 40, -30}, {0, 0, 20}, 60);
    for (int i = 0; i < 100; ++i) {
        GameObject& root = world.CreateObject("Animal");
        art::BuildAnimalModel(root, "Bison");
        root.transform().SetPosition({(i % 10 - 4.5f) * 4, 0, (i / 10) * 5.0f});
    }
    Draw(world);
    // Body, head, legs (near and far copies) and shadows, then the sky.
    EXPECT_LE(window->lastStats().drawCalls, 8);
    // Seven instances an animal, with none left out. The herd spans x -18 to 18 and z 0 to 45, in
    // front of the camera at z -30.
    EXPECT_EQ(window->lastStats().instances, 100 * 7);
}

TEST_F(Offscreen, ParticlesAreDrawn) {
    World world;
    preview::AddCamera(world, {0, 1, -6}, {0, 1, 0});
    const Picture before = Draw(world);
    GameObject& go = world.CreateObject("Burst");
    go.transform().SetPosition({0, 1, 0});
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.settings.burst = 30;
    ps.settings.spread = 0.3f;
    ps.settings.color = {1, 0, 0, 1};
    ps.settings.size = 0.5f;
    ps.Play();
    // Time is stepped by hand, so the outcome does not hang on the clock. The 30 particles of the
    // burst must still be there when they are counted.
    ps.Advance(0.1f);
    EXPECT_GT(Changed(before, Draw(world)), 200);
    EXPECT_EQ(window->lastStats().particles, 30);
}

TEST_F(Offscreen, UiImagesTextsAndDisabledButtons) {
    World world;
    preview::AddCamera(world, {0, 1, -6}, {0, 1, 0});
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = preview::UiElement(world, canvas, "Panel", {0, 0}, {540, 960}, "-");
    panel.GetComponent<Image>()->color = {1, 0, 0, 1};
    GameObject& label =
        preview::UiElement(world, panel, "Label", {0, 300}, {500, 200}, "", "Hello", 120);
    label.GetComponent<Text>()->color = {0, 0, 1, 1};

    const Picture p = Draw(world);
    const Vector3 centre = p.At(p.width / 2, p.height / 2);
    EXPECT_GT(centre.r, 0.95f);
    EXPECT_LT(centre.g + centre.b, 0.05f);
    EXPECT_LT(p.At(5, 5).r, 0.8f) << "the panel covers only the middle of the screen";
    // The text is blue pixels in the label's rectangle (lower middle of the screen), the
    // glyphs only: between them the panel shows through.
    int blue = 0, red = 0;
    for (int y = p.height * 3 / 5; y < p.height * 7 / 10; ++y)
        for (int x = p.width / 4; x < p.width * 3 / 4; ++x) {
            blue += p.At(x, y).b > 0.6f && p.At(x, y).r < 0.4f;
            red += p.At(x, y).r > 0.95f && p.At(x, y).b < 0.05f;
        }
    EXPECT_GT(blue, 100);
    EXPECT_LT(blue * 3, red) << "the text is drawn as a box";

    auto& button = panel.AddComponent<Button>();
    button.interactable = false;
    const Vector3 greyed = Draw(world).At(p.width / 2, p.height / 2);
    EXPECT_LT(greyed.r, 0.75f);
    EXPECT_GT(greyed.g, 0.15f) << "a disabled button is drawn grey";
    button.interactable = true;
    EXPECT_GT(Draw(world).At(p.width / 2, p.height / 2).r, 0.95f);

    panel.SetActive(false);
    EXPECT_LT(Draw(world).At(p.width / 2, p.height / 2).r, 0.8f);
}

// Pictures keep only their packed pixels once on the GPU; a context that has not seen them
// yet (a second window) gets them inflated again, the same.
TEST_F(Offscreen, SpritesKeepTheirPictureAfterGivingUpTheirPixels) {
    Sprite* coin = art::GetSprite("Coin");
    ASSERT_NE(coin, nullptr);
    const std::vector<unsigned char> painted = coin->Pixels();
    World world;
    preview::AddCamera(world, {0, 1, -6}, {0, 1, 0});
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    preview::UiElement(world, canvas, "Coin", {0, 0}, {1080, 1080}, "Coin");
    const Picture first = Draw(world);
    EXPECT_TRUE(Gold(first.At(first.width / 2 - first.width / 5, first.height / 2)))
        << "the coin is golden";
    EXPECT_EQ(coin->rgba.capacity(), 0u) << "the pixels live on the GPU now";
    EXPECT_EQ(Changed(first, Draw(world)), 0) << "drawn again from its texture";

    WindowOptions o;
    o.offscreen = true;
    o.width = 320;
    o.height = 480;
    auto second = Window::Open(o);
    ASSERT_NE(second, nullptr);
    second->Draw(world);
    Picture again;
    ASSERT_TRUE(second->ReadPixels(again.rgba, again.width, again.height));
    EXPECT_EQ(Changed(first, again), 0) << "the second context got it inflated again";
    EXPECT_EQ(coin->Pixels(), painted);
}

TEST_F(Offscreen, ScreenshotWritesAPng) {
    World world;
    preview::AnimalLineup(world);
    window->Draw(world);
    const std::string path = ::testing::TempDir() + "vantoola_shot.png";
    ASSERT_TRUE(window->Screenshot(path));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG starts with one byte outside ASCII followed by the letters PNG, hence the offset of 1.
    // The buffer starts zeroed, so a failed read fails this comparison too.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    in.seekg(0, std::ios::end);
    EXPECT_GT(in.tellg(), 10000);
    std::remove(path.c_str());
    EXPECT_FALSE(window->Screenshot("/nonexistent-folder/x.png"));
}

// A real window on the X display (CI runs this under Xvfb).
TEST(RealWindow, OpensDrawsAndPumpsEvents) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    WindowOptions o;
    o.width = 270;
    o.height = 480;
    auto window = Window::Open(o);
    if (!window) GTEST_SKIP() << "no GL window on this display";
    EXPECT_FALSE(window->offscreen());
    World world;
    preview::AnimalLineup(world);
    EXPECT_TRUE(window->PumpEvents(world));
    window->Draw(world);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(window->ReadPixels(rgba, w, h));
    EXPECT_EQ(w, 270);
    std::set<unsigned> colours;
    for (size_t i = 0; i < rgba.size(); i += 4)
        colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 100u);
    window->Present();
    world.RequestQuit();
    EXPECT_FALSE(window->PumpEvents(world));
}

// Opaque UI hides what is under it: the scene is drawn only in the rows that no opaque
// full-width panel covers, and a picture wholly under an opaque panel is left out; the
// picture is the one a full drawing gives. A see-through, turned or partly transparent
// panel hides nothing.
TEST_F(Offscreen, OpaqueUiLeavesOutWhatItCovers) {
    World world;
    preview::AddCamera(world, {0, 4, -12}, {0, 0, 10});
    art::AddProp(world, nullptr, "ground", "Ground", {0, 0, 0});
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // Created first, so drawn first: wholly under the panel.
    GameObject& under = preview::UiElement(world, canvas, "Under", {0, -500}, {300, 300}, "-");
    under.GetComponent<Image>()->color = {1, 0, 0, 1};
    // The lower half of the screen, and wider than it.
    GameObject& panel = preview::UiElement(world, canvas, "Panel", {0, -480}, {1400, 960}, "-");
    Image& look = *panel.GetComponent<Image>();

    struct Case {
        const char* what;
        Vector4 colour;
        float turn;
        const char* sprite;
        bool hides;
    };
    const Case cases[] = {
        {"opaque", {0.1f, 0.1f, 0.3f, 1}, 0, nullptr, true},
        {"see-through", {0.1f, 0.1f, 0.3f, 0.5f}, 0, nullptr, false},
        {"turned", {0.1f, 0.1f, 0.3f, 1}, 0.5f, nullptr, false},
        {"round-cornered picture", {1, 1, 1, 1}, 0, "RoundBlue", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        look.color = c.colour;
        look.sprite = c.sprite ? art::GetSprite(c.sprite) : nullptr;
        panel.transform().SetLocalEulerAngles({0, 0, c.turn});
        const Picture p = Draw(world);
        const DrawStats s = window->lastStats();
        if (c.hides) {
            EXPECT_EQ(s.sceneRows, p.height / 2);
            EXPECT_EQ(s.uiQuads, 1) << "the red square is not drawn";
        } else {
            EXPECT_EQ(s.sceneRows, p.height);
            EXPECT_EQ(s.uiQuads, 2);
        }
        if (!c.hides) continue;
        // The same as with a panel a hair from opaque, which hides nothing.
        look.color.a = 0.999f;
        const Picture full = Draw(world);
        EXPECT_EQ(window->lastStats().sceneRows, p.height);
        EXPECT_EQ(Changed(p, full, 0.01f), 0);
        EXPECT_GT(
            Changed(p, Picture{std::vector<unsigned char>(p.rgba.size(), 0), p.width, p.height}),
            p.width * p.height / 2)
            << "the ground shows above the panel";
    }
}

// A picture that repeats the last one is copied instead of drawn, and whatever changes in it
// shows at once; while only the scene moves, the rows under opaque UI are copied and the rest
// is drawn exactly as a whole frame would draw it.
TEST_F(Offscreen, RepeatedPicturesAreCopiedUntilWhatTheyShowChanges) {
    World world;
    preview::AddCamera(world, {0, 2, -10}, {0, 2, 0});
    art::AddProp(world, nullptr, "ground", "Ground", {0, 0, 0});
    GameObject& boulder = art::AddProp(world, nullptr, "boulder", "Boulder", {0, 0.5f, 0});
    Material stone{"Stone"};
    boulder.GetComponentInChildren<MeshRenderer>()->material = &stone;
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = preview::UiElement(world, canvas, "Panel", {0, -480}, {1400, 960}, "-");
    panel.GetComponent<Image>()->color = {0.1f, 0.1f, 0.3f, 1};
    GameObject& label =
        preview::UiElement(world, canvas, "Label", {0, 700}, {500, 200}, "", "Paused", 90);
    Text& text = *label.GetComponent<Text>();
    auto Same = [](const Picture& a, const Picture& b) { return a.rgba == b.rgba; };

    const Picture first = Draw(world);
    EXPECT_FALSE(window->lastStats().kept);
    EXPECT_TRUE(Same(first, Draw(world)));
    EXPECT_FALSE(window->lastStats().kept) << "the second is drawn, and kept";
    EXPECT_TRUE(Same(first, Draw(world)));
    EXPECT_TRUE(window->lastStats().kept);

    struct Case {
        const char* what;
        void (*change)(GameObject& boulder, Material& stone, Text& text, Image& panel);
    };
    const Case cases[] = {
        {"a material's colour, in place",
         [](GameObject&, Material& m, Text&, Image&) {
             m.color = {0.9f, 0.2f, 0.2f, 1};
         }},
        {"a moved object",
         [](GameObject& b, Material&, Text&, Image&) {
             b.transform().SetPosition({1, 0.5f, 0});
         }},
        {"a text", [](GameObject&, Material&, Text& t, Image&) { t.text = "Resume"; }},
        {"a picture's colour",
         [](GameObject&, Material&, Text&, Image& p) {
             p.color = {0.3f, 0.1f, 0.1f, 1};
         }},
    };
    Picture before = first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(boulder, stone, text, *panel.GetComponent<Image>());
        const Picture changed = Draw(world);
        EXPECT_FALSE(window->lastStats().kept);
        EXPECT_GT(Changed(before, changed), 20);
        Draw(world);
        EXPECT_TRUE(Same(changed, Draw(world)));
        EXPECT_TRUE(window->lastStats().kept);
        before = changed;
    }

    // The scene moves under still UI: from the third frame on, the panel's rows are copied.
    Picture moving;
    for (int i = 0; i < 4; ++i) {
        boulder.transform().SetPosition({-0.4f * i, 0.5f, 0});
        moving = Draw(world);
    }
    EXPECT_EQ(window->lastStats().sceneRows, moving.height / 2);
    EXPECT_GT(Changed(before, moving), 20);
    // The same frame drawn whole: a new text draws everything, and so does its way back.
    text.text = "Again";
    Draw(world);
    text.text = "Resume";
    const Picture whole = Draw(world);
    EXPECT_TRUE(Same(moving, whole));
    EXPECT_FALSE(window->lastStats().kept);
}

// Where a large UI quad that stays still gives rows of one colour, those rows are drawn
// untextured from its second frame on, to the very same bytes; a quad that moves every frame
// is never read back for it.
TEST_F(Offscreen, StillPanelsDrawTheirEvenRowsUntexturedToTheSameBytes) {
    World world;
    preview::AddCamera(world, {0, 4, -12}, {0, 0, 10});
    art::AddProp(world, nullptr, "ground", "Ground", {0, 0, 0});
    art::AddProp(world, nullptr, "boulder", "Boulder", {0, 0.5f, 0});
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = preview::UiElement(world, canvas, "Panel", {0, 0}, {1000, 1800}, "-");
    preview::UiElement(world, panel, "Label", {0, 500}, {600, 200}, "", "Ready", 90);
    Image& look = *panel.GetComponent<Image>();

    struct Case {
        const char* what;
        const char* sprite;
        Vector4 colour;
        Vector2 place;  // a new place each case: a quad not seen before
    };
    const Case cases[] = {
        {"a tinted, see-through panel picture", "Panel", {0.35f, 0.3f, 0.45f, 0.72f}, {0, 0}},
        {"the same picture, untinted", "Panel", {1, 1, 1, 1}, {10, -20}},
        {"a plain see-through box", nullptr, {0.1f, 0.15f, 0.3f, 0.55f}, {-15, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        look.sprite = c.sprite ? art::GetSprite(c.sprite) : nullptr;
        look.color = c.colour;
        panel.GetComponent<UIRect>()->position = c.place;
        const Picture first = Draw(world);
        EXPECT_EQ(window->lastStats().uiFlatPixels, 0) << "a quad is drawn whole at first";
        const Picture second = Draw(world);
        EXPECT_GT(window->lastStats().uiFlatPixels, first.width * first.height / 2);
        EXPECT_TRUE(first.rgba == second.rgba) << Changed(first, second, 0) << " pixels differ";
    }

    // Moved every frame: drawn whole every time.
    for (int i = 0; i < 4; ++i) {
        panel.GetComponent<UIRect>()->position = {float(i * 3), 0};
        Draw(world);
        EXPECT_EQ(window->lastStats().uiFlatPixels, 0);
    }
}
