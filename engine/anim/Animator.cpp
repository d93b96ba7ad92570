/*
 * Plays a controller's state machine and writes the resulting rotations to the bones. Evaluate
 * binds tracks to bones on first use, picks at most one transition, advances the clocks and then
 * calls Pose. Pose blends the current and target clips, writes all bones in one pass and records
 * the topmost transforms in untold_. TellPose empties that list, either at once or later when
 * holdPoseNotice is set. States, clips and tracks are referred to by index into the controller, so
 * a new controller needs a new binding.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/Reflection.h"
#include "engine/core/FieldCodecs.h"

namespace engine::anim {

using common::Quat;

namespace {
// currentState returns a reference, so the name for "no controller" needs storage that outlives
// the call.
const std::string kNoState;
}

Animator::Animator() = default;
Animator::~Animator() {
    TellPose();
    if (system_) system_->Remove(*this);
}

void Animator::OnEnable() {
    if (auto* s = world().Get<AnimationSystem>()) s->Add(*this);
}

void Animator::OnDisable() {
    // Sends a held notice now, because once removed from the system this animator is no longer
    // reached by OnPoseDone.
    TellPose();
    if (system_) system_->Remove(*this);
}

void Animator::TellPose() {
    // A transform may be gone by the time its notice is due; its reference then yields null and is
    // skipped.
    for (const auto& top : untold_)
        if (core::Transform* t = top.get()) t->TellPosed();
    untold_.clear();
}

float Animator::GetFloat(std::string_view name) const {
    // A value set by the game wins over the controller's default, even when it is 0.
    if (auto it = values_.find(name); it != values_.end()) return it->second;
    if (controller_)
        for (const auto& p : controller_->parameters)
            if (p.name == name) return p.defaultValue;
    return 0;
}

void Animator::SetController(core::AssetRef<AnimatorController> c) {
    controller_ = std::move(c);
    // Playback restarts at the entry state and any fade is dropped, but values_ is kept, so
    // parameters set earlier apply to the new controller.
    state_ = 0;
    time_ = 0;
    fadeTo_ = -1;
    bound_ = false;
}

const std::string& Animator::currentState() const {
    if (!controller_) return kNoState;
    return controller_->states[static_cast<size_t>(fadeTo_ >= 0 ? fadeTo_ : state_)].name;
}

bool Animator::Holds(const AnimatorController::Transition& t) const {
    using Op = AnimatorController::Op;
    // An empty condition list passes, so such a transition fires as soon as its source state
    // matches.
    for (const auto& c : t.when) {
        const float v = GetFloat(c.parameter);
        const bool ok = c.op == Op::Equal      ? v == c.value
                        : c.op == Op::NotEqual ? v != c.value
                        : c.op == Op::Greater  ? v > c.value
                                               : v < c.value;
        if (!ok) return false;
    }
    return true;
}

void Animator::Bind() {
    bound_ = true;
    bindings_.clear();
    if (!controller_) return;
    for (const AnimationClip& clip : controller_->clips) {
        // Every clip gets a list, even if none of its bones are found, so that bindings_ can be
        // indexed by clip number.
        auto& list = bindings_.emplace_back();
        for (size_t k = 0; k < clip.tracks.size(); ++k) {
            core::Transform* bone = transform().Find(clip.tracks[k].bone);
            if (!bone) continue;  // a rig without that bone: the track is skipped
            list.push_back({core::Ref<core::Transform>(bone), bone->localRotation(),
                            static_cast<int>(&clip - controller_->clips.data()), static_cast<int>(k)});
        }
    }
}

void Animator::Evaluate(float dt) {
    if (!controller_) return;
    if (!bound_) Bind();
    const AnimatorController& c = *controller_.get();
    // During a fade the target already counts as the current state, so transitions are matched
    // against it.
    const int from = fadeTo_ >= 0 ? fadeTo_ : state_;
    for (const auto& t : c.transitions) {
        // An "Any" transition is skipped when it leads to the current state; otherwise it would
        // restart that state each frame while its conditions hold.
        if (!(t.from < 0 ? t.to != from : t.from == from) || !Holds(t)) continue;
        if (fadeTo_ >= 0) {  // a new change of mind ends the fade at once
            state_ = fadeTo_;
            time_ = targetTime_;
            fadeTo_ = -1;
        }
        if (t.duration <= 0) {
            state_ = t.to;
            time_ = 0;
        } else {
            fadeTo_ = t.to;
            fadeTime_ = 0;
            fadeLength_ = t.duration;
            targetTime_ = 0;
        }
        // Only the first match in file order is taken per frame.
        break;
    }
    // Clip clocks run at their state's speed, while the fade clock uses plain seconds. With a fade
    // of 0.2 and dt = 0.05, the first frame already has a weight of 0.05 / 0.2 = 0.25.
    time_ += dt * c.states[static_cast<size_t>(state_)].speed;
    if (fadeTo_ >= 0) {
        targetTime_ += dt * c.states[static_cast<size_t>(fadeTo_)].speed;
        fadeTime_ += dt;
        if (fadeTime_ >= fadeLength_) {
            state_ = fadeTo_;
            // The target clip carries on from the time it reached during the fade instead of
            // starting over.
            time_ = targetTime_;
            fadeTo_ = -1;
        }
    }
    Pose();
}

void Animator::Pose() {
    const AnimatorController& c = *controller_.get();
    const int clipA = c.states[static_cast<size_t>(state_)].clip;
    const int clipB = fadeTo_ >= 0 ? c.states[static_cast<size_t>(fadeTo_)].clip : -1;
    const float w = fadeTo_ >= 0 && fadeLength_ > 0 ? std::clamp(fadeTime_ / fadeLength_, 0.0f, 1.0f) : 0.0f;
    auto sample = [&](const Binding& b, float t) {
        const AnimationClip& clip = c.clips[static_cast<size_t>(b.clip)];
        return clip.tracks[static_cast<size_t>(b.track)].Sample(clip.Wrap(t));
    };
    auto find = [&](int clip, const core::Transform* bone) -> const Binding* {
        if (clip < 0) return nullptr;
        for (const Binding& b : bindings_[static_cast<size_t>(clip)])
            if (b.bone.get() == bone) return &b;
        return nullptr;
    };
    TellPose();  // a pose the system has not told yet (Evaluate called on its own)
    posedBones_.clear();
    poses_.clear();
    if (clipA >= 0)
        for (const Binding& b : bindings_[static_cast<size_t>(clipA)]) {
            core::Transform* bone = b.bone.get();
            if (!bone) continue;
            Quat q = sample(b, time_);
            if (clipB >= 0) {
                // A bone the target clip does not move is blended towards its rest rotation. At w
                // = 0.25 it has gone a quarter of the way there.
                const Binding* other = find(clipB, bone);
                q = common::Slerp(q, other ? sample(*other, targetTime_) : b.rest, w);
            }
            posedBones_.push_back(bone);
            poses_.push_back(q);
        }
    if (clipB >= 0)
        for (const Binding& b : bindings_[static_cast<size_t>(clipB)]) {
            core::Transform* bone = b.bone.get();
            // Without this check, a bone in both clips would be listed twice and its blended
            // rotation replaced.
            if (!bone || (clipA >= 0 && find(clipA, bone))) continue;  // blended above
            posedBones_.push_back(bone);
            poses_.push_back(common::Slerp(b.rest, sample(b, targetTime_), w));
        }
    // One pass for the whole skeleton: each collider below is moved once, not once per
    // bone above it (nor, when held, again for a bone LateUpdate turns).
    posedTops_.clear();
    // posedBones_ and poses_ are parallel: entry i of one belongs to entry i of the other.
    core::Transform::SetLocalRotations(posedBones_, poses_, posedTops_);
    for (core::Transform* t : posedTops_) untold_.emplace_back(t);
    if (!holdPoseNotice) TellPose();
}

KINETIC_TYPE(Animator, engine::core::Component) {
    // Setting the field goes through SetController, so playback and bindings are reset with it.
    t.property<core::AssetRef<AnimatorController>>("controller", &Animator::controller, &Animator::SetController);
    t.readonly<std::string>("state", &Animator::currentState);
}

}  // namespace engine::anim
