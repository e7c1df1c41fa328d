#pragma once
// Components hang on game objects. Behaviour is the base of every script: it receives the
// lifecycle calls, schedules invokes by member pointer and runs routines.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vt {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // Plain switch; the systems that care (physics, navigation, drawing) read it every step.
    bool enabled = true;
    bool isActiveAndEnabled() const;

protected:
    // After the component is added to its object, and before it is destroyed.
    virtual void OnAttached() {}
    virtual void OnDetached() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
};

// Identity of a scheduled method: the class and the member pointer's bytes.
struct InvokeKey {
    std::type_index type{typeid(void)};
    std::array<unsigned char, 16> bytes{};
    bool operator==(const InvokeKey&) const = default;
    template <class C>
    static InvokeKey Of(void (C::*method)()) {
        static_assert(sizeof(method) <= 16);
        InvokeKey k;
        k.type = typeid(C);
        std::memcpy(k.bytes.data(), &method, sizeof(method));
        return k;
    }
};

class Behaviour : public Component {
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // Runs `method` once, `delay` seconds of game time from now.
    template <class C>
    void Invoke(void (C::*method)(), float delay) {
        Schedule(
            InvokeKey::Of(method), [this, method] { (static_cast<C*>(this)->*method)(); }, delay,
            -1);
    }
    // Runs `method` after `delay`, then every `rate` seconds of game time.
    template <class C>
    void InvokeRepeating(void (C::*method)(), float delay, float rate) {
        Schedule(
            InvokeKey::Of(method), [this, method] { (static_cast<C*>(this)->*method)(); }, delay,
            rate);
    }
    template <class C>
    void CancelInvoke(void (C::*method)()) {
        Cancel(InvokeKey::Of(method));
    }
    void CancelInvoke();
    template <class C>
    bool IsInvoking(void (C::*method)()) const {
        return Invoking(InvokeKey::Of(method));
    }

    // Runs the routine's body up to its first suspension at once; it then resumes in the
    // frame loop. It ends with this behaviour's destruction or deactivation.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    void Schedule(InvokeKey key, std::function<void()> fn, float delay, float rate);
    void Cancel(const InvokeKey& key);
    bool Invoking(const InvokeKey& key) const;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledSeen_ = false;  // OnEnable delivered for the current active period
};

}  // namespace vt
