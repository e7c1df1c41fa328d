// The generated art obeys the layout the scripts rely on, and its poses move what they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "scene/art/AppIcon.h"
#include "scene/art/Art.h"
#include "scene/art/AssetJobs.h"

using namespace vt;

namespace {

Transform& FirstChild(Transform& t) { return t.GetChild(0); }

// A NaN or an infinity in one component is enough to fail the whole vector.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Fixture for tests that provoke or count log entries: it empties the log first, so that counts
// start from zero, and turns the echo back on afterwards for the tests that follow.
struct Quiet : ::testing::Test {
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
};

}  // namespace

// Each look gets a fresh World and a root away from the origin, so a part placed in world rather
// than root coordinates would show. The children are reached by index, as the preview scenes do,
// which makes the order of children part of the contract.
TEST(AnimalLayout, EveryKindFollowsTheObjectLayout) {
    int count = 0;
    const art::AnimalLook* looks = art::AllLooks(count);
    for (int i = 0; i < count; ++i) {
        const std::string kind(looks[i].kind);
        World world;
        GameObject& root = world.CreateObject("Root");
        root.transform().SetPosition({5, 0.5f, 10});
        // The root stands at height 0.5 and the model is built with an offset of -0.5. The two
        // cancel, which is why the seat's expected height below is just the back's height.
        GameObject& model = art::BuildAnimalModel(root, kind, -0.5f);
        ASSERT_GE(root.transform().childCount(), 2) << kind;
        EXPECT_EQ(&root.transform().GetChild(0).gameObject(), &model);
        EXPECT_EQ(model.name, kind);
        auto* anim = model.GetComponent<Animator>();
        ASSERT_NE(anim, nullptr) << kind;
        EXPECT_EQ(root.GetComponentInChildren<Animator>(), anim)
            << "the model's animator comes first";
        // The whole list is compared, so adding, dropping or reordering a trigger fails here.
        EXPECT_EQ(anim->triggers, (std::vector<std::string>{"run", "wild", "dead"}));

        auto* body = model.transform().GetChild(1).gameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(body, nullptr) << kind;
        // Zebra and giraffe families carry a material of their own, named after the kind, such as
        // "Zebra" giving "ZebraMaterial". The other families share one.
        const bool ownMaterial =
            looks[i].family == art::Family::Zebra || looks[i].family == art::Family::Giraffe;
        EXPECT_EQ(body->material->name, ownMaterial ? kind + "Material" : "GlobalMaterial");

        Transform* mount = &root.transform();
        // The first step goes from the root to the model, the other four go down through first
        // children to the mount. RunScene seats its riders by the same path, so an extra node in
        // this chain must be matched there.
        for (int k = 0; k < 5; ++k) mount = &FirstChild(*mount);
        // The back's height belongs to the family and is scaled by the single look: a back of 2 at
        // a scale of 1.5 would put the seat at 3, give or take 0.25.
        const float back = art::SizeOf(looks[i].family).back * looks[i].scale;
        EXPECT_NEAR(mount->position().y, 0.5f - 0.5f + back, 0.25f)
            << kind << ": the seat is on the back";
        EXPECT_NEAR(mount->position().z, 10, 0.5f) << kind;
        EXPECT_EQ(mount->childCount(), 0) << kind << ": a rider finds nothing there before it";

        EXPECT_NE(root.transform().GetChild(1).gameObject().GetComponent<MeshRenderer>(), nullptr)
            << kind << ": the root's second child is the shadow";
    }
}

