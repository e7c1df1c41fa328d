/*
 * Attaches components and spreads activity changes down the hierarchy: an object is active when
 * its own flag and its parent's state both are, and the world is told only of real changes, parent
 * before children.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

namespace vt {

GameObject& GameObject::Create(std::string name) {
    return World::Current().CreateObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view name) { return World::Current().Find(name); }

GameObject::GameObject(World& world, std::string n, uint64_t creationIndex)
    : name(std::move(n)), world_(world), creationIndex_(creationIndex) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // The component is owned and knows its object before the world hears of it.
    world_.ComponentAdded(ref);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    // Setting a child active under an inactive parent ends here: true and false gives false, as
    // before.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        world_.OnActivated(*this);
    else
        world_.OnDeactivated(*this);
    auto children = transform_.children();  // a callback may re-parent
    for (Transform* child : children) child->gameObject().RefreshActive(now);
}

}  // namespace vt
