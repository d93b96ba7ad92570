#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game::core {

// A contract served by a live component: empty once the component is removed, so a
// reader never calls into a destroyed implementation.
template <class I>
class Seam {
public:
    // Serves `api` from `owner` (the last one set wins).
    void Set(engine::core::Component& owner, I& api) {
        owner_ = &owner;
        api_ = &api;
    }
    // Serves it only while nothing live serves it yet (the first one wins).
    void SetIfEmpty(engine::core::Component& owner, I& api) {
        if (!get()) Set(owner, api);
    }
    // Stops serving, if `owner` is the one serving.
    void Clear(const engine::core::Component& owner) {
        if (owner_.get() == &owner) {
            owner_ = nullptr;
            api_ = nullptr;
        }
    }
    I* get() const { return owner_ ? api_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::core::Ref<engine::core::Component> owner_;
    I* api_ = nullptr;
};

}  // namespace game::core
