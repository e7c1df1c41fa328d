#pragma once
// A named, tagged object with an active flag, a transform and components. Created and owned
// by the world; scripts hold Ref<GameObject> handles.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vt {

class World;

class GameObject final : public Object {
public:
    // Creates an object at the root of the current world.
    static GameObject& Create(std::string name = "GameObject");
    // The active object with this name, or null.
    static GameObject* Find(std::string_view name);

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool destroyed() const { return destroyPending_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then children depth-first; only objects active in the hierarchy.
    template <class T>
    T* GetComponentInChildren() const {
        if (!activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    World& world() const { return world_; }
    uint64_t creationIndex() const { return creationIndex_; }

    GameObject(World& world, std::string name, uint64_t creationIndex);
    ~GameObject() override;

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);

    World& world_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool dontDestroyOnLoad_ = false;
    uint64_t creationIndex_;
};

}  // namespace vt
