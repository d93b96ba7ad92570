/*
 * Runs the registered animators in two passes: OnAnimate advances and poses them, and OnPoseDone
 * sends the notices still held. The animator list borrows its pointers, while the controller list
 * shares ownership. Add and Remove keep each animator's back pointer in step with the list.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"

namespace engine::anim {

AnimationSystem::~AnimationSystem() {
    // An animator that outlives the system would otherwise call Remove on it from its own
    // destructor.
    for (Animator* a : animators_) a->system_ = nullptr;
}

void AnimationSystem::OnAnimate(core::World& world) {
    const float dt = world.time().deltaTime;
    for (Animator* a : animators_) a->Evaluate(dt);
}

void AnimationSystem::OnPoseDone(core::World&) {
    for (Animator* a : animators_) a->TellPose();
}

void AnimationSystem::Add(Animator& a) {
    a.system_ = this;
    animators_.push_back(&a);
}

void AnimationSystem::Remove(Animator& a) {
    std::erase(animators_, &a);
    a.system_ = nullptr;
}

std::shared_ptr<AnimatorController> AnimationSystem::FindController(std::string_view name) const {
    for (auto& c : controllers_)
        if (c->name == name) return c;
    return nullptr;
}

void AnimationSystem::KeepController(std::shared_ptr<AnimatorController> c) { controllers_.push_back(std::move(c)); }

}  // namespace engine::anim
