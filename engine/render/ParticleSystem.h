#pragma once
#include <vector>

#include "common/Color.h"
#include "common/Random.h"
#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

namespace engine::render {

enum class ParticleShape { Box, Sphere };
enum class ParticleSpace { Local, World };
enum class ParticleRenderMode { Billboard, Stretched };

// Camera-facing particles emitted at `rateOverTime` per second of game time. A Box
// shape (size shapeScale, centred on the object) sends them along the object's forward
// axis; a Sphere (radius shapeRadius) sends them outward from its centre. In World
// space a particle keeps going where it was emitted; in Local space it moves with the
// object. The renderer advances particles while it draws (a bare headless world keeps
// the settings only); Simulate() advances them by hand.
class ParticleSystem : public core::Component {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;  // seconds of emission when not looping
    float rateOverTime = 10.0f;
    int maxParticles = 1000;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    common::Color startColor = common::Color::white();
    // When set, colour runs from startColor to endColor over a particle's life.
    bool colorOverLifetime = false;
    common::Color endColor{1, 1, 1, 0};
    float endSizeMultiplier = 1.0f;  // size at the end of life relative to the start
    float gravityModifier = 0.0f;
    ParticleShape shape = ParticleShape::Sphere;
    common::Vec3 shapeScale{1, 1, 1};
    float shapeRadius = 1.0f;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 2.0f;  // Stretched: length along the motion, in sizes
    core::AssetRef<Material> material;  // default "particle"

    struct Particle {
        common::Vec3 position;  // world or local, by simulationSpace
        common::Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
    };

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Ages, moves and emits over dt seconds (steps of at most 0.03 s).
    void Simulate(float dt);
    // A particle's position in world space.
    common::Vec3 WorldPosition(const Particle& p) const;
    common::Vec3 WorldVelocity(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Step(float dt);
    std::vector<Particle> particles_;
    common::Random random_{0x9e3779b97f4a7c15ull};
    float emitCarry_ = 0;
    float playTime_ = 0;
    bool playing_ = false;
};

}  // namespace engine::render
