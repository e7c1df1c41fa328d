/*
 * Fills a World with generated art for pictures: line-ups of animals, riders, props and sprites,
 * and a whole stretch of a run. The builders only place objects and set triggers; the caller steps
 * the animations and draws. The 3D scenes end by adding their camera, while the sprite sheet needs
 * only a canvas. Nothing is cleared first, so a second scene in the same World would be added on
 * top of the first. The animal scenes return the roots they made, in order, and the rider scene
 * returns the models.
 */
#include "PreviewScenes.h"

#include <algorithm>

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "scene/art/AnimalArt.h"
#include "scene/art/AnimalLooks.h"
#include "scene/art/Materials.h"
#include "scene/art/MeshBuilder.h"
#include "scene/art/Particles.h"
#include "scene/art/PropArt.h"
#include "scene/art/RiderArt.h"
#include "scene/art/Sprites.h"

namespace vt::preview {

// The view direction is target minus position, so the two points must differ.
GameObject& AddCamera(World& world, Vector3 position, Vector3 target, float fov) {
    GameObject& go = world.CreateObject("Main Camera");
    go.tag = "MainCamera";
    go.transform().SetPosition(position);
    go.transform().SetRotation(math::LookRotation(target - position));
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = fov;
    return go;
}

namespace {
void Ground(World& world) {
    // Built on the first call and shared by later ones, since the mesh is the same for each scene.
    static auto mesh = [] {
        art::MeshBuilder b("PreviewGround");
        b.Box({0, -0.5f, 0}, {60, 0.5f, 60}, art::Solid(art::Hex(0x7cb04a)));
        return b.Build();
    }();
    GameObject& g = world.CreateObject("Ground");
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material = art::GetMaterial("Ground");
}
}  // namespace

// Shows each known look once and returns the roots in the order of AllLooks.
std::vector<GameObject*> AnimalLineup(World& world) {
    Ground(world);
    int count = 0;
    const art::AnimalLook* looks = art::AllLooks(count);
    std::vector<GameObject*> roots;
    for (int i = 0; i < count; ++i) {
        // Fills a column of four before starting the next. Look 5 is in row 1, column 1, and so
        // stands at x = -4.2, z = -3.25.
        const int row = i % 4, col = i / 4;
        GameObject& root = world.CreateObject(std::string(looks[i].kind) + "Root");
        art::BuildAnimalModel(root, looks[i].kind);
        root.transform().SetPosition({(col - 2) * 4.2f, 0, (row - 1.5f) * 6.5f});
        root.transform().SetRotation(math::Euler(0, -60, 0));
        roots.push_back(&root);
    }
    AddCamera(world, {-11, 11, -16}, {0, 1.5f, 0}, 55);
    return roots;
}

// Sets the kinds side by side and returns the roots in the same order. A kind may be repeated,
// which the golden preview uses to show a plain and a highlighted animal together.
std::vector<GameObject*> FamilyCloseUp(World& world, const std::vector<std::string>& kinds) {
    Ground(world);
    std::vector<GameObject*> roots;
    for (size_t i = 0; i < kinds.size(); ++i) {
        GameObject& root = world.CreateObject(kinds[i] + "Root");
        art::BuildAnimalModel(root, kinds[i]);
        // Centres the row on x = 0: four animals stand at -5.4, -1.8, 1.8 and 5.4.
        root.transform().SetPosition({(float(i) - (kinds.size() - 1) * 0.5f) * 3.6f, 0, 0});
        root.transform().SetRotation(math::Euler(0, -50, 0));
        roots.push_back(&root);
    }
    AddCamera(world, {-7, 4.0f, 8}, {0, 2.0f, 0}, 50);
    return roots;
}

// One rider per state. It returns the models rather than the objects holding them, because the
// model carries the animator.
std::vector<GameObject*> RiderPoses(World& world) {
    Ground(world);
    // The empty first state sets no trigger and so shows the riding pose. The loop below counts to
    // nine, so a state added here needs that changed too.
    const char* states[] = {"",      "fly",   "catch", "dead", "fall1",
                            "fall2", "fall3", "fall4", "fall5"};
    std::vector<GameObject*> riders;
    for (int i = 0; i < 9; ++i) {
        GameObject& r = world.CreateObject("Rider");
        // The flying rider hangs at 1.6 and the two seated ones at 0.95, above their stands; the
        // others are at 0.5.
        r.transform().SetPosition(
            {(i - 4) * 1.6f, i == 1 ? 1.6f : (i == 0 || i == 2 ? 0.95f : 0.5f), 0});
        r.transform().SetRotation(math::Euler(0, -150, 0));
        // Odd places wear rival shirts, even ones the player's, so that neighbours are easy to
        // tell apart.
        GameObject& model = art::BuildRider(r, i % 2 ? art::RivalShirt(i) : art::PlayerShirt());
        if (i == 0 || i == 2) {
            // Riders sit: show them on a little saddle stand.
            GameObject& stand = world.CreateObject("Stand");
            stand.transform().SetPosition(r.transform().position() - Vector3(0, 0.5f, 0));
            auto& mr = stand.AddComponent<MeshRenderer>();
            // Shared by both stands and by later calls.
            static auto mesh = [] {
                art::MeshBuilder b("Stand");
                b.Box({0, 0, 0}, {0.2f, 0.45f, 0.35f}, art::Solid(art::Hex(0x8a5a32)));
                return b.Build();
            }();
            mr.mesh = mesh;
            mr.material = art::GetMaterial("Props");
        }
        auto* a = model.GetComponent<Animator>();
        // Tests the first character, so the empty state is skipped. The trigger only selects the
        // pose; how far it has got in the picture depends on the time the caller then steps.
        if (*states[i]) a->SetTrigger(states[i]);
        riders.push_back(&model);
    }
    AddCamera(world, {0, 2.6f, -9.5f}, {0, 0.8f, 0}, 55);
    return riders;
}

void PropLineup(World& world) {
    const char* props[] = {"rock", "rockLarge", "boulder", "tree", "acacia", "bush",
                           "log",  "wall",      "coinBox", "coin", "grass",  "flowers"};
    // Nine tiles of 40 units, centred at -40, 0 and 40 both ways, form one unbroken field.
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z)
            art::AddProp(world, nullptr, "ground", "Ground", {x * 40.0f, 0, z * 40.0f});
    // The flat pieces sit at slightly different heights, because surfaces in one plane would
    // flicker through each other.
    art::AddProp(world, nullptr, "track", "Track", {0, 0.01f, 0});
    art::AddProp(world, nullptr, "water", "Water", {-12, 0.05f, 8});
    art::AddProp(world, nullptr, "valleyRight", "Valley", {16, 0.02f, 0});
    art::AddProp(world, nullptr, "catchZone", "CatchZone", {0, 0.1f, -6});
    // Six props to a row. The wall, i = 7, is second in the back row at x = -5.8, z = 7. Entry 9
    // is the coin, lifted to 0.6.
    for (int i = 0; i < 12; ++i)
        art::AddProp(world, nullptr, props[i], props[i],
                     {-10.0f + (i % 6) * 4.2f, i == 9 ? 0.6f : 0, (i / 6) * 7.0f});
    // Finds the box by name, which works only after the loop, where each prop is named after its
    // kind.
    GameObject& alert = art::BuildAlertSign(*world.Find("coinBox"), 2.6f);
    // The sign is built inactive and would not be drawn without this.
    alert.SetActive(true);
    AddCamera(world, {0, 9, -17}, {0, 1, 4}, 55);
}

