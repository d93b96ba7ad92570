#pragma once
#include "common/Color.h"
#include "common/Vec3.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Matrix4x4.h"

namespace engine::core {
class World;
}

namespace engine::render {

// Skybox and SolidColor clear the picture first; Depth keeps what earlier cameras drew
// and only clears depth (an overlay camera for the held weapon); Nothing clears nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view into the scene, looking along its transform's forward axis. Cameras draw in
// order of `depth`, lowest first.
class Camera : public core::Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    common::Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;
    core::LayerMask cullingMask = core::LayerMask::All();

    // The enabled camera on an active object tagged "MainCamera", else the first enabled
    // camera; null when there is none.
    static Camera* main(core::World& world);

    // Width / height of the picture: the window's, or 16:9 without one.
    float aspect() const;
    // World to GL eye space (the Z mirror included) and eye to clip space.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    // x, y in 0..1 from the bottom left; z the distance in front of the camera (negative
    // behind it).
    common::Vec3 WorldToViewportPoint(common::Vec3 world) const;
    // The inverse: x, y in 0..1, z the distance in front of the camera.
    common::Vec3 ViewportToWorldPoint(common::Vec3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::render
