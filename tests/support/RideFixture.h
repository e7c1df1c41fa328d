#pragma once
// A small headless ride scene: a world with physics and navigation, the device doubles, every
// static back at its process-start value, and helpers to place the ground, animals laid out as
// the herd's templates are, the rider, a rival, and the managers; input is scripted and time
// is stepped at 1/60 s.
#include <string>
#include <vector>

#include "actors/herd/AnimalController.h"
#include "actors/herd/BuffaloController.h"
#include "actors/riders/PlayerController.h"
#include "actors/riders/RivalController.h"
#include "kinds/AnimalKind.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Ui.h"
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"
#include "session/presentation/UIManager.h"

namespace vt::test {

// Runs before the world exists, so that nothing of an earlier test leaks in.
struct ProcessReset {
    ProcessReset() {
        Device::ResetToDoubles();
        Statics::ResetAll();
        Time::Reset();
        Input::Reset();
        EventSystem::Reset();
        Log::Clear();
        Log::SetEcho(false);
        Random::InitState(7);
        Screen::width = 1080;
        Screen::height = 1920;
    }
};

struct RideFixture : ProcessReset {
    static constexpr float kFrame = 1.0f / 60;

    World world;
    PhysicsWorld& physics = world.AddSubsystem<PhysicsWorld>();
    NavigationWorld& navigation = world.AddSubsystem<NavigationWorld>();

    // The eleven body materials of the riders, and the highlight.
    Material global{"Global"}, zebra{"Zebra"}, gratiszeb{"Gratiszeb"}, zinata{"Zinata"},
        zepouli{"Zepouli"}, zepriscus{"Zepriscus"}, giraffe{"Giraffe"}, ganasraffe{"Ganasraffe"},
        gipuffy{"Gipuffy"}, gipouli{"Gipouli"}, gispiculus{"Gispiculus"}, golden{"Golden"};

    PlayerController* player = nullptr;
    AudioManager* audio = nullptr;
    GameManager* gameManager = nullptr;
    UIManager* ui = nullptr;

    RideFixture() { UseStandardInput(world); }
    ~RideFixture() {
        Screen::width = 1080;
        Time::timeScale = 1;
    }

    // ---- scene pieces ------------------------------------------------------------------------

    GameObject& Box(const std::string& name, const std::string& tag, Vector3 centre, Vector3 size,
                    bool trigger = false) {
        GameObject& g = GameObject::Create(name);
        g.tag = tag;
        g.transform().SetPosition(centre);
        auto& box = g.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return g;
    }

    // A slab tagged "ground" whose top is at y = 0.
    GameObject& Ground(float minX = -20, float maxX = 20, float minZ = -100, float maxZ = 400) {
        return Box("Ground", "ground", {(minX + maxX) / 2, -0.5f, (minZ + maxZ) / 2},
                   {maxX - minX, 1, maxZ - minZ});
    }

    // An animal laid out as the herd's templates: the root with the behaviour, body, capsule and
    // agent; the model (named after the kind) with the animator; the body renderer on the
    // model's second child; the mount point five first-children deep; the root's second child
    // switched off by a crash; the alert sign.
    template <class Script = AnimalController>
    GameObject& BuildAnimal(const std::string& kind, const std::string& rootName = "Animal") {
        GameObject& root = GameObject::Create(rootName);
        root.tag = "animal";
        GameObject& model = Child(root, kind);
        model.AddComponent<Animator>().triggers = {"run", "wild", "dead"};
        GameObject& hips = Child(model, "Hips");
        GameObject& body = Child(model, "Body");
        body.AddComponent<MeshRenderer>().material = &global;
        GameObject& spine = Child(hips, "Spine");
        GameObject& saddle = Child(spine, "Saddle");
        GameObject& mount = Child(saddle, "MountPoint");
        mount.transform().SetLocalPosition({0, 1.5f, 0});
        Child(root, "Shadow");
        GameObject& alert = Child(root, "Alert");
        alert.AddComponent<Animator>().triggers = {"alert"};
        alert.SetActive(false);
        GameObject& dust = Child(root, "RunDust");
        dust.AddComponent<ParticleSystem>();
        GameObject& coin = Child(root, "CoinBurst");
        coin.AddComponent<ParticleSystem>();

        auto& rb = root.AddComponent<Rigidbody>();
        rb.SetMass(50);
        rb.SetConstraints(kFreezeRotation);
        auto& capsule = root.AddComponent<CapsuleCollider>();
        capsule.radius = 0.5f;
        capsule.height = 2;
        capsule.center = {0, 0.5f, 0};
        root.AddComponent<NavMeshAgent>();
        auto& script = root.AddComponent<Script>();
        script.Alert = &alert;
        script.ParticleRunDust = dust.GetComponent<ParticleSystem>();
        script.ParticleCoin = coin.GetComponent<ParticleSystem>();
        return root;
    }

