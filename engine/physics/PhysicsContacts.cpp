/*
 * Turns Bullet's contact points for the current step into enter, stay and exit callbacks on
 * behaviours. CollectAndDispatch first folds the manifolds into the contacts and triggers maps,
 * keyed by the two collider ids, with all points in one samples array. It then compares each
 * pair's firstStep and lastStep with stepIndex to make events, sorts them by key, and calls the
 * behaviours last. EndPairsOf serves a collider that leaves the simulation: it takes the
 * collider's contact pairs out of the map and tells the other side.
 */
#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsPrivate.h"

namespace engine::physics {

using engine::core::Behaviour;
using engine::core::Collision;
using engine::core::ContactPoint;
using engine::core::Ref;

const btCollisionObject* CurrentObject(const Collider& c) {
    const ColliderState* st = c.state();
    if (!st || !st->placed) return nullptr;
    // The collider's own object comes first: a trigger that follows a body has both, and its
    // contacts belong to its own object.
    if (st->object) return st->object.get();
    return st->body && st->body->state() ? &st->body->state()->body : nullptr;
}

namespace {

enum class EventKind { TriggerEnter, TriggerExit, Enter, Stay, Exit };

// Holds references rather than pointers, because a callback for an earlier event may destroy
// either collider. The samples are a range of indexes, empty for exits.
struct Event {
    EventKind kind;
    std::uint64_t key;
    Ref<Collider> a, b;
    size_t firstSample = 0, sampleCount = 0;
};

Rigidbody* BodyOf(const Collider& c) { return c.state() ? c.state()->body : nullptr; }

// Behaviours that hear about a collider: those on its object and on its body's object,
// enabled or not.
std::vector<Ref<Behaviour>> Receivers(const Collider& c) {
    // A snapshot, so callbacks can add or remove behaviours without disturbing the loop that calls
    // them.
    std::vector<Ref<Behaviour>> out;
    const auto& go = c.gameObject();
    for (Behaviour* b : go.behaviours()) out.emplace_back(b);
    // When the body sits on the collider's own object its behaviours are already in the list;
    // adding them again would call each one twice.
    if (Rigidbody* rb = BodyOf(c); rb && &rb->gameObject() != &go)
        for (Behaviour* b : rb->gameObject().behaviours()) out.emplace_back(b);
    return out;
}

// A pair whose bodies sleep keeps its state without fresh points.
bool SleepingStillTouching(const PairState& p) {
    const Collider* a = p.a.get();
    const Collider* b = p.b.get();
    if (!a || !b) return false;
    const btCollisionObject* oa = CurrentObject(*a);
    const btCollisionObject* ob = CurrentObject(*b);
    // The collection pass skips manifolds whose two objects are both inactive, so such a pair
    // looks ended. It is kept only if both colliders still belong to the objects last recorded;
    // otherwise it gets its exit.
    return oa && ob && oa == p.objectA && ob == p.objectB && !oa->isActive() && !ob->isActive();
}

// Describes the pair from self's side. With a count of 0, as for exits, samples may be null and
// the result has no contacts and a zero impulse.
Collision MakeCollision(const Collider& self, Collider& other, bool selfIsA, const ContactSample* samples, size_t count) {
    Collision col;
    col.collider = &other;
    col.rigidbody = BodyOf(other);
    col.gameObject = &other.gameObject();
    const Rigidbody* mine = BodyOf(self);
    // The velocity from before the solver is used because solving removes the approach speed. For
    // a ball falling at -5 onto a static floor, the ball is told +5 and the floor -5.
    const btVector3 vSelf = mine ? mine->state()->preSolveVelocity : btVector3(0, 0, 0);
    const btVector3 vOther = col.rigidbody ? col.rigidbody->state()->preSolveVelocity : btVector3(0, 0, 0);
    // How fast the other collider comes at this one (a ball landing on a floor sees +y).
    col.relativeVelocity = FromBt(vOther - vSelf);
    btVector3 impulse(0, 0, 0);
    col.contacts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const ContactSample& s = samples[i];
        // Stored normals point from b toward a; flipping them for b makes the normal point toward
        // self on both sides.
        const btVector3 n = selfIsA ? s.normal : -s.normal;
        col.contacts.push_back(ContactPoint{FromBt(s.point), FromBt(n), s.separation,
                                            const_cast<Collider*>(&self), &other});
        // Sums the impulses along the normals as vectors, so contacts pushing from opposite sides
        // cancel out.
        impulse += n * s.impulse;
    }
    col.impulse = FromBt(impulse);
    return col;
}

void SendContact(EventKind kind, const std::vector<Ref<Behaviour>>& to, const Collision& col) {
    for (const auto& ref : to) {
        Behaviour* b = ref.get();
        // A behaviour destroyed by an earlier callback in this loop is skipped.
        if (!b) continue;
        if (kind == EventKind::Enter) b->OnCollisionEnter(col);
        else if (kind == EventKind::Stay) b->OnCollisionStay(col);
        else b->OnCollisionExit(col);
    }
}

void SendTrigger(EventKind kind, const std::vector<Ref<Behaviour>>& to, Collider& other) {
    for (const auto& ref : to) {
        Behaviour* b = ref.get();
        if (!b) continue;
        if (kind == EventKind::TriggerEnter) b->OnTriggerEnter(other);
        else b->OnTriggerExit(other);
    }
}

}  // namespace

