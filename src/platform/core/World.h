#pragma once
// The world owns every game object and runs the frame loop:
//  1 sample input, 2 pending Starts, 3 fixed steps (FixedUpdate, physics, contacts),
//  4 Update, 5 due invokes then due routines, 6 systems (navigation, animators, particles),
//  7 deferred destroys then a pending scene load. Drawing and mixing are the app's.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace vt {

// Engine systems that live beside the objects (physics, navigation, animation, audio).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // One physics step of dt game seconds, after every FixedUpdate; delivers contacts.
    virtual void FixedStep(float) {}
    // Step 6 of the frame, with the frame's game delta time.
    virtual void LateFrame(float) {}
    // A component is about to be deleted (its object was destroyed).
    virtual void OnComponentDestroyed(Component&) {}
};

// A template: a builder that makes a fresh copy of an object tree and returns its root.
struct Prefab {
    std::string name;
    std::function<GameObject&()> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    static World& Current();
    static bool HasCurrent();

    // Objects
    GameObject& CreateObject(std::string name);
    // Calls the builder, places the new root, then wakes what it created.
    GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation);
    void Destroy(GameObject& object);  // at the end of the frame, with its children
    void DontDestroyOnLoad(GameObject& root);
    GameObject* Find(std::string_view name) const;  // active objects only
    template <class T>
    T* FindObjectOfType() const {
        for (auto* b : behaviours_)
            if (b && b->gameObject().activeInHierarchy() && !b->gameObject().destroyed())
                if (auto* t = dynamic_cast<T*>(b)) return t;
        return nullptr;
    }
    // Every live object, in creation order.
    std::vector<GameObject*> Objects() const;
    // Builds inside `fn` wake (Awake, OnEnable) only when the outermost build ends, so that a
    // builder can fill the fields of its scripts first.
    void Build(const std::function<void()>& fn);

    // Scenes
    void RegisterScene(int index, std::function<void(World&)> builder);
    void LoadScene(int index);     // takes effect at the end of the frame
    void LoadSceneNow(int index);  // for start-up and tests
    int sceneLoads() const { return sceneLoads_; }

    // The frame loop. realDeltaTime is the wall (or headless) time of the frame in seconds.
    void Step(float realDeltaTime);
    // What the picture drawn after this frame blends: objects moved in the last fixed step,
    // by the part of the next step the clock has already run.
    DrawBlend drawBlend() const;
    void ApplicationPause(bool paused);
    void ApplicationQuit();  // every OnApplicationQuit, once
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Systems
    template <class T, class... Args>
    T& AddSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        subsystems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSubsystem() const {
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // Called by the input layer in step 1, so that UI clicks are handled there.
    std::function<void()> onSampleInput;

    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

    // The live components of one kind in this world, in attach order, kept by the kind's
    // OnAttached and OnDetached, so that the system advancing them walks only those.
    template <class T>
    std::vector<T*>& Registry() {
        std::unique_ptr<RegistryBase>& slot = registries_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<TypedRegistry<T>>();
        return static_cast<TypedRegistry<T>&>(*slot).items;
    }
    // Enters and leaves a registry: once each, in pairs.
    template <class T>
    void Enlist(T* item) {
        std::vector<T*>& items = Registry<T>();
        VT_ASSERT(std::find(items.begin(), items.end(), item) == items.end(), "registered twice");
        items.push_back(item);
    }
    template <class T>
    void Delist(T* item) {
        size_t removed = std::erase(Registry<T>(), item);
        VT_ASSERT(removed == 1, "left a registry it had not entered");
    }

private:
    friend class GameObject;
    friend class Behaviour;
    struct RegistryBase {
        virtual ~RegistryBase() = default;
    };
    template <class T>
    struct TypedRegistry : RegistryBase {
        std::vector<T*> items;
    };
    struct InvokeRecord {
        Ref<Behaviour> owner;
        Behaviour* ownerPtr;
        InvokeKey key;
        std::function<void()> fn;
        double fireTime;
        float rate;  // < 0: once
        uint64_t seq;
        bool cancelled = false;
    };
    struct RoutineRecord {
        Ref<Behaviour> owner;
        Behaviour* ownerPtr;
        Routine::Handle handle;
        int resumeFrame = 0;
        double resumeTime = 0;
        bool stopped = false;
        bool running = false;
    };

    void Wake(Behaviour& b);
    void OnActivated(GameObject& go);
    void OnDeactivated(GameObject& go);
    void ComponentAdded(Component& c);
    void FlushPendingWakes();
    void RunPendingStarts();
    void RunFixedSteps(float dt);
    void RunInvokes();
    void RunRoutines();
    void Resume(RoutineRecord& r);
    void ProcessDestroys();
    void DestroyNow(GameObject& go);
    void UnloadScene();
    void CompactBehaviours();
    void Sweep();
    void StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutines(const Behaviour& owner);
    void AddInvoke(Behaviour& owner, InvokeKey key, std::function<void()> fn, float delay,
                   float rate);
    void CancelInvokes(const Behaviour& owner, const InvokeKey* key);
    bool HasInvoke(const Behaviour& owner, const InvokeKey& key) const;

    // Before the objects: a component leaving at the world's end still finds its registry.
    std::map<std::type_index, std::unique_ptr<RegistryBase>> registries_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // creation order; null where destroyed
    std::vector<Behaviour*> pendingWake_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<std::unique_ptr<InvokeRecord>> invokes_;
    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    bool startScanNeeded_ = false;
    bool stepping_ = false;  // inside Step: a nested call is a fault
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::map<int, std::function<void(World&)>> scenes_;
    int pendingScene_ = -1;
    int buildDepth_ = 0;
    int sceneLoads_ = 0;
    uint64_t nextCreation_ = 0;
    uint64_t nextInvokeSeq_ = 0;
    double time_ = 0;         // game time, double for long runs
    double accumulator_ = 0;  // game time not yet consumed by fixed steps
    uint64_t lastStep_ = 0;   // the number of the last fixed step run
    bool quitRequested_ = false;
    bool quitDone_ = false;
    bool behavioursDirty_ = false;
    bool sweepNeeded_ = false;
    World* previous_ = nullptr;
};

// Script-side conveniences, acting on the current world.
GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation);
void Destroy(GameObject& object);
inline void Destroy(Ref<GameObject> object) {
    if (object) Destroy(*object);
}
void DontDestroyOnLoad(GameObject& root);
template <class T>
T* FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
}
struct SceneManager {
    static void LoadScene(int index) { World::Current().LoadScene(index); }
};

}  // namespace vt