// One giraffe goes through running, wild and dead in turn on the same animator. Running is checked
// first because it is what plays before a trigger is set.
TEST(AnimalPoses, RunMovesTheLegsWildTossesTheHeadDeadTipsOver) {
    World world;
    auto& anim = world.AddSubsystem<AnimationSystem>(world);
    GameObject& root = world.CreateObject("Root");
    GameObject& model = art::BuildAnimalModel(root, "Giraffe");
    // In the rig, child 0 leads to the head as its own child 1, and child 1 is a leg.
    Transform& rig = model.transform().GetChild(0);
    Transform& leg = rig.GetChild(1);
    Transform& head = rig.GetChild(0).GetChild(1);
    auto* a = model.GetComponent<Animator>();

    std::set<int> legAngles;
    for (int i = 0; i < 30; ++i) {
        anim.LateFrame(1 / 30.0f);
        // Angles are cut to whole degrees and the set keeps distinct ones. A still leg would leave
        // a single entry after this second of steps.
        legAngles.insert(int(leg.localEulerAngles().x));
    }
    EXPECT_GT(legAngles.size(), 10u) << "the legs swing while running";

    // Faster animator speed, faster stride.
    auto strides = [&](float speed) {
        // Counts how often the leg passes through the middle of its swing in 120 steps, or two
        // seconds. Each call sets its own speed, so it needs nothing from the call before.
        a->speed = speed;
        int flips = 0;
        float last = 0;
        for (int i = 0; i < 120; ++i) {
            anim.LateFrame(1 / 60.0f);
            // The sine gives the side of the swing however the angle is expressed: 350 degrees and
            // -10 degrees both come out negative.
            const float x = std::sin(leg.localEulerAngles().x * math::kDeg2Rad);
            // The first step has no earlier value to compare with; last still holds its starting 0
            // then.
            if (i > 0 && (x > 0) != (last > 0)) ++flips;
            last = x;
        }
        return flips;
    };
    // The speeds differ by a factor of three, but only more than double is asked for, which leaves
    // room for a crossing missed at either end of the count.
    EXPECT_GT(strides(1.2f), strides(0.4f) * 2);

    a->SetTrigger("wild");
    std::set<int> headTurns;
    for (int i = 0; i < 30; ++i) {
        anim.LateFrame(1 / 30.0f);
        headTurns.insert(int(head.localEulerAngles().y));
    }
    EXPECT_GT(headTurns.size(), 8u) << "a wild animal tosses its head";

    a->SetTrigger("dead");
    // Two seconds of steps give the fall time to play out before the body is measured.
    for (int i = 0; i < 60; ++i) anim.LateFrame(1 / 30.0f);
    // Child 1 is the body. Upright, its up vector has a y of 1; a y under 0.3 means it has tipped
    // by more than about 72 degrees.
    const Vector3 up = model.transform().GetChild(1).up();
    EXPECT_LT(up.y, 0.3f) << "a dead animal lies on its side";
    for (Transform* t : rig.children()) EXPECT_TRUE(Finite(t->position()));
}

// Records the rider's joints once untouched and once after each trigger, then compares the
// recordings pair by pair.
TEST(RiderPoses, EveryTriggerHasItsOwnPose) {
    World world;
    auto& anim = world.AddSubsystem<AnimationSystem>(world);
    GameObject& rider = world.CreateObject("Player");
    GameObject& model = art::BuildRider(rider, art::PlayerShirt());
    auto* a = rider.GetComponentInChildren<Animator>();
    ASSERT_EQ(a, model.GetComponent<Animator>());
    const std::vector<std::string> triggers = {"fly",   "catch", "dead",  "fall1",
                                               "fall2", "fall3", "fall4", "fall5"};
    // The order matters below: the pose of triggers[i] is stored at i + 1, so "catch" is pose 2,
    // "dead" is 3 and the falls are 4 to 8.
    EXPECT_EQ(a->triggers, triggers);

    Transform& hips = model.transform().GetChild(0);
    // Walks the tree under the hips with a stack and lists each world position as x, y, z. The
    // tree does not change, so the same slot means the same joint in every snapshot. The hips come
    // first, so slot 1 is their height, which the last check reads.
    auto snapshot = [&] {
        std::vector<float> v;
        std::vector<Transform*> stack{&hips};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            const Vector3 p = t->position();
            v.insert(v.end(), {p.x, p.y, p.z});
            for (Transform* c : t->children()) stack.push_back(c);
        }
        return v;
    };
    std::vector<std::vector<float>> poses{snapshot()};  // riding
    for (const std::string& t : triggers) {
        a->SetTrigger(t);
        // Each trigger gets 1.5 seconds to settle and starts from the pose the one before left.
        for (int i = 0; i < 90; ++i) anim.LateFrame(1 / 60.0f);
        poses.push_back(snapshot());
    }
    for (size_t i = 0; i < poses.size(); ++i)
        for (size_t j = i + 1; j < poses.size(); ++j) {
            // Sum of the coordinate differences over all joints. Each pair is visited once, with i
            // below j.
            float d = 0;
            for (size_t k = 0; k < poses[i].size(); ++k) d += std::abs(poses[i][k] - poses[j][k]);
            // "catch" settles back into riding, so it is allowed to match the riding pose.
            if (i == 0 && j == 2) continue;
            EXPECT_GT(d, 0.5f) << "pose " << i << " and " << j << " look the same";
        }
    // Falls and deaths end low, on the ground.
    for (size_t i = 3; i < poses.size(); ++i) EXPECT_LT(poses[i][1], 0.0f) << "pose " << i;
}