// Makes one canvas element with only the parts asked for. An empty sprite name means no Image, "-"
// means an Image without a picture, to be used as a plain coloured area, and another name is
// looked up. Empty text means no Text, and fontSize is then ignored. Colours are set by the caller
// on the returned object.
GameObject& UiElement(World& world, GameObject& parent, const std::string& name, Vector2 position,
                      Vector2 size, const std::string& sprite, const std::string& text,
                      float fontSize) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetParent(&parent.transform(), false);
    auto& rect = go.AddComponent<UIRect>();
    rect.position = position;
    rect.size = size;
    if (!sprite.empty()) {
        auto& image = go.AddComponent<Image>();
        image.sprite = sprite == "-" ? nullptr : art::GetSprite(sprite);
    }
    if (!text.empty()) {
        auto& t = go.AddComponent<Text>();
        t.text = text;
        t.fontSize = fontSize;
    }
    return go;
}

void SpriteSheet(World& world) {
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& bg = UiElement(world, canvas, "Background", {0, 0}, {1080, 1920}, "-");
    // The Image exists because "-" was passed; an empty sprite name would have left none to
    // colour.
    bg.GetComponent<Image>()->color = {0.45f, 0.62f, 0.5f, 1};
    const auto& names = art::SpriteNames();
    const int cols = 5;
    for (size_t i = 0; i < names.size(); ++i) {
        const int col = int(i) % cols, row = int(i) / cols;
        // Five to a row, 205 apart and centred on x = 0, with y growing downwards. Picture 7 is in
        // column 2, row 1, at (0, -595).
        const Vector2 at((col - 2) * 205.0f, -820.0f + row * 225.0f);
        Sprite* s = art::GetSprite(names[i]);
        // Scales the longer side to 170 and keeps the proportions: 340 by 170 becomes 170 by 85.
        // That leaves a gap between columns.
        const float k = 170.0f / std::max(s->width, s->height);
        UiElement(world, canvas, std::string(names[i]), at, Vector2(s->width, s->height) * k,
                  std::string(names[i]));
        // The label's centre is 100 below the picture's, clear of the 85 that the tallest picture
        // reaches.
        auto& label = UiElement(world, canvas, std::string(names[i]) + "Label",
                                at + Vector2(0, 100), {200, 30}, "", std::string(names[i]), 22);
        label.GetComponent<Text>()->color = {1, 1, 1, 1};
    }
}

