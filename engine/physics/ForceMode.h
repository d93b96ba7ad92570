#pragma once

namespace engine::physics {

// How AddForce/AddTorque read their argument. Every mode takes effect at the next
// physics step. Force and Acceleration are per second (scaled by the step length);
// Impulse and VelocityChange act at once. Force and Impulse divide by the mass
// (torques: by the inertia), Acceleration and VelocityChange ignore it.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine::physics