// The sign is built switched off, so the test activates it before setting the trigger, in the
// order a user of the sign must follow.
TEST(AlertSign, PopsUpOnAlert) {
    World world;
    auto& anim = world.AddSubsystem<AnimationSystem>(world);
    GameObject& root = world.CreateObject("Root");
    GameObject& alert = art::BuildAlertSign(root, 4);
    EXPECT_EQ(alert.name, "Alert");
    EXPECT_FALSE(alert.activeSelf());
    alert.SetActive(true);
    auto* a = alert.GetComponent<Animator>();
    a->SetTrigger("alert");
    anim.LateFrame(0.1f);
    // The growth is on the sign's first child, not on the Alert object itself, so that is where
    // the scale is read: at 0.1 s and again at 0.25 s.
    Transform& sign = alert.transform().GetChild(0);
    const float early = sign.localScale().x;
    anim.LateFrame(0.15f);
    EXPECT_LT(early, sign.localScale().x) << "it grows in";
}

// Steps the animators directly with Advance, so no animation system is needed.
TEST(UiPoses, PopUpShowsOnlyWhileRunning) {
    World world;
    GameObject& go = world.CreateObject("CatchCoinAnimText");
    auto& rect = go.AddComponent<UIRect>();
    rect.position = {0, -200};
    auto& text = go.AddComponent<Text>();
    auto& a = go.AddComponent<Animator>();
    a.triggers = {"run"};
    a.pose = art::PopUpPose();
    // Time passes here without a trigger: the pose must hide the text by itself, or it would show
    // from the moment it is created.
    a.Advance(0.1f);
    EXPECT_EQ(text.color.a, 0) << "hidden before the first pop";
    a.SetTrigger("run");
    a.Advance(0.3f);
    EXPECT_GT(text.color.a, 0.9f);
    // Smaller y is higher here: from its resting -200 the text must have climbed by more than 50
    // units.
    EXPECT_LT(rect.position.y, -250) << "it rises";
    // Two more seconds take the pop past its end. The position must then be exactly the resting
    // one, or repeated pops would drift.
    for (int i = 0; i < 20; ++i) a.Advance(0.1f);
    EXPECT_EQ(text.color.a, 0);
    EXPECT_EQ(rect.position, Vector2(0, -200));

    GameObject& flash = world.CreateObject("BuffaloLVLUPImage");
    flash.AddComponent<UIRect>();
    auto& image = flash.AddComponent<Image>();
    auto& b = flash.AddComponent<Animator>();
    b.triggers = {"run"};
    b.pose = art::LevelUpPose();
    // A step of no length still applies the pose, so the image is hidden before time has moved at
    // all.
    b.Advance(0);
    EXPECT_EQ(image.color.a, 0);
    b.SetTrigger("run");
    b.Advance(0.1f);
    EXPECT_GT(image.color.a, 0.5f);
    EXPECT_NE(flash.transform().localScale().x, 1);
}

