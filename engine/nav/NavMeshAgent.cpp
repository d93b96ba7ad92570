#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavPrivate.h"
#include "engine/physics/Rigidbody.h"

namespace engine::nav {

using common::Quat;
using common::Vec3;

namespace {

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Where a destination may snap to: the nearest mesh point in this box around it.
constexpr float kTargetReach[3] = {4, 4, 4};

physics::Rigidbody* KinematicBody(const NavMeshAgent& a) {
    auto* rb = a.GetComponent<physics::Rigidbody>();
    return rb && rb->isKinematic() && rb->state() ? rb : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ the crowd side

void Navigation::Impl::Register(NavMeshAgent& a) {
    a.nav_ = this;
    agents.push_back(&a);
    Place(a);
}

void Navigation::Impl::Detach() {
    for (NavMeshAgent* a : agents) {
        a->nav_ = nullptr;
        a->index_ = -1;
    }
    agents.clear();
}

void Navigation::Impl::Unregister(NavMeshAgent& a) {
    Unplace(a);
    std::erase(agents, &a);
    a.nav_ = nullptr;
}

bool Navigation::Impl::Place(NavMeshAgent& a) {
    if (!crowd || a.index_ >= 0) return a.index_ >= 0;
    const Vec3 pos = a.transform().position() - Vec3{0, a.baseOffset, 0};
    const float r = RadiusOf(a);
    // Standing on it: within the agent's radius across and half its height up or down.
    const float ext[3] = {r, HeightOf(a) * 0.5f, r};
    dtPolyRef ref = 0;
    float snapped[3];
    if (!Nearest(&pos.x, ext, ref, snapped)) return false;
    dtCrowdAgentParams params{};
    params.radius = std::min(r, settings.agentRadius * 2);
    params.height = HeightOf(a);
    const int idx = crowd->addAgent(snapped, &params);
    if (idx < 0) {
        world.log().Line("navmesh: the crowd is full; \"" + a.name() + "\" stays off the mesh");
        return false;
    }
    a.index_ = idx;
    ApplyParams(a);
    a.lastPlaced_ = V(snapped) + Vec3{0, a.baseOffset, 0};
    a.remainingFrame_ = ~std::uint64_t{0};
    return true;
}

void Navigation::Impl::Unplace(NavMeshAgent& a) {
    if (a.index_ >= 0 && crowd) crowd->removeAgent(a.index_);
    a.index_ = -1;
}

void Navigation::Impl::ApplyParams(NavMeshAgent& a) {
    const float r = std::min(RadiusOf(a), settings.agentRadius * 2);
    // Arrived within the stopping distance: the path stays, the agent holds.
    const bool arrived = a.stoppingDistance > 0 && a.hasTarget_ && Remaining(a) <= a.stoppingDistance;
    dtCrowdAgentParams p{};
    p.radius = r;
    p.height = HeightOf(a);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = (a.stopped_ || arrived) ? 0.0f : std::max(0.0f, a.speed);
    p.pathOptimizationRange = r * 30;
    // Velocity-obstacle avoidance alone: Detour's separation pushes agents apart within
    // the whole query range and keeps a crowd from settling on goals close together.
    p.separationWeight = 0;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Only an agent on its way samples avoidance: one without a path, stopped or holding
    // has no velocity to choose. The last stretch is walked straight too: slowed down for
    // arrival, the avoidance sampling would rather stand still beside a neighbour than
    // creep on (overlaps are still pushed apart by the crowd).
    const bool avoids = p.maxSpeed > 0 && a.hasTarget_ && !(Remaining(a) < 2 * r);
    if (avoids) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Avoidance looks at the neighbours and walls within a dozen radii. Without it the
    // neighbours only serve to push overlaps apart, so the crowd looks no farther than an
    // overlap can reach: in a packed crowd that search was most of its cost.
    p.collisionQueryRange = avoids ? r * 12 : r + settings.agentRadius * 2;
    if (avoids && crowd->getAgent(a.index_)->params.collisionQueryRange < p.collisionQueryRange)
        crowd->getEditableAgent(a.index_)->boundary.reset();  // its walls were found for the short range
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = &a;
    crowd->updateAgentParameters(a.index_, &p);
}

bool Navigation::Impl::RequestTarget(NavMeshAgent& a) {
    dtPolyRef ref = 0;
    float snapped[3];
    if (!Nearest(&a.destination_.x, kTargetReach, ref, snapped)) return false;
    // The crowd keeps an agent a radius away from the mesh's edge, so a target closer to
    // the edge than that could never be reached: it moves in from the edge.
    const float r = std::min(RadiusOf(a), settings.agentRadius * 2);
    float wallDistance = 0, hit[3], normal[3];
    if (dtStatusSucceed(query->findDistanceToWall(ref, snapped, r, &filter, &wallDistance, hit, normal)) &&
        wallDistance < r) {
        // On the edge itself Detour has no normal: inward is where the target was snapped from.
        Vec3 in{normal[0], 0, normal[2]};
        if (!(in.sqrMagnitude() >= 0.25f)) in = Vec3{snapped[0] - a.destination_.x, 0, snapped[2] - a.destination_.z};
        in = in.normalized();
        const float push = r - wallDistance + 0.02f;
        const float inward[3] = {snapped[0] + in.x * push, snapped[1], snapped[2] + in.z * push};
        dtPolyRef visited[16];
        int nVisited = 0;
        float moved[3];
        if (dtStatusSucceed(query->moveAlongSurface(ref, snapped, inward, &filter, moved, visited, &nVisited, 16)) &&
            nVisited > 0) {
            ref = visited[nVisited - 1];
            query->getPolyHeight(ref, moved, &moved[1]);
            std::copy(moved, moved + 3, snapped);
        }
    }
    a.destination_ = V(snapped);
    a.remainingFrame_ = ~std::uint64_t{0};
    return crowd->requestMoveTarget(a.index_, ref, snapped);
}

float Navigation::Impl::Remaining(const NavMeshAgent& a) const {
    if (!crowd || a.index_ < 0 || !a.hasTarget_) return NavMeshAgent::kInfinity;
    const dtCrowdAgent* ag = crowd->getAgent(a.index_);
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return NavMeshAgent::kInfinity;
    const dtPathCorridor& c = ag->corridor;
    // The whole path, not only the crowd's next few corners.
    constexpr int kMax = 256;
    float corners[kMax * 3];
    int n = 0;
    if (dtStatusFailed(query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), corners,
                                               nullptr, nullptr, &n, kMax)) ||
        n == 0)
        return NavMeshAgent::kInfinity;
    float sum = 0;
    for (int i = 1; i < n; ++i) sum += common::distance(V(&corners[3 * (i - 1)]), V(&corners[3 * i]));
    return sum;
}

void Navigation::Impl::Update(float dt) {
    ++frame;
    if (!crowd || !(dt > 0)) return;
    for (NavMeshAgent* a : agents) {
        if (a->index_ < 0) {
            if (Place(*a) && a->hasTarget_) RequestTarget(*a);
            continue;
        }
        // Moved by someone else (a teleport): start again from there. A kinematic body
        // reaches the pose it was sent to only at the next fixed step, so it may lag.
        const float slack = KinematicBody(*a) ? 0.5f : 1e-3f;
        if (common::distance(a->transform().position(), a->lastPlaced_) > slack) {
            Unplace(*a);
            if (Place(*a) && a->hasTarget_) RequestTarget(*a);
            continue;
        }
        ApplyParams(*a);
    }
    crowd->update(dt, nullptr);
    for (NavMeshAgent* a : agents)
        if (a->index_ >= 0) MoveObject(*a, *crowd->getAgent(a->index_), dt);
}

void Navigation::Impl::MoveObject(NavMeshAgent& a, const dtCrowdAgent& ag, float dt) {
    a.remainingFrame_ = ~std::uint64_t{0};
    const Vec3 target = V(ag.npos) + Vec3{0, a.baseOffset, 0};
    core::Transform& t = a.transform();
    Quat rotation = t.rotation();
    const Vec3 flat{ag.vel[0], 0, ag.vel[2]};
    const bool turn = a.angularSpeed > 0 && flat.sqrMagnitude() > 0.01f;
    if (turn) rotation = common::RotateTowards(rotation, common::LookRotation(flat), a.angularSpeed * dt);
    if (auto* rb = KinematicBody(a)) {
        rb->MovePosition(target);
        if (turn) rb->MoveRotation(rotation);
    } else if (turn) {
        t.SetPositionAndRotation(target, rotation);
    } else {
        t.SetPosition(target);
    }
    a.lastPlaced_ = target;
}

// ------------------------------------------------------------------ the component

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() {
    if (nav_) nav_->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
    if (auto* nav = world().Get<Navigation>()) nav->impl().Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (nav_) nav_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!nav_ || index_ < 0) return false;
    const Vec3 before = destination_;
    destination_ = target;
    if (!nav_->RequestTarget(*this)) {
        destination_ = before;
        return false;
    }
    hasTarget_ = true;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!nav_) return kInfinity;
    if (remainingFrame_ != nav_->frame) {
        remaining_ = nav_->Remaining(*this);
        remainingFrame_ = nav_->frame;
    }
    return remaining_;
}