// Builds a stretch of track with a herd, a ridden zebra and, on request, the screen elements. Only
// the herd's roots are returned, not the ridden animal; with no animals the list is empty.
std::vector<GameObject*> RunScene(World& world, int animals, bool hud, int kinds) {
    // Ground: grass tiles, the track down the middle, props along the sides.
    for (int z = -1; z < 8; ++z) {
        for (int x = -1; x <= 1; ++x)
            art::AddProp(world, nullptr, "ground", "Ground", {x * 40.0f, 0, z * 40.0f});
        art::AddProp(world, nullptr, "track", "Track", {0, 0, z * 40.0f});
    }
    const char* side[] = {"tree",    "acacia", "rockLarge", "bush",
                          "boulder", "tree",   "bush",      "acacia"};
    for (int i = 0; i < 24; ++i) {
        const float z = -20 + i * 13.0f;
        // Alternates sides and varies the distance without random numbers, so the picture can be
        // repeated. The remainder runs 0, 2, 4, 1, 3, giving 13 to 23 units; for i = 3 it is 1 and
        // x is 15.5.
        const float x = (i % 2 ? 1 : -1) * (13 + (i * 7 % 5) * 2.5f);
        art::AddProp(world, nullptr, side[i % 8], "Side", {x, 0, z});
        // Grass lies nearer the track than the big props: 0.6 of their distance on the same side,
        // and 0.7 on the other side below.
        art::AddProp(world, nullptr, i % 3 ? "grass" : "flowers", "Grass", {x * 0.6f, 0, z + 5});
        art::AddProp(world, nullptr, "grass", "Grass", {-x * 0.7f, 0, z + 2});
    }
    art::AddProp(world, nullptr, "rock", "Obstacle", {3, 0, 42});
    art::AddProp(world, nullptr, "log", "Obstacle", {-4, 0, 60});
    art::AddProp(world, nullptr, "wall", "Wall", {6, 0, 90});
    art::AddProp(world, nullptr, "coinBox", "CoinBox", {-2, 0, 30});
    // The same x and z as the box before, 1.2 higher, to make a stack of two.
    art::AddProp(world, nullptr, "coinBox", "CoinBox", {-2, 1.2f, 30});
    art::AddProp(world, nullptr, "water", "Water", {-14, 0.05f, 50});

    int count = 0;
    const art::AnimalLook* looks = art::AllLooks(count);
    std::vector<GameObject*> roots;
    for (int i = 0; i < animals; ++i) {
        GameObject& root = world.CreateObject("Animal");
        // Cycles through the first looks of the list. The clamp keeps the divisor at 1 or more, so
        // a zero cannot divide, and at count or less, so the index stays inside the list.
        art::BuildAnimalModel(root, looks[i % std::clamp(kinds, 1, count)].kind);
        const int row = i / 5, col = i % 5;
        // Rows of five, with each odd row shifted by 1.5 so that the animals do not stand in
        // straight files. Animal 7 is in row 1, column 2, at x = 1.5, z = 13.
        root.transform().SetPosition({(col - 2) * 4.0f + (row % 2) * 1.5f, 0, 8 + row * 5.0f});
        auto& dust = world.CreateObject("ParticleRunDust");
        dust.transform().SetParent(&root.transform(), false);
        auto& ps = dust.AddComponent<ParticleSystem>();
        ps.settings = art::ParticlePreset("RunDust");
        ps.Play();
        roots.push_back(&root);
    }
    // The player's animal and rider, with the alert up.
    GameObject& ridden = world.CreateObject("Ridden");
    GameObject& model = art::BuildAnimalModel(ridden, "Zebra");
    ridden.transform().SetPosition({0, 0, 0});
    // From the model, four more first children lead to the mount on the back. The rider is made
    // its child and so moves with the animal.
    GameObject* mount = &ridden.transform().GetChild(0).gameObject();
    for (int i = 0; i < 4; ++i) mount = &mount->transform().GetChild(0).gameObject();
    GameObject& rider = world.CreateObject("Player");
    rider.transform().SetParent(&mount->transform(), false);
    art::BuildRider(rider, art::PlayerShirt());
    art::BuildRope(rider);
    GameObject& alert = art::BuildAlertSign(ridden, 3.6f);
    alert.SetActive(true);
    (void)model;
    // Needed for an empty herd, where size() - 1 would wrap around to a huge index. The rival
    // takes the third animal, or the last one if there are fewer.
    if (!roots.empty()) {
        // A rival on one of the herd.
        GameObject* m =
            &roots[std::min<size_t>(2, roots.size() - 1)]->transform().GetChild(0).gameObject();
        for (int i = 0; i < 4; ++i) m = &m->transform().GetChild(0).gameObject();
        GameObject& rival = world.CreateObject("Rival");
        rival.transform().SetParent(&m->transform(), false);
        art::BuildRider(rival, art::RivalShirt(0));
    }
    art::AddProp(world, nullptr, "catchZone", "ImageCatchZone", {0, 0.1f, 14});
    AddCamera(world, {0, 7.5f, -9}, {0, 1.5f, 10}, 60);

    if (hud) {
        // Positions are measured from the middle of the canvas with negative y upwards, so -820
        // puts the row of counters near the top.
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        UiElement(world, canvas, "Distance", {0, -820}, {600, 120}, "", "128m", 96);
        auto& coins = UiElement(world, canvas, "CoinPanel", {-360, -820}, {300, 100}, "ButtonGrey");
        coins.GetComponent<Image>()->color = {0.2f, 0.2f, 0.3f, 0.6f};
        UiElement(world, canvas, "CoinIcon", {-460, -820}, {90, 90}, "Coin");
        auto& ct = UiElement(world, canvas, "CoinText", {-330, -820}, {180, 100}, "", "1.25K", 56);
        ct.GetComponent<Text>()->color = {1, 0.9f, 0.4f, 1};
        UiElement(world, canvas, "PauseButton", {440, -820}, {150, 150}, "Pause");
        UiElement(world, canvas, "Hint", {0, 500}, {380, 380}, "HintSwipe");
        UiElement(world, canvas, "Pop", {0, -300}, {400, 100}, "", "+25", 80);
    }
    return roots;
}

}  // namespace vt::preview