// Looks up materials, meshes and sprites by name: known names give a shared object, unknown ones
// give null and one log entry. The entries are counted at the end, so a warning from a valid name
// would fail the test too.
TEST_F(Quiet, AssetsByName) {
    for (std::string_view n : art::BodyMaterialNames()) {
        Material* m = art::GetMaterial(n);
        ASSERT_NE(m, nullptr) << n;
        EXPECT_EQ(m->name, n);
        EXPECT_EQ(art::GetMaterial(n), m) << "one material per name";
    }
    EXPECT_EQ(art::BodyMaterialNames().size(), 11u);
    Material* golden = art::GetMaterial("Golden");
    ASSERT_NE(golden, nullptr);
    EXPECT_GT(golden->emission.r + golden->emission.g, 0.5f);
    // Names are case-sensitive: this is the first of the three unknown names.
    EXPECT_EQ(art::GetMaterial("golden"), nullptr);

    for (const char* m : {"ground", "track", "grass", "flowers", "rock", "rockLarge", "boulder",
                          "tree", "acacia", "bush", "log", "wall", "water", "valleyRight",
                          "valleyLeft", "coinBox", "coin", "catchZone", "shadow"}) {
        auto mesh = art::MeshFor(m);
        ASSERT_NE(mesh, nullptr) << m;
        // Three indices are one triangle, so this asks for at least something beyond that.
        EXPECT_GT(mesh->indices.size(), 3u) << m;
        EXPECT_EQ(art::MeshFor(m), mesh) << m << " is shared";
        EXPECT_NE(art::MaterialFor(m), nullptr) << m;
    }
    EXPECT_EQ(art::MeshFor("castle"), nullptr);

    std::set<std::vector<unsigned char>> pictures;
    for (std::string_view n : art::SpriteNames()) {
        Sprite* s = art::GetSprite(n);
        ASSERT_NE(s, nullptr) << n;
        const auto& rgba = s->Pixels();
        // Four bytes a pixel, red, green, blue, alpha. The cast comes first so that the product is
        // computed as size_t.
        ASSERT_EQ(rgba.size(), size_t(s->width) * s->height * 4) << n;
        int opaque = 0;
        // Byte 3 and each fourth byte after it are alphas; one above 100 of 255 counts as opaque.
        // More than a twentieth of the picture must be so: over 204 pixels of a 64 by 64 one.
        for (size_t i = 3; i < rgba.size(); i += 4) opaque += rgba[i] > 100;
        if (n != "Overlay") {
            EXPECT_GT(opaque, s->width * s->height / 20) << n << " is nearly empty";
        }
        // A set drops equal pixel data, so two names giving the same picture leave it smaller than
        // the list of names.
        pictures.insert(rgba);
    }
    EXPECT_EQ(pictures.size(), art::SpriteNames().size()) << "every picture is its own";
    EXPECT_EQ(art::GetSprite("Nope"), nullptr);
    // The three are "golden", "castle" and "Nope".
    EXPECT_EQ(Log::Entries().size(), 3u) << "one warning per unknown name";
}

TEST_F(Quiet, ParticleLooks) {
    for (const char* n : {"RunDust", "CoinBurst", "CatchBurst", "CollisionDust", "Splash"}) {
        const ParticleSettings s = art::ParticlePreset(n);
        // A preset must emit somehow, in a burst or at a steady rate; either will do.
        EXPECT_TRUE(s.burst > 0 || s.ratePerSecond > 0) << n;
        EXPECT_GT(s.lifetime, 0) << n;
    }
    EXPECT_TRUE(art::ParticlePreset("RunDust").loop);
    EXPECT_TRUE(Log::Entries().empty());
}

// Runs 64 counting jobs while four threads wait on the batch. It checks both that no job runs
// twice and that Finish does not return to a waiter early.
TEST(AssetJobs, EveryJobRunsOnceAndEveryWaiterSeesThemAllDone) {
    constexpr int kJobs = 64;
    // Declared before the batch and so destroyed after it, because the jobs hold references to
    // these counters.
    std::atomic<int> runs[kJobs] = {};
    std::vector<art::AssetJob> jobs;
    for (int i = 0; i < kJobs; ++i)
        jobs.push_back([&runs, i] {
            // Uneven work, so that workers and waiters interleave.
            volatile double x = 0;
            // Jobs 0, 7, 14 and so on do no work, job 6 does 120000 additions. The volatile keeps
            // the compiler from dropping the loop.
            for (int k = 0; k < (i % 7) * 20000; ++k) x = x + k;
            ++runs[i];
        });
    art::AssetJobs batch(std::move(jobs), 3);
    std::atomic<int> incomplete{0};
    std::vector<std::thread> waiters;
    for (int w = 0; w < 4; ++w)
        waiters.emplace_back([&] {
            batch.Finish();
            // The counters are read inside the waiter, right after its Finish. Read only after the
            // joins, they could have caught up and hidden an early return.
            for (auto& r : runs) incomplete += r != 1;
        });
    for (auto& t : waiters) t.join();
    batch.Finish();  // again, once all is done: returns at once
    EXPECT_EQ(incomplete, 0) << "a waiter returned before every job had run once";
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ(runs[i], 1) << i;
}