// Needs a collider that has a state; the event pass checks that before asking.
bool PhysicsWorld::Impl::HasReceivers(Collider& c) {
    if (!c.gameObject().behaviours().empty()) return true;
    const Rigidbody* rb = c.state()->body;
    return rb && !rb->gameObject().behaviours().empty();
}

// Expects stepIndex to have moved on since the last call, since a pair counts as touching when its
// lastStep equals it.
void PhysicsWorld::Impl::CollectAndDispatch() {
    samples.clear();
    // 1. This step's touching pairs, from the manifolds of awake objects.
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Resting pairs are left out here and kept alive by SleepingStillTouching.
        if (!o0->isActive() && !o1->isActive()) continue;
        auto* w0 = static_cast<ObjectOwner*>(o0->getUserPointer());
        auto* w1 = static_cast<ObjectOwner*>(o1->getUserPointer());
        if (!w0 || !w1) continue;
        const bool trigger =
            (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!trigger && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) continue;
        // Most pairs of a busy world have no listener on either side: skip their points.
        if (!w0->compound && !w1->compound && !w0->colliders.empty() && !w1->colliders.empty() &&
            !w0->Listened() && !w1->Listened())
            continue;
        auto& pairs = trigger ? triggers : contacts;
        PairState* pair = nullptr;
        std::uint64_t pairKey = 0;
        bool zeroIsA = true;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet keeps points that are close but still apart, so a trigger point at distance
            // 0.01 is ignored while a solid contact keeps it.
            if (trigger && pt.getDistance() > 0) continue;  // triggers need a real overlap
            // Owners list only simulated colliders (a removed one leaves its owner at once).
            const std::uint32_t id0 = w0->IdAt(pt.m_index0), id1 = w1->IdAt(pt.m_index1);
            // Id 0 means the index matches no collider of the owner; real ids start at 1.
            if (!id0 || !id1) continue;
            Collider* c0 = w0->At(pt.m_index0);
            Collider* c1 = w1->At(pt.m_index1);
            const std::uint64_t key = PairKey(id0, id1);
            // One manifold can cover several children of a compound, so the pair is looked up
            // again whenever the ids change between points.
            if (key != pairKey) {
                pairKey = key;
                pair = nullptr;
                zeroIsA = id0 < id1;
                // Pairs nobody listens to need no bookkeeping (most of a busy world's).
                auto found = pairs.empty() ? pairs.end() : pairs.find(key);
                if (found == pairs.end()) {
                    // Leaves pair null with pairKey set, so following points with the same key are
                    // dropped below without another lookup.
                    if (!Listened(*w0, *c0) && !Listened(*w1, *c1)) continue;
                    found = pairs.emplace(key, PairState{}).first;
                    found->second.a = zeroIsA ? c0 : c1;
                    found->second.b = zeroIsA ? c1 : c0;
                    found->second.firstStep = stepIndex;
                }
                pair = &found->second;
                if (pair->lastStep == stepIndex && pair->sampleCount > 0 && pair->objectA != (zeroIsA ? o0 : o1)) {
                    pair = nullptr;  // already filled from another manifold this step
                    continue;
                }
                // The pair's first point this step opens a new range at the end of samples: with
                // 12 samples stored, firstSample becomes 12 and the count restarts at 0.
                if (pair->lastStep != stepIndex) {
                    pair->lastStep = stepIndex;
                    pair->firstSample = samples.size();
                    pair->sampleCount = 0;
                }
                pair->objectA = zeroIsA ? o0 : o1;
                pair->objectB = zeroIsA ? o1 : o0;
            }
            if (!pair) continue;
            // Bullet's normal points from object 1 toward object 0, which is already b toward a
            // when object 0 holds the lower id.
            const btVector3 normal = zeroIsA ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            samples.push_back({(pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f, normal, pt.getDistance(),
                               pt.getAppliedImpulse()});
            ++pair->sampleCount;
        }
    }

    // 2. Enter / stay / exit against the previous step.
    std::vector<Event> triggerEvents, contactEvents;
    // A contact first seen in step 10 gives Enter in step 10 and Stay in step 11; if step 12 finds
    // no points and it is not asleep, it gives Exit and is erased. Triggers report nothing in
    // between. Pairs are updated or erased even when nobody listens.
    auto diff = [&](std::unordered_map<std::uint64_t, PairState>& pairs, bool trigger, std::vector<Event>& out) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            PairState& p = it->second;
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            const bool listened = a && b && a->state() && b->state() && (HasReceivers(*a) || HasReceivers(*b));
            if (p.lastStep == stepIndex) {
                if (listened && (p.firstStep == stepIndex || !trigger))
                    out.push_back({trigger ? EventKind::TriggerEnter
                                           : (p.firstStep == stepIndex ? EventKind::Enter : EventKind::Stay),
                                   it->first, p.a, p.b, p.firstSample, p.sampleCount});
                ++it;
            } else if (SleepingStillTouching(p)) {
                ++it;
            } else {
                if (listened) out.push_back({trigger ? EventKind::TriggerExit : EventKind::Exit, it->first, p.a, p.b});
                it = pairs.erase(it);
            }
        }
        // Same order in every run, whatever the hash map's.
        std::sort(out.begin(), out.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
    };
    diff(triggers, true, triggerEvents);
    diff(contacts, false, contactEvents);

    // 3. Callbacks: triggers, then contacts. A callback may remove, deactivate or add
    //    anything, so every event is checked again before each side hears of it.
    const std::vector<ContactSample> stepSamples = samples;
    // Exits always pass because their pair was erased when the event was made. An enter or stay is
    // dropped if an earlier callback removed the pair from its map.
    auto stillOn = [&](const Event& e) {
        const bool ending = e.kind == EventKind::TriggerExit || e.kind == EventKind::Exit;
        if (ending) return true;
        const auto& pairs = e.kind == EventKind::TriggerEnter ? triggers : contacts;
        return pairs.count(e.key) != 0;
    };
    auto deliver = [&](const Event& e, bool sideA) {
        Collider* self = sideA ? e.a.get() : e.b.get();
        Collider* other = sideA ? e.b.get() : e.a.get();
        if (!self || !other || !stillOn(e) || !self->gameObject().activeInHierarchy()) return;
        if (!self->state()) return;
        const auto to = Receivers(*self);
        if (to.empty()) return;
        if (e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerExit) {
            SendTrigger(e.kind, to, *other);
            return;
        }
        // The indexes refer to the local copy of the samples, so they hold whatever the callbacks
        // do to the member array.
        const ContactSample* first = e.sampleCount ? &stepSamples[e.firstSample] : nullptr;
        SendContact(e.kind, to, MakeCollision(*self, *other, sideA, first, e.sampleCount));
    };
    for (const auto* list : {&triggerEvents, &contactEvents})
        for (const Event& e : *list) {
            deliver(e, true);
            deliver(e, false);
        }
}

// Pairs are moved out of the map before any callback runs, so a callback may change contacts
// without breaking the loop. Only the other side hears the exit here, and c must stay alive until
// the function returns.
void PhysicsWorld::Impl::EndPairsOf(Collider& c) {
    DropTriggerPairs(c);
    std::vector<std::pair<std::uint64_t, PairState>> ended;
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->second.a == &c || it->second.b == &c) {
            ended.emplace_back(it->first, std::move(it->second));
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    // During unloading the pairs are forgotten without telling anyone.
    if (unloading) return;
    std::sort(ended.begin(), ended.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [key, p] : ended) {
        // Self is the remaining collider here, so it is side a exactly when c is side b.
        const bool selfIsA = p.b == &c;
        Collider* other = selfIsA ? p.a.get() : p.b.get();
        if (!other || !other->state() || !other->gameObject().activeInHierarchy()) continue;
        const auto to = Receivers(*other);
        if (!to.empty()) SendContact(EventKind::Exit, to, MakeCollision(*other, c, selfIsA, nullptr, 0));
    }
}

}  // namespace engine::physics
