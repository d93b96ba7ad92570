/*
 * Simulates particles on the CPU in short fixed-limit steps. Simulate() cuts the elapsed time into
 * pieces, and each Step() ages and moves the live particles, removes the expired ones and then
 * emits new ones through Emit(). Positions and velocities are stored in the space simulationSpace
 * names, and WorldPosition() and WorldVelocity() convert them for drawing. Play() and Stop() only
 * switch emission; motion goes on either way.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderTracking.h"
#include "engine/core/FieldCodecs.h"

KINETIC_ENUM(engine::render::ParticleShape, {engine::render::ParticleShape::Box, "Box"},
             {engine::render::ParticleShape::Sphere, "Sphere"})
KINETIC_ENUM(engine::render::ParticleSpace, {engine::render::ParticleSpace::Local, "Local"},
             {engine::render::ParticleSpace::World, "World"})
KINETIC_ENUM(engine::render::ParticleRenderMode, {engine::render::ParticleRenderMode::Billboard, "Billboard"},
             {engine::render::ParticleRenderMode::Stretched, "Stretched"})

namespace engine::render {

using common::Vec3;

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// The emission clock restarts only from a stopped state, so calling this while playing does not
// extend a non-looping run.
void ParticleSystem::Play() {
    if (!playing_) playTime_ = 0;
    playing_ = true;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(int count) {
    const core::Transform& t = transform();
    const bool world = simulationSpace == ParticleSpace::World;
    // At maxParticles the rest of the count is dropped, not queued; a zero or negative count emits
    // nothing.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        Vec3 local, dir;
        if (shape == ParticleShape::Box) {
            local = {random_.Range(-0.5f, 0.5f) * shapeScale.x, random_.Range(-0.5f, 0.5f) * shapeScale.y,
                     random_.Range(-0.5f, 0.5f) * shapeScale.z};
            dir = Vec3::forward();
        } else {
            dir = random_.onUnitSphere();
            // The cube root spreads particles evenly through the volume instead of crowding the
            // centre: a draw of 0.125 lands at half the radius, and that inner sphere holds an
            // eighth of the volume.
            local = dir * (shapeRadius * std::cbrt(random_.value()));
        }
        p.position = world ? t.TransformPoint(local) : local;
        p.velocity = (world ? t.TransformDirection(dir) : dir) * startSpeed;
        // Keeps the lifetime above zero, so age divided by lifetime stays finite even when
        // startLifetime is 0.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        particles_.push_back(p);
    }
}

// Velocity takes up gravity before it moves the position. Particles emitted at the end start at
// age 0 and first move in the next step.
void ParticleSystem::Step(float dt) {
    const Vec3 gravity = Vec3{0, -9.81f, 0} * gravityModifier * dt;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees their places under maxParticles for this
    // step's new ones.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    playTime_ += dt;
    // The step that passes the duration emits nothing; particles already alive carry on.
    if (!looping && playTime_ > duration) {
        playing_ = false;
        return;
    }
    // Carries the fraction of a particle between steps, or low rates would never emit: at 10 per
    // second and 0.016 s steps each adds 0.16, so the seventh reaches 1.12, emits one and keeps
    // 0.12.
    emitCarry_ += std::max(0.0f, rateOverTime) * dt;
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
}

void ParticleSystem::Simulate(float dt) {
    while (dt > 0) {
        const float step = std::min(dt, 0.03f);
        Step(step);
        dt -= step;
    }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.velocity : transform().TransformDirection(p.velocity);
}

void ParticleSystem::OnEnable() { TrackWithRenderer(*this, true); }
void ParticleSystem::OnDisable() { TrackWithRenderer(*this, false); }

// Besides the settings, four methods are registered as operations that can be called by name.
KINETIC_TYPE(ParticleSystem, engine::core::Component) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("looping", &ParticleSystem::looping);
    t.field("duration", &ParticleSystem::duration);
    t.field("rateOverTime", &ParticleSystem::rateOverTime);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier);
    t.field("gravityModifier", &ParticleSystem::gravityModifier);
    t.field("shape", &ParticleSystem::shape);
    t.field("shapeScale", &ParticleSystem::shapeScale);
    t.field("shapeRadius", &ParticleSystem::shapeRadius);
    t.field("simulationSpace", &ParticleSystem::simulationSpace);
    t.field("renderMode", &ParticleSystem::renderMode);
    t.field("lengthScale", &ParticleSystem::lengthScale);
    t.field("material", &ParticleSystem::material);
    t.op("Play", &ParticleSystem::Play);
    t.op("Stop", &ParticleSystem::Stop);
    t.op("Clear", &ParticleSystem::Clear);
    t.op("Emit", &ParticleSystem::Emit);
}

}  // namespace engine::render

