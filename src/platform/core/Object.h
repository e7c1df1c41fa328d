#pragma once
// Every engine object carries a life token; Ref<T> is a weak handle that tests false once the
// object is gone (`if (animalChoosed)` is the "still exists" test of the scripts).
#include <memory>
#include <type_traits>

#include "platform/core/Assert.h"

namespace vt {

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<void> LifeToken() const { return life_; }
    bool IsAlive() const { return life_ != nullptr; }

protected:
    // Called by the world when the object is really destroyed: every handle turns false.
    void EndLife() { life_.reset(); }
    friend class World;

private:
    std::shared_ptr<char> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = p->LifeToken();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        VT_ASSERT(get(), "use of a destroyed or empty object handle");
        return ptr_;
    }
    T& operator*() const { return *operator->(); }
    // Identity, not liveness: a handle equals the object it was made from.
    bool operator==(const Ref& o) const { return ptr_ == o.ptr_; }
    bool operator==(const T* p) const { return ptr_ == p; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace vt
