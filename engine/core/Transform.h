#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/core/Component.h"

namespace engine::core {

// Position, rotation and scale relative to the parent, and the ordered children.
// Every GameObject has exactly one, as its first component.
class Transform final : public Component {
public:
    using Vec3 = common::Vec3;
    using Quat = common::Quat;

    // Local pose.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.euler(); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::fromEuler(e)); }
    // Sets position and rotation at once (one change notification).
    void SetLocalPositionAndRotation(Vec3 p, Quat q);

    // World pose (computed from the parents).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().euler(); }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::fromEuler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    // The same without OnTransformChanged to anyone: for the physics layer writing back the
    // poses it simulated (its own components, the only listeners, ignore those writes).
    void SetSimulatedPose(Vec3 p, Quat q);
    // Sets bones[i]'s local rotation to rotations[i] for every i (a rotation equal to the
    // current one changes nothing) and holds the news back: the tops of the changed
    // subtrees are added to `posed`, and no move at or below one of them tells anyone
    // until that top is told with TellPosed, which tells its whole subtree once. An
    // animator poses a skeleton this way, so each collider below follows the pose once
    // however many bones changed, and later once more per frame only if a behaviour turns
    // bones of it in LateUpdate (Animator::holdPoseNotice).
    static void SetLocalRotations(std::span<Transform* const> bones, std::span<const Quat> rotations,
                                  std::vector<Transform*>& posed);
    void TellPosed();

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void SetForward(Vec3 f);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
    Vec3 TransformVector(Vec3 local) const;
    Vec3 InverseTransformVector(Vec3 world) const;

    // Rotates by Euler angles (degrees), in local space (default) or world space.
    void Rotate(Vec3 euler, bool worldSpace = false);
    void Rotate(Vec3 axis, float degrees, bool worldSpace = false);
    void Translate(Vec3 delta, bool worldSpace = false);
    void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::up());

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // keepWorldPose: the world pose stays and the local pose is recomputed;
    // otherwise the local pose stays and the world pose follows the new parent.
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    // Child by name; "a/b" walks down. Inactive children are found too.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class World;
    // Tells the components at and below of a move, unless a posed transform at or above
    // will tell them later.
    void Changed();
    // Returns true when nothing at or below this transform listens.
    bool Tell();
    void TellParentChanged();
    // A listener may have come at or below this transform: its parents ask again.
    void Unsilence();
    // Takes `child` out of the children (their silent marks start over).
    void DropChild(Transform* child);
    // Asks the object's components which of them listen, telling them of the move.
    void FindListeners();
    void ForgetListeners() {
        listenersKnown_ = false;
        Unsilence();
    }

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    bool posed_ = false;  // the top of a posed subtree whose moves are not told yet
    // Which of the object's components listen to its moves, in their order, once a move
    // has asked them all. Kept here, not on the object, so that a move through a skeleton
    // reads only its transforms and the few components that listen (a limb's collider and
    // body), not the object or its other components. An object with more listeners than
    // fit is asked through its component list at every move.
    std::array<Component*, 2> listeners_{};
    uint8_t listenerCount_ = 0;
    bool listenersKnown_ = false;
    // Bit i: nothing in the subtree of children_[i] listens (seen at a move), so a move
    // skips it without reading it: a skeleton's drawing-only leaves cost nothing. Cleared
    // whenever the children change or a listener may have come below.
    std::uint64_t silentChildren_ = 0;
};

}  // namespace engine::core
