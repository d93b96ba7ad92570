#pragma once
#include <cstddef>
#include <string>
#include <typeindex>

#include "engine/core/Object.h"

namespace engine::core {

class GameObject;
class Transform;
class World;
struct TypeInfo;

// The reflected type registered for a C++ type, or null.
const TypeInfo* FindTypeInfo(std::type_index type);

// Something attached to a GameObject. Engine components (bodies, colliders,
// renderers, sources) override the lifecycle hooks to register with their subsystem.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    // Kept on the component: a collider told of a move reaches its transform without
    // reading its object.
    Transform& transform() const { return *transform_; }
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }

    // The reflected type of this component (set when it is attached).
    const TypeInfo* type() const { return type_; }

    template <class T>
    T* GetComponent() const;

    // Lifecycle, called by the world. Awake once when the object first becomes
    // active in the hierarchy; OnEnable/OnDisable each time it becomes (in)active
    // (and, for behaviours, when enabled changes); OnDestroy once on removal.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called when the object's transform (or a parent's) has been moved by code. An
    // override must not call this version: it marks the component as one that does not
    // listen, and moves skip it (and an object with no listener at all) from then on.
    virtual void OnTransformChanged() { listensToTransform_ = false; }
    // Called, before the move itself is told, on every component at and below a transform
    // that was given another parent.
    virtual void OnTransformParentChanged() {}
    // Called when the object's layer changes.
    virtual void OnLayerChanged() {}

    // Components with an on/off switch (behaviours, colliders, renderers, sources) use
    // this flag; OnEnable/OnDisable follow it while the object is active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

private:
    friend class GameObject;
    friend class World;
    friend class Transform;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's, which it keeps for life
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledNotified_ = false;  // OnEnable was sent and OnDisable not yet
    bool destroyed_ = false;
    bool listensToTransform_ = true;  // until the base OnTransformChanged has run
    size_t registrySlot_ = 0;  // index in the world's list of components of this type
};

}  // namespace engine::core
