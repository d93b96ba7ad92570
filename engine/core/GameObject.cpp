/*
 * Builds a scene object around its transform, takes in components and keeps the effective activity
 * of its subtree up to date. Both AddComponent forms end in Attach, which wires the component
 * before the world hears of it. SetActive changes the object's own flag, and
 * UpdateActiveInHierarchy combines it with the parents' state.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine::core {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
    // Wired by hand, not through Attach, so the transform takes slot 0 and transform_ is set
    // before any other component needs it.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->transform_ = t.get();
    t->type_ = FindTypeInfo(typeid(Transform));
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order of addition; the transform last.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetLayer(int layer) {
    // Out-of-range layers are ignored without a report.
    if (layer < 0 || layer > 31 || layer == layer_) return;
    layer_ = layer;
    for (auto& c : components_)
        if (!c->destroyed_) c->OnLayerChanged();
}

void GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    Component& ref = *c;
    ref.gameObject_ = this;
    ref.transform_ = transform_;
    ref.type_ = type;
    components_.push_back(std::move(c));
    if (transform_) transform_->ForgetListeners();  // the new one may listen
    if (auto* b = dynamic_cast<Behaviour*>(&ref)) behaviours_.push_back(b);
    if (live_) world_->OnComponentAttached(ref);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // A type without a factory yields null and leaves the object unchanged.
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    Attach(std::move(c), &type);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    // First settle the flags of the whole subtree, then send the callbacks, so that
    // an OnEnable already sees its children active.
    std::vector<GameObject*> changed;
    // One flag serves the whole batch, because descendants can only flip the same way as the
    // object above them.
    bool nowActive = false;
    auto visit = [&](auto& self, GameObject& o) -> void {
        const Transform* p = o.transform_->parent();
        const bool want = o.live_ && o.activeSelf_ &&
                          (!p || p->gameObject().activeInHierarchy_);
        if (want == o.activeInHierarchy_) return;
        // Set before descending, since each child reads its parent's flag.
        o.activeInHierarchy_ = want;
        nowActive = want;
        changed.push_back(&o);
        for (Transform* c : o.transform_->children()) self(self, c->gameObject());
    };
    visit(visit, *this);
    if (!changed.empty()) world_->SendActivation(changed, nowActive);
}

}  // namespace engine::core
