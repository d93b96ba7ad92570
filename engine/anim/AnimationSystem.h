#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine::anim {

class Animator;
struct AnimatorController;

// Poses every enabled Animator once per frame, after Update (and its delayed calls) and
// before LateUpdate, so behaviours may overwrite bones in LateUpdate for that frame; a pose
// held back (Animator::holdPoseNotice) is told right after LateUpdate (OnPoseDone).
// Install with world.AddSubsystem<AnimationSystem>(); without it animators hold their
// parameters but never move a bone. Keeps each controller file read once.
class AnimationSystem final : public core::Subsystem {
public:
    AnimationSystem() = default;
    ~AnimationSystem() override;

    void OnAnimate(core::World& world) override;
    void OnPoseDone(core::World& world) override;

    void Add(Animator& a);
    void Remove(Animator& a);
    std::shared_ptr<AnimatorController> FindController(std::string_view name) const;
    void KeepController(std::shared_ptr<AnimatorController> c);

private:
    std::vector<Animator*> animators_;
    std::vector<std::shared_ptr<AnimatorController>> controllers_;
};

}  // namespace engine::anim
