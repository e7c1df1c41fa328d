/*
 * Runs the objects, scripts, timers and routines of a world through one frame loop. Most effects
 * are deferred: wakes wait for the outermost build to end, Starts for the next scan, destroys and
 * requested scene loads for the end of the frame. Dying objects first get their callbacks, then
 * have their life ended, and only Sweep frees them and clears the lists that point at them. Loops
 * that call scripts over behaviours_ go by index up to a count taken beforehand, because a script
 * may append to the list while it runs.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Time.h"

namespace vt {
namespace {
World* gCurrent = nullptr;
// Fixed steps consume the accumulator down to this slack, so that float sums of a step
// size still count as whole steps.
constexpr double kStepSlack = 1e-6;
}  // namespace

// Worlds nest: each saves the one before it and puts it back when it ends, so they must be
// destroyed in reverse order of creation.
World::World() : previous_(gCurrent) { gCurrent = this; }

World::~World() {
    // OnDisable and OnDestroy run below and may ask for World::Current(), which has to be this
    // world.
    gCurrent = this;
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(*r);
    Sweep();
    objects_.clear();
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    invokes_.clear();
    // Subsystems go after the objects, since DestroyNow reports dying components to them.
    subsystems_.clear();
    gCurrent = previous_;
}

World& World::Current() {
    VT_ASSERT(gCurrent, "no world");
    return *gCurrent;
}
bool World::HasCurrent() { return gCurrent != nullptr; }

// ---- objects ---------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name) {
    // Held by unique_ptr, so the returned reference stays valid while objects_ grows, until the
    // object is swept.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextCreation_++));
    return *objects_.back();
}

GameObject& World::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation) {
    GameObject* root = nullptr;
    // The root is placed inside the build, so Awake and OnEnable already see the final pose.
    Build([&] {
        root = &prefab.build();
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
    });
    return *root;
}

void World::Build(const std::function<void()>& fn) {
    ++buildDepth_;
    fn();
    if (--buildDepth_ == 0) FlushPendingWakes();
}

void World::Destroy(GameObject& object) {
    if (object.destroyPending_) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyPending_ = true;
        for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
    }
    // Only the top object is queued, because DestroyNow collects its children; the marks above
    // hide the whole subtree from Find at once.
    pendingDestroy_.push_back(Ref<GameObject>(&object));
}

void World::DontDestroyOnLoad(GameObject& root) {
    // UnloadScene looks at the flag on roots only, so a child passed here keeps its whole tree.
    root.transform().root().gameObject().dontDestroyOnLoad_ = true;
}

GameObject* World::Find(std::string_view name) const {
    // Among equal names the earliest created object wins.
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

// ---- lifecycle ---------------------------------------------------------------------------

void World::ComponentAdded(Component& c) {
    c.OnAttached();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // Listed even when its object is inactive; OnActivated wakes it later.
        behaviours_.push_back(b);
        if (b->gameObject().activeInHierarchy()) Wake(*b);
    }
}

void World::Wake(Behaviour& b) {
    if (buildDepth_ > 0) {
        pendingWake_.push_back(&b);
        return;
    }
    // Awake runs once in a lifetime, even for a disabled script. enabledSeen_ instead pairs
    // OnEnable with OnDisable, and so may flip many times.
    if (!b.awoken_) {
        b.awoken_ = true;
        b.Awake();
    }
    // Checked after Awake, which may itself have disabled the script or destroyed its object.
    if (!b.enabledSeen_ && b.isActiveAndEnabled() && !b.gameObject().destroyed()) {
        b.enabledSeen_ = true;
        b.OnEnable();
    }
    startScanNeeded_ = true;
}

void World::FlushPendingWakes() {
    // Wakes may create more objects; those queue behind.
    for (size_t i = 0; i < pendingWake_.size(); ++i) {
        // Copied out by index, as Wake may append and move the storage. A script whose object is
        // inactive by now is dropped here and woken by OnActivated.
        Behaviour* b = pendingWake_[i];
        if (b && b->IsAlive() && b->gameObject().activeInHierarchy()) Wake(*b);
    }
    pendingWake_.clear();
}

void World::OnActivated(GameObject& go) {
    for (auto& c : go.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) Wake(*b);
}

void World::OnDeactivated(GameObject& go) {
    for (auto& c : go.components_) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        if (b->enabledSeen_) {
            b->enabledSeen_ = false;
            b->OnDisable();
        }
        // Routines end with the deactivation and do not resume on reactivation; invokes are left
        // alone.
        StopRoutines(*b);
    }
}

void World::RunPendingStarts() {
    if (!startScanNeeded_) return;
    // Cleared before the scan, so that a Wake caused by a Start can request another one.
    startScanNeeded_ = false;
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || b->started_ || !b->awoken_) continue;
        if (!b->isActiveAndEnabled()) {
            startScanNeeded_ = true;  // starts when it is enabled
            continue;
        }
        b->started_ = true;
        b->Start();
    }
    FlushPendingWakes();
}

// ---- frame -------------------------------------------------------------------------------

void World::Step(float realDeltaTime) {
    VT_ASSERT(!stepping_, "World::Step called from inside its own step");
    stepping_ = true;
    World* saved = gCurrent;
    gCurrent = this;
    ++Time::frameCount;
    Time::unscaledDeltaTime = realDeltaTime;
    // A 1 s hitch at timeScale 0.5 advances the game by 1/3 x 0.5, about 0.167 s.
    float dt = std::min(realDeltaTime, Time::kMaxDeltaTime) * Time::timeScale;
    time_ += dt;
    Time::time = float(time_);
    Time::deltaTime = dt;

    if (onSampleInput) onSampleInput();
    FlushPendingWakes();
    // Scripts woken after this point have not started, so their first FixedUpdate and Update come
    // no earlier than the next frame.
    RunPendingStarts();
    RunFixedSteps(dt);
    // The fixed steps left their own step size here; Update must see the frame's.
    Time::deltaTime = dt;

    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->Update();
    }
    FlushPendingWakes();
    RunInvokes();
    RunRoutines();
    FlushPendingWakes();
    for (auto& s : subsystems_) s->LateFrame(dt);
    ProcessDestroys();
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        // Cleared before loading, so a LoadScene call from the new scene's Awake survives as a
        // request for the next frame.
        pendingScene_ = -1;
        LoadSceneNow(index);
    }
    // Erasing nulls shifts indices, so it waits until the frame's loops over behaviours_ are over.
    CompactBehaviours();
    gCurrent = saved;
    stepping_ = false;
}

void World::RunFixedSteps(float dt) {
    accumulator_ += dt;
    // Guard against a pathological tiny step; at most a third of a second's worth of steps.
    int budget = 1000;
    while (budget-- > 0) {
        // Read again on each pass, because a FixedUpdate may change it. With 0.05 s accumulated
        // and a 0.02 s step, two steps run and 0.01 s stays for the next frame.
        float step = Time::fixedDeltaTime;
        if (step <= 0 || accumulator_ + kStepSlack < step) break;
        accumulator_ -= step;
        Time::inFixedStep = true;
        Time::deltaTime = step;
        lastStep_ = Transform::BeginFixedStep();
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
        }
        for (auto& s : subsystems_) s->FixedStep(step);
        // Ends the blended motion before the queued wakes run, so poses set in Awake show at once.
        Transform::EndFixedStep();
        Time::inFixedStep = false;
        FlushPendingWakes();
    }
    // The slack can let a step run slightly early: 0.0199995 s accumulated passes for 0.02 and
    // leaves about -0.0000005.
    if (accumulator_ < 0) accumulator_ = 0;
}

DrawBlend World::drawBlend() const {
    // The step that comes next: fixedDeltaTime may have changed since the last one ran.
    const double step = Time::fixedDeltaTime;
    // 0.005 s left over with a 0.02 s step gives 0.25. The clamp matters when the step has just
    // shrunk below what is left over.
    const double alpha = step > 0 ? std::clamp(accumulator_ / step, 0.0, 1.0) : 1.0;
    return {lastStep_, float(alpha)};
}

// ---- invokes -----------------------------------------------------------------------------

void World::AddInvoke(Behaviour& owner, InvokeKey key, std::function<void()> fn, float delay,
                      float rate) {
    auto r = std::make_unique<InvokeRecord>();
    r->owner = &owner;
    // The Ref tells whether the owner still lives; the plain pointer is only compared, never
    // followed.
    r->ownerPtr = &owner;
    r->key = key;
    r->fn = std::move(fn);
    r->fireTime = time_ + delay;
    r->rate = rate;
    r->seq = nextInvokeSeq_++;
    invokes_.push_back(std::move(r));
}

void World::CancelInvokes(const Behaviour& owner, const InvokeKey* key) {
    // Only marks the records, since RunInvokes may be walking pointers to them; it erases them
    // when its loop is done. A null key cancels all of the owner's invokes.
    for (auto& r : invokes_)
        if (r->ownerPtr == &owner && (!key || r->key == *key)) r->cancelled = true;
}

bool World::HasInvoke(const Behaviour& owner, const InvokeKey& key) const {
    for (auto& r : invokes_)
        if (!r->cancelled && r->ownerPtr == &owner && r->key == key && r->owner) return true;
    return false;
}

void World::RunInvokes() {
    // Collected up front, so an invoke added by a callback waits for the next frame even with no
    // delay.
    std::vector<InvokeRecord*> due;
    for (auto& r : invokes_)
        if (!r->cancelled && r->fireTime <= time_ + kStepSlack) due.push_back(r.get());
    // seq breaks ties in the order the invokes were added, which std::sort alone would not keep.
    std::sort(due.begin(), due.end(), [](auto* a, auto* b) {
        return a->fireTime != b->fireTime ? a->fireTime < b->fireTime : a->seq < b->seq;
    });
    for (InvokeRecord* r : due) {
        // An earlier callback of this batch may have cancelled it.
        if (r->cancelled) continue;
        if (!r->owner) {
            r->cancelled = true;
            continue;
        }
        // Settled before the call, so a callback can cancel its own repetition. The rate is added
        // to the planned time, not the current one: due at 1.00 with rate 0.1 but run at 1.03, it
        // is next due at 1.10. It fires at most once a frame.
        if (r->rate > 0)
            r->fireTime += r->rate;
        else
            r->cancelled = true;
        r->fn();
    }
    std::erase_if(invokes_, [](auto& r) { return r->cancelled; });
}

// ---- routines ----------------------------------------------------------------------------

void World::StartRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    auto rec = std::make_unique<RoutineRecord>();
    rec->owner = &owner;
    rec->ownerPtr = &owner;
    rec->handle = h;
    RoutineRecord* r = rec.get();
    routines_.push_back(std::move(rec));
    // Runs the body up to its first wait right away, inside the caller.
    Resume(*r);
}

void World::Resume(RoutineRecord& r) {
    // While this is set, Sweep and RunRoutines leave the coroutine frame alone; destroying it
    // during its own execution would be undefined.
    r.running = true;
    r.handle.resume();
    r.running = false;
    if (r.handle.done()) r.stopped = true;
    auto& p = r.handle.promise();
    // Each wait lasts at least until the next frame, even one of zero seconds.
    r.resumeFrame = Time::frameCount + 1;
    r.resumeTime = time_ + (p.wait == Routine::promise_type::Wait::Seconds ? p.seconds : 0);
}

void World::StopRoutines(const Behaviour& owner) {
    for (auto& r : routines_)
        if (r->ownerPtr == &owner) r->stopped = true;
}

void World::RunRoutines() {
    size_t n = routines_.size();
    // Routines started during this loop have already run their first part and are not visited
    // until the next frame.
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord* r = routines_[i].get();
        if (r->stopped) continue;
        if (!r->owner) {
            r->stopped = true;
            continue;
        }
        if (Time::frameCount < r->resumeFrame) continue;
        auto wait = r->handle.promise().wait;
        if (wait == Routine::promise_type::Wait::Seconds && time_ + kStepSlack < r->resumeTime)
            continue;
        Resume(*r);
    }
    std::erase_if(routines_, [](auto& r) {
        if (!r->stopped || r->running) return false;
        r->handle.destroy();
        return true;
    });
}

// ---- destroy and scenes --------------------------------------------------------------------

void World::ProcessDestroys() {
    // OnDestroy may destroy more objects.
    while (!pendingDestroy_.empty()) {
        // Taken out whole, so destroys queued by OnDestroy form the next batch.
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& g : batch)
            if (g) DestroyNow(*g);  // null when an ancestor in the batch went first
    }
    Sweep();
}

void World::DestroyNow(GameObject& go) {
    std::vector<GameObject*> subtree{&go};
    // The list grows while it is walked, which puts parents before their children.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
    for (GameObject* g : subtree) g->destroyPending_ = true;
    if (Transform* p = go.transform().parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &go.transform()),
                       siblings.end());
        // Cleared directly, as SetParent would refresh the active state of a dying object.
        go.transform().parent_ = nullptr;
        go.transform().Touch();
    }
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // A script that never awoke gets neither OnDisable nor OnDestroy.
            if (!b || !b->awoken_) continue;
            if (b->enabledSeen_) {
                b->enabledSeen_ = false;
                b->OnDisable();
            }
            b->OnDestroy();
        }
    }
    // A second pass, so that during the callbacks above no object of the subtree has had its life
    // ended yet.
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            for (auto& s : subsystems_) s->OnComponentDestroyed(*c);
            c->OnDetached();
            c->EndLife();  // invokes and routines of a dead owner go in the sweep
        }
        g->EndLife();
    }
    sweepNeeded_ = true;
}

// One pass over the lists for a whole batch of destroys, so that unloading a scene of
// thousands of objects stays linear.
void World::Sweep() {
    if (!sweepNeeded_) return;
    sweepNeeded_ = false;
    // Nulled rather than erased, to keep the indices of any running loop valid.
    for (Behaviour*& b : behaviours_)
        if (b && !b->IsAlive()) {
            b = nullptr;
            behavioursDirty_ = true;
        }
    for (Behaviour*& b : pendingWake_)
        if (b && !b->IsAlive()) b = nullptr;
    std::erase(pendingWake_, nullptr);
    std::erase_if(invokes_, [](auto& r) { return !r->owner; });
    std::erase_if(routines_, [](auto& r) {
        // A routine still executing is kept; RunRoutines retires it later, on finding its owner
        // gone.
        if (r->owner || r->running) return false;
        r->handle.destroy();
        return true;
    });
    // Last, because the IsAlive checks above read components these objects own.
    std::erase_if(objects_, [](auto& o) { return !o->IsAlive(); });
}

void World::CompactBehaviours() {
    if (!behavioursDirty_) return;
    std::erase(behaviours_, nullptr);
    behavioursDirty_ = false;
}

void World::RegisterScene(int index, std::function<void(World&)> builder) {
    scenes_[index] = std::move(builder);
}

// The last request in a frame wins.
void World::LoadScene(int index) { pendingScene_ = index; }

void World::UnloadScene() {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->dontDestroyOnLoad_) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(*r);
    // Handles the objects that OnDestroy handlers queued meanwhile.
    ProcessDestroys();
    Sweep();
}

void World::LoadSceneNow(int index) {
    World* saved = gCurrent;
    gCurrent = this;
    UnloadScene();
    auto it = scenes_.find(index);
    VT_ASSERT(it != scenes_.end(), "scene not registered");
    ++sceneLoads_;
    // As one build, so no script wakes before the whole scene exists.
    Build([&] { it->second(*this); });
    startScanNeeded_ = true;
    CompactBehaviours();
    gCurrent = saved;
}

void World::ApplicationPause(bool paused) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awoken_ && b->isActiveAndEnabled())
            b->OnApplicationPause(paused);
}

void World::ApplicationQuit() {
    if (quitDone_) return;
    // Set before the callbacks, so a nested call returns at once.
    quitDone_ = true;
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awoken_ && b->isActiveAndEnabled())
            b->OnApplicationQuit();
}

// ---- script conveniences -----------------------------------------------------------------

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation) {
    return World::Current().Instantiate(prefab, position, rotation);
}
void Destroy(GameObject& object) { World::Current().Destroy(object); }
void DontDestroyOnLoad(GameObject& root) { World::Current().DontDestroyOnLoad(root); }

}  // namespace vt
