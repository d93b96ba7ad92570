#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine::core {
class Transform;
}

namespace engine::anim {

class AnimationSystem;

// An animation state machine on an object: float and bool parameters (set by the game by
// name), the `controller` whose transitions choose a state from them, and each state's
// clip written into the bones below this object, cross-faded on a change of state.
// Evaluated once per frame after Update, before LateUpdate (AnimationSystem); the bones'
// components (limb colliders) are told of the pose at once, one move per collider. A
// disabled animator leaves the pose alone; enabling it again resumes where it was.
class Animator : public core::Component {
public:
    Animator();
    ~Animator() override;

    // Parameters the controller does not declare are kept too (readable, never matched).
    void SetFloat(std::string_view name, float v) { values_[std::string(name)] = v; }
    void SetBool(std::string_view name, bool v) { values_[std::string(name)] = v ? 1.0f : 0.0f; }
    void SetInteger(std::string_view name, int v) { values_[std::string(name)] = static_cast<float>(v); }
    void SetTrigger(std::string_view name) { SetBool(name, true); }
    void ResetTrigger(std::string_view name) { SetBool(name, false); }
    // Unset parameters read as the controller's default, else 0 / false.
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const { return GetFloat(name) != 0; }
    int GetInteger(std::string_view name) const { return static_cast<int>(GetFloat(name)); }

    // For a behaviour that turns some of the bones again in LateUpdate (an enemy aiming):
    // the pose is then told once, right after LateUpdate, with those turns in it, instead of
    // once now and again for each turned bone. Until then physics (ray casts in LateUpdate)
    // still sees the limbs where the last frame left them.
    bool holdPoseNotice = false;

    const core::AssetRef<AnimatorController>& controller() const { return controller_; }
    void SetController(core::AssetRef<AnimatorController> c);
    // The state being played ("" without a controller); during a cross-fade, the state
    // being faded to.
    const std::string& currentState() const;
    bool inTransition() const { return fadeTo_ >= 0; }
    // Seconds played in the current state.
    float stateTime() const { return time_; }

    // One frame of `dt` seconds: transitions, then the pose. Called by AnimationSystem.
    void Evaluate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Binding {
        core::Ref<core::Transform> bone;
        common::Quat rest;  // the bone's rotation when bound, for tracks one side of a fade lacks
        int clip = 0, track = 0;
    };
    bool Holds(const AnimatorController::Transition& t) const;
    void Bind();
    void Pose();
    // Tells the bones' components of the pose written last and not told yet.
    void TellPose();

    core::AssetRef<AnimatorController> controller_;
    std::map<std::string, float, std::less<>> values_;
    AnimationSystem* system_ = nullptr;
    int state_ = 0;
    float time_ = 0;
    int fadeTo_ = -1;  // target state of a cross-fade, -1: none
    float fadeTime_ = 0, fadeLength_ = 0, targetTime_ = 0;
    std::vector<std::vector<Binding>> bindings_;  // per clip, its tracks' bones
    bool bound_ = false;
    std::vector<core::Transform*> posedBones_;  // this frame's pose, written in one pass
    std::vector<common::Quat> poses_;
    std::vector<core::Transform*> posedTops_;
    std::vector<core::Ref<core::Transform>> untold_;  // tops of the subtrees posed and not told yet
};

}  // namespace engine::anim
