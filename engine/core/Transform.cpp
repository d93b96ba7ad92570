/*
 * Keeps each object's pose relative to its parent and works out world values by walking the parent
 * chain on demand. The ordinary setters store a local value and call Changed, which sends Tell
 * down the subtree to components that listen. To keep that cheap, a transform remembers its
 * listeners and a bit mask of children whose subtrees have none, so code that adds, removes or
 * reorders children must clear the masks. Animation writes many bones through SetLocalRotations
 * first, and the notices follow through TellPosed.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/FieldCodecs.h"

namespace engine::core {

using common::Quat;
using common::Vec3;

namespace {
// A zero scale gives 0 instead of infinity: (2, 0, 4) becomes (0.5, 0, 0.25).
Vec3 Inverse(Vec3 s) {
    auto inv = [](float v) { return v == 0 ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}

}  // namespace

// While this transform or one above it is marked posed, the notice is held back; TellPosed on the
// marked one later sends it down the subtree.
void Transform::Changed() {
    for (const Transform* t = this; t; t = t->parent_)
        if (t->posed_) return;
    Tell();
}

// Returns true when nothing in this subtree listens, which lets the parent skip it next time. A
// listener may clear its flag during the call and is then dropped from the list.
bool Transform::Tell() {
    if (!listenersKnown_) {
        FindListeners();
    } else {
        uint8_t kept = 0;
        for (uint8_t i = 0; i < listenerCount_; ++i) {
            Component* c = listeners_[i];
            if (c->destroyed_ || !c->listensToTransform_) continue;
            c->OnTransformChanged();
            if (c->listensToTransform_) listeners_[kept++] = c;
        }
        listenerCount_ = kept;
    }
    bool silent = listenersKnown_ && listenerCount_ == 0;
    for (size_t i = 0; i < children_.size(); ++i) {
        // Child 3 has mask 8. Children from index 64 on have no bit and are visited every time.
        const std::uint64_t bit = i < 64 ? std::uint64_t{1} << i : 0;
        if (silentChildren_ & bit) continue;
        if (children_[i]->Tell()) silentChildren_ |= bit;
        else silent = false;
    }
    return silent;
}

void Transform::Unsilence() {
    // All the way up: a parent whose children just changed has a clear mask while its own
    // parent may still hold it for silent.
    for (Transform* p = parent_; p; p = p->parent_) p->silentChildren_ = 0;
}

// The mask goes by child index, and erasing shifts the indices: with A, B, C and B silent,
// removing A would put C under B's bit.
void Transform::DropChild(Transform* child) {
    std::erase(children_, child);
    silentChildren_ = 0;
}

// Tells the listeners while collecting them, so Tell must not call them again. If they do not all
// fit in listeners_, listenersKnown_ is left false and the next Tell scans the components again.
void Transform::FindListeners() {
    uint8_t n = 0;
    bool overflow = false;
    for (auto& c : gameObject().components_) {
        if (c->destroyed_ || !c->listensToTransform_) continue;
        c->OnTransformChanged();
        if (!c->listensToTransform_) continue;
        if (n < listeners_.size()) listeners_[n++] = c.get();
        else overflow = true;
    }
    listenerCount_ = n;
    listenersKnown_ = !overflow;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    Changed();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
}
void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    Changed();
}

// Scale, then rotate, then move, and on to the parent. Unrotated with scale 2 at x = 5, local x =
// 1 gives 7; InverseTransformPoint undoes the steps in reverse: 7 - 5 = 2, times 0.5 = 1.
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 inParent = localPosition_ + localRotation_ * common::scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return common::scale(Inverse(localScale_), localRotation_.inverse() * (inParent - localPosition_));
}
Vec3 Transform::TransformVector(Vec3 local) const {
    Vec3 inParent = localRotation_ * common::scale(localScale_, local);
    return parent_ ? parent_->TransformVector(inParent) : inParent;
}
Vec3 Transform::InverseTransformVector(Vec3 world) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformVector(world) : world;
    return common::scale(Inverse(localScale_), localRotation_.inverse() * inParent);
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
// Multiplies the scales axis by axis and ignores rotation, so it is only approximate when a
// rotated child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    return parent_ ? common::scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
void Transform::SetRotation(Quat q) { SetLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }
void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetLocalPositionAndRotation(parent_ ? parent_->InverseTransformPoint(p) : p,
                                parent_ ? parent_->rotation().inverse() * q : q);
}
// Does not call Changed, so no listener hears of this pose from here.
void Transform::SetSimulatedPose(Vec3 p, Quat q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
}
// Writes the rotations without telling anyone and appends the topmost changed bones to posed. If a
// hip and the knee below it both change, only the hip is listed, as its notice covers the knee.
void Transform::SetLocalRotations(std::span<Transform* const> bones, std::span<const Quat> rotations,
                                  std::vector<Transform*>& posed) {
    const size_t n = std::min(bones.size(), rotations.size());
    const size_t first = posed.size();
    for (size_t i = 0; i < n; ++i) {
        Transform& t = *bones[i];
        const Quat q = rotations[i].normalized();
        const Quat& old = t.localRotation_;
        if (q.x == old.x && q.y == old.y && q.z == old.z && q.w == old.w) continue;
        t.localRotation_ = q;
        if (!t.posed_) {
            t.posed_ = true;
            posed.push_back(&t);
        }
    }
    const auto posedAbove = [](const Transform& t) {
        for (const Transform* p = t.parent_; p; p = p->parent_)
            if (p->posed_) return true;
        return false;
    };
    // A changed bone below another is told with it. Clearing those marks as we go is safe:
    // the topmost marked transform above a bone is a top and keeps its mark.
    for (size_t i = 0; i < n; ++i)
        if (bones[i]->posed_ && posedAbove(*bones[i])) bones[i]->posed_ = false;
    // Only the entries added by this call are compacted; those before first come from earlier
    // calls.
    size_t kept = first;
    for (size_t i = first; i < posed.size(); ++i)
        if (posed[i]->posed_) posed[kept++] = posed[i];
    posed.resize(kept);
}

void Transform::TellPosed() {
    if (!posed_) return;
    // Must be cleared first, or Changed would stop at this transform's own mark.
    posed_ = false;
    Changed();  // a posed transform above this one (another skeleton's) still holds it
}

void Transform::SetForward(Vec3 f) { SetRotation(common::LookRotation(f, Vec3::up())); }

void Transform::Rotate(Vec3 euler, bool worldSpace) {
    Quat r = Quat::fromEuler(euler);
    if (worldSpace) SetRotation(r * rotation());
    else SetLocalRotation(localRotation_ * r);
}
void Transform::Rotate(Vec3 axis, float degrees, bool worldSpace) {
    Quat r = Quat::angleAxis(degrees, axis);
    if (worldSpace) SetRotation(r * rotation());
    else SetLocalRotation(localRotation_ * r);
}
void Transform::Translate(Vec3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) { SetRotation(common::LookRotation(worldPoint - position(), worldUp)); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i] == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& v = parent_->children_;
    std::erase(v, this);
    // The size is taken after the erase: with 4 children, index 9 becomes 3, the last place.
    i = std::clamp(i, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + i, this);
    parent_->silentChildren_ = 0;
}

// Takes the first child with each name and does not go back to try a second one of that name. An
// empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// Counts a transform as its own child, which is how SetParent also refuses the transform itself as
// parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // Read before relinking, as these values follow the current parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) parent_->DropChild(this);
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        Unsilence();
    }
    if (keepWorldPose) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = (parent_ ? parent_->rotation().inverse() * wr : wr).normalized();
        // World scale 2 under a parent of 4 gives a local 0.5; a zero parent axis gives 0.
        localScale_ = parent_ ? common::scale(ws, Inverse(parent_->lossyScale())) : ws;
    }
    gameObject().UpdateActiveInHierarchy();
    TellParentChanged();
    Changed();
}

// Goes through the whole subtree, since the chain of ancestors changed for the descendants too.
void Transform::TellParentChanged() {
    for (auto& c : gameObject().components_)
        if (!c->destroyed_) c->OnTransformParentChanged();
    for (Transform* child : children_) child->TellParentChanged();
}

// Properties are bound to setters, not fields, so a localRotation written by reflection is
// normalised and goes through Changed.
KINETIC_TYPE(Transform, Component) {
    t.property<Vec3>("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    t.property<Quat>("localRotation", &Transform::localRotation, &Transform::SetLocalRotation);
    t.property<Vec3>("localScale", &Transform::localScale, &Transform::SetLocalScale);
    t.property<Vec3>("position", &Transform::position, &Transform::SetPosition);
    t.property<Vec3>("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles);
    t.property<Vec3>("forward", &Transform::forward, &Transform::SetForward);
}

}  // namespace engine::core