    Prefab AnimalPrefab(const std::string& kind = "Buffalo") {
        return {kind,
                [this, kind]() -> GameObject& { return BuildAnimal(kind, kind + "(Clone)"); }};
    }

    GameObject& Animal(const std::string& kind, Vector3 position) {
        GameObject* g = nullptr;
        world.Build([&] {
            g = &BuildAnimal(kind);
            g->transform().SetPosition(position);
        });
        return *g;
    }

    GameObject& TutorialBuffalo(Vector3 position) {
        GameObject* g = nullptr;
        world.Build([&] {
            g = &BuildAnimal<BuffaloController>("Buffalo", "TutorialBuffalo");
            g->transform().SetPosition(position);
        });
        return *g;
    }

    template <class Rider>
    void GiveMaterials(Rider& r) {
        r.GlobalMaterial = &global;
        r.ZebraMaterial = &zebra;
        r.GratiszebMaterial = &gratiszeb;
        r.ZinataMaterial = &zinata;
        r.ZepouliMaterial = &zepouli;
        r.ZepriscusMaterial = &zepriscus;
        r.GiraffeMaterial = &giraffe;
        r.GanasraffeMaterial = &ganasraffe;
        r.GipuffyMaterial = &gipuffy;
        r.GipouliMaterial = &gipouli;
        r.GispiculusMaterial = &gispiculus;
    }

    // The player's rider, standing free at `position`; the catch zone (radius 4) is centred a
    // little ahead of it.
    PlayerController& Rider(Vector3 position = {0, 1, 0}) {
        world.Build([&] {
            GameObject& g = GameObject::Create("Player");
            g.transform().SetPosition(position);
            GameObject& model = Child(g, "RiderModel");
            model.AddComponent<Animator>().triggers = {"fly",   "catch", "dead",  "fall1",
                                                       "fall2", "fall3", "fall4", "fall5"};
            GameObject& zone = Child(g, "CatchZonePos");
            zone.transform().SetLocalPosition({0, 0, 1});
            auto& capsule = zone.AddComponent<CapsuleCollider>();
            capsule.radius = 4;
            capsule.height = 8;
            capsule.isTrigger = true;
            GameObject& rope = Child(g, "Rope");
            GameObject& marker = GameObject::Create("ImageCatchZone");
            marker.AddComponent<Image>().raycastTarget = false;
            marker.SetActive(false);
            GameObject& catchFx = GameObject::Create("ParticleCatch");
            catchFx.AddComponent<ParticleSystem>();
            GameObject& dust = GameObject::Create("CollisionDust");
            dust.AddComponent<ParticleSystem>();
            GameObject& water = GameObject::Create("CollisionWater");
            water.AddComponent<ParticleSystem>();

            g.AddComponent<Rigidbody>().SetKinematic(true);
            g.AddComponent<BoxCollider>().size = {0.6f, 1.2f, 0.6f};
            g.AddComponent<NavMeshObstacle>().enabled = false;
            auto& p = g.AddComponent<PlayerController>();
            GiveMaterials(p);
            p.Golden = &golden;
            p.CatchZonePos = &zone;
            p.Rope = &rope;
            p.ImageCatchZone = marker.GetComponent<Image>();
            p.ParticleCatch = catchFx.GetComponent<ParticleSystem>();
            p.CollisionDust = dust.GetComponent<ParticleSystem>();
            p.CollisionWater = water.GetComponent<ParticleSystem>();
            player = &p;
        });
        navigation.SetFocus(&player->transform());
        return *player;
    }