// Four threads ask for the same sprite and clip while the assets may still be in the making; all
// must get the same objects, complete.
TEST(AssetJobs, AssetsAskedForFromSeveralThreadsAreTheSame) {
    art::StartAssets();
    // Sized up front: each thread writes only its own slot and the test reads them after the
    // joins, so no lock is needed.
    std::vector<Sprite*> panels(4);
    std::vector<std::shared_ptr<const AudioClip>> themes(4);
    std::vector<std::thread> askers;
    for (int i = 0; i < 4; ++i)
        askers.emplace_back([&, i] {
            panels[i] = art::GetSprite("Panel");
            themes[i] = art::GetClip("Main");
        });
    for (auto& t : askers) t.join();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(panels[i], nullptr);
        EXPECT_EQ(panels[i], panels[0]);
        EXPECT_EQ(panels[i]->Pixels().size(), size_t(panels[i]->width) * panels[i]->height * 4);
        ASSERT_NE(themes[i], nullptr);
        EXPECT_EQ(themes[i], themes[0]);
        // One sample per frame, so the clip has a single channel.
        EXPECT_EQ(themes[i]->Samples().size(), themes[i]->frames());
        EXPECT_GT(themes[i]->frames(), 0u);
    }
}

// The ground is drawn once where it shows: no face of it lies hidden under the grass, and a
// tile under a track leaves out exactly the strip that the track's solid middle covers.
TEST(GroundArt, NothingDrawnWhereItCannotShow) {
    // One triangle of a mesh in its own coordinates, with the first corner's normal standing for
    // the whole face.
    struct Face {
        Vector3 a, b, c;
        Vector3 normal;
        // The cross product's length is the area of the parallelogram on the two edges; the
        // triangle is half of it.
        float Area() const { return 0.5f * glm::length(glm::cross(b - a, c - a)); }
        Vector3 Mid() const { return (a + b + c) / 3.0f; }
    };
    auto faces = [](const Mesh& m) {
        std::vector<Face> out;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                         &c = m.vertices[m.indices[i + 2]];
            out.push_back({a.position, b.position, c.position, a.normal});
        }
        return out;
    };
    // Adds up the upward faces and reports their lowest corner and the face centre nearest to x =
    // 0. With no such face the area is 0 and both outputs stay at 1e9.
    auto grassArea = [&](const Mesh& m, float* lowestUp, float* nearestMiddle) {
        float area = 0;
        *lowestUp = 1e9f;
        *nearestMiddle = 1e9f;
        for (const Face& f : faces(m)) {
            // Skips sides and undersides: for a unit normal, a y under 0.5 is a lean of more than
            // 60 degrees.
            if (f.normal.y < 0.5f) continue;
            *lowestUp = std::min({*lowestUp, f.a.y, f.b.y, f.c.y});
            area += f.Area();
            *nearestMiddle = std::min(*nearestMiddle, std::abs(f.Mid().x));
        }
        return area;
    };

    float lowest = 0, nearest = 0;
    const float full = grassArea(*art::MeshFor("ground"), &lowest, &nearest);
    // A tile is 40 by 40, so 1600. A doubled face would raise the sum and a hole would lower it.
    EXPECT_NEAR(full, 40 * 40, 0.5f);
    EXPECT_GE(lowest, 0) << "an upward face under the field is never seen";

    const float kGap = art::kTrackSolidHalfWidth;
    for (float xScale : {0.4f, 1.0f, 1.05f, 1.45f}) {
        SCOPED_TRACE(xScale);
        const auto ground = art::GroundUnderTrack(xScale);
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(art::GroundUnderTrack(xScale), ground) << "shared by every tile of that width";
        const float area = grassArea(*ground, &lowest, &nearest);
        // The mesh is stretched by xScale when placed, so its hole is kGap / xScale on each side
        // in mesh units. At 0.4 that is 2.5 times kGap, and after stretching it is kGap again.
        EXPECT_NEAR(area, 40 * (40 - 2 * kGap / xScale), 0.5f) << "the rest is all there, once";
        EXPECT_GE(lowest, 0);
        EXPECT_GE(nearest * xScale, kGap * 0.99f);
    }

    // What the hole relies on: the track is above the grass wherever the hole is. And the
    // track leaves out what dips under the grass, which hides it.
    float dirt = 0;
    for (const Face& f : faces(*art::MeshFor("track"))) {
        dirt += f.Area();
        for (Vector3 p : {f.a, f.b, f.c}) {
            // The tiny allowance is for rounding where an edge was cut at height 0.
            EXPECT_GE(p.y, -1e-6f) << p.x << " " << p.z;
            // Within the hole and 0.2 beyond it the track must be strictly above the grass, or one
            // would look through the gap.
            if (std::abs(p.x) <= kGap + 0.2f) {
                EXPECT_GT(p.y, 0) << p.x << " " << p.z;
            }
        }
    }
    EXPECT_GT(dirt, 40 * 2 * (kGap + 0.1f)) << "the solid middle is all there";
    // At least a twentieth of the full 40 by 14 must be gone: less than 532 of 560.
    EXPECT_LT(dirt, 40 * 14 * 0.95f) << "the ragged edges are cut";

    // The slopes reach a unit under the ground's edge (no crack at the seam), below the field
    // there, so that the two surfaces never fight for the same pixels.
    for (const char* valley : {"valleyLeft", "valleyRight"}) {
        // Mirrors the left slope, so that for both a product of 0 or less means the part reaching
        // under the field.
        const float side = std::string_view(valley) == "valleyRight" ? 1 : -1;
        float under = 0;
        for (const Face& f : faces(*art::MeshFor(valley)))
            for (Vector3 p : {f.a, f.b, f.c})
                if (p.x * side <= 0) {
                    under = std::min(under, p.x * side);
                    EXPECT_LT(p.y, -0.01f) << valley << " " << p.x << " " << p.z;
                }
        // Stays 0 if no corner reaches under the field, so a slope that stops at the seam fails
        // here.
        EXPECT_LE(under, -0.5f) << valley;
    }
}