bool NavMeshAgent::hasPath() const { return std::isfinite(remainingDistance()); }

bool NavMeshAgent::pathPending() const {
    if (!nav_ || index_ < 0 || !hasTarget_) return false;
    return Pending(nav_->crowd->getAgent(index_)->targetState);
}

bool NavMeshAgent::isOnNavMesh() const {
    if (!nav_ || index_ < 0) return false;
    return nav_->crowd->getAgent(index_)->state == DT_CROWDAGENT_STATE_WALKING;
}

Vec3 NavMeshAgent::velocity() const {
    if (!nav_ || index_ < 0) return {};
    return V(nav_->crowd->getAgent(index_)->vel);
}

void NavMeshAgent::SetStopped(bool on) {
    stopped_ = on;
    if (nav_ && index_ >= 0) nav_->ApplyParams(*this);
}

void NavMeshAgent::ResetPath() {
    hasTarget_ = false;
    remainingFrame_ = ~std::uint64_t{0};
    if (nav_ && index_ >= 0) nav_->crowd->resetMoveTarget(index_);
}

bool NavMeshAgent::Warp(Vec3 p) {
    if (!nav_) return false;
    const Vec3 old = transform().position();
    nav_->Unplace(*this);
    transform().SetPosition(p);
    if (!nav_->Place(*this)) {
        transform().SetPosition(old);
        nav_->Place(*this);
        return false;
    }
    if (hasTarget_) nav_->RequestTarget(*this);
    return true;
}

KINETIC_TYPE(NavMeshAgent, engine::core::Component) {
    t.field("speed", &NavMeshAgent::speed);
    t.field("acceleration", &NavMeshAgent::acceleration);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.field("baseOffset", &NavMeshAgent::baseOffset);
    t.field("radius", &NavMeshAgent::radius);
    t.field("height", &NavMeshAgent::height);
    t.readonly<float>("remainingDistance", &NavMeshAgent::remainingDistance);
    t.readonly<bool>("isOnNavMesh", &NavMeshAgent::isOnNavMesh);
    t.readonly<Vec3>("destination", &NavMeshAgent::destination);
    t.op("Stop", &NavMeshAgent::Stop);
    t.op("Resume", &NavMeshAgent::Resume);
    t.op("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine::nav