    // A rival rider standing free (its catch zone a small trigger around it).
    RivalController& Rival(Vector3 position) {
        RivalController* r = nullptr;
        world.Build([&] {
            GameObject& g = GameObject::Create("Rival");
            g.transform().SetPosition(position);
            Child(g, "RivalModel").AddComponent<Animator>().triggers = {"fly", "catch", "dead"};
            GameObject& zone = Child(g, "RivalCatchZone");
            auto& capsule = zone.AddComponent<CapsuleCollider>();
            capsule.radius = 1.5f;
            capsule.height = 3;
            capsule.isTrigger = true;
            g.AddComponent<Rigidbody>().SetKinematic(true);
            g.AddComponent<BoxCollider>().size = {0.6f, 1.2f, 0.6f};
            g.AddComponent<NavMeshObstacle>().enabled = false;
            r = &g.AddComponent<RivalController>();
            GiveMaterials(*r);
            r->CatchZonePos = &zone;
        });
        return *r;
    }

    // The game manager, the HUD (with the coin pop-up) and an audio manager whose table holds
    // every sound the ride plays. The stored settings are what the HUD loads 0.1 s in.
    void Managers(bool sound = true, bool vibrate = true) {
        Device::Prefs().SetInt("Sound", sound ? 1 : 0);
        Device::Prefs().SetInt("Vibrate", vibrate ? 1 : 0);
        world.Build([&] {
            GameObject& a = GameObject::Create("AudioManager");
            auto& am = a.AddComponent<AudioManager>();
            for (const char* name : {"Main", "jungle", "Run", "Coin", "jump", "catch", "Alert",
                                     "Cow", "Zebra", "Giraffe", "Elephant"}) {
                Sound sound;
                sound.name = name;
                am.sounds.push_back(sound);
            }
            audio = &am;
            GameObject& u = GameObject::Create("UIManager");
            ui = &u.AddComponent<UIManager>();
            GameObject& pop = GameObject::Create("CatchCoinAnimText");
            pop.AddComponent<Text>();
            pop.AddComponent<Animator>().triggers = {"run"};
            ui->CatchCoinAnimText = &pop;
            GameObject& g = GameObject::Create("GameManager");
            gameManager = &g.AddComponent<GameManager>();
        });
        GameManager::Sounds = sound;
        GameManager::Vibrate = vibrate;
    }

    // Seats the rider on the animal's mount point, as a completed mount leaves it.
    void Mount(PlayerController& rider, GameObject& animal) {
        Transform* mount = MountPointOf(animal);
        rider.transform().SetParent(mount, false);
        rider.transform().SetLocalPosition({0, 0, 0});
        rider.transform().SetLocalRotation(math::Identity());
        rider.gameObject().GetComponent<Rigidbody>()->SetKinematic(true);
        rider.gameObject().GetComponent<BoxCollider>()->isTrigger = true;
        if (auto* herd = animal.GetComponent<AnimalController>()) herd->Active = true;
        if (auto* buffalo = animal.GetComponent<BuffaloController>()) buffalo->Active = true;
        animal.tag = "Untagged";
    }

    // Lets every Start run, then starts the run the way StartSeter leaves the flags.
    void StartRun(bool tutorialOver = true) {
        navigation.BuildAllNow();
        Frames(1);
        GameManager::IsStart = true;
        GameManager::TutorialPlayedAndEnd = tutorialOver;
        if (tutorialOver && GameManager::GameRunCounter <= 5) GameManager::GameRunCounter = 6;
    }

    // ---- input and time ---------------------------------------------------------------------

    void Press() { Input::QueuePress(Input::mousePosition()); }
    void Release() { Input::QueueRelease(Input::mousePosition()); }
    void Move(float dx) { Input::QueueMoveBy(dx, 0); }

    void Frames(int n) {
        for (int k = 0; k < n; ++k) world.Step(kFrame);
    }
    void Seconds(float s) { Frames(int(s / kFrame + 0.5f)); }
    // Steps until `done` holds, at most `maxFrames` frames; false if it never did.
    template <class Pred>
    bool StepUntil(Pred done, int maxFrames = 2000) {
        for (int k = 0; k < maxFrames; ++k) {
            if (done()) return true;
            world.Step(kFrame);
        }
        return done();
    }

    // How often the audio manager has started the named sound.
    int Plays(const std::string& name) const {
        if (!audio) return 0;
        for (const Sound& s : audio->sounds)
            if (s.name == name) return s.source ? int(s.source->playSerial()) : 0;
        return 0;
    }
    static const std::vector<int>& Vibrations() { return Device::Vibrator().requests(); }

    static float Yaw(const Transform& t) {
        float y = t.eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }

private:
    static GameObject& Child(GameObject& parent, const std::string& name) {
        GameObject& c = GameObject::Create(name);
        c.transform().SetParent(&parent.transform(), false);
        return c;
    }
};

}  // namespace vt::test