// A home screen cuts a maskable icon to its own shape and keeps at least the centred circle of
// 80 % of the width: every pixel is opaque, and outside that circle only the square's vertical
// gradient shows (each row one colour), so no horn or coin is cut off.
TEST(AppIcon, MaskableFillsTheSquareAndKeepsThePictureInsideTheSafeCircle) {
    for (int size : {192, 512}) {
        const Sprite icon = art::PaintAppIcon(size, true);
        ASSERT_EQ(icon.rgba.size(), size_t(size) * size * 4);
        // For 192 pixels the centre is 96 and the radius 76.8, which is 80 % of the width across.
        const float c = size / 2.0f, safe = 0.4f * size;
        for (int y = 0; y < size; ++y) {
            const unsigned char* row = icon.rgba.data() + size_t(y) * size * 4;
            const unsigned char* edge = row;  // x = 0 is outside the circle on every row
            for (int x = 0; x < size; ++x) {
                const unsigned char* px = row + x * 4;
                ASSERT_EQ(px[3], 255) << size << ": pixel " << x << "," << y;
                // Half a pixel is added to measure from the pixel's centre, which keeps the test
                // symmetric around the icon's middle.
                if (std::hypot(x + 0.5f - c, y + 0.5f - c) <= safe) continue;
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_NEAR(px[ch], edge[ch], 1) << size << ": pixel " << x << "," << y;
            }
        }
    }
    // The plain icon keeps its rounded, transparent corners.
    EXPECT_EQ(art::PaintAppIcon(64).rgba[3], 0);
}
