/*
 * Turns a camera's transform and lens fields into view and projection matrices and converts points
 * between world and viewport space. The matrices are computed on each call from the current
 * fields, transform and picture size, so nothing cached can go stale. Enabling and disabling the
 * component adds it to and removes it from the renderer's tracking.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "common/Mathf.h"
#include "engine/core/World.h"
#include "engine/render/RenderTracking.h"
#include "engine/render/Renderer.h"
#include "engine/core/FieldCodecs.h"

KINETIC_ENUM(engine::render::CameraClearFlags, {engine::render::CameraClearFlags::Skybox, "Skybox"},
             {engine::render::CameraClearFlags::SolidColor, "SolidColor"},
             {engine::render::CameraClearFlags::Depth, "Depth"},
             {engine::render::CameraClearFlags::Nothing, "Nothing"})

namespace engine::render {

Camera* Camera::main(core::World& world) {
    // Asked every frame: the world's registry of cameras, not a scan of every object.
    const auto cameras = world.ComponentsOfType<Camera>();
    // Two passes, so a tagged camera wins even when an untagged one comes earlier in the registry.
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && c->gameObject().tag == "MainCamera") return c;
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

float Camera::aspect() const {
    const Renderer* r = world().Get<Renderer>();
    // The size checks also keep a zero height out of the division, as with a minimised window.
    if (r && !r->headless() && r->width() > 0 && r->height() > 0)
        return static_cast<float>(r->width()) / static_cast<float>(r->height());
    return 16.0f / 9.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const auto& t = transform();
    // Unit scale keeps the object's own scale from stretching the view.
    return Matrix4x4::MirrorZ() * Matrix4x4::TRS(t.position(), t.rotation(), common::Vec3::one()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

common::Vec3 Camera::WorldToViewportPoint(common::Vec3 world) const {
    const Vec4 clip = viewProjectionMatrix().Multiply({world.x, world.y, world.z, 1});
    // Clip w is the distance along the view axis (GL eye space looks along -Z).
    const float w = clip.w != 0 ? clip.w : 1e-20f;
    // Maps -1..1 to 0..1: x / w of 0.5 becomes 0.75.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, clip.w};
}

common::Vec3 Camera::ViewportToWorldPoint(common::Vec3 v) const {
    // Half the view's height at distance 1. At 60 degrees it is about 0.577, so v.y = 1 and v.z =
    // 10 lie about 5.77 above the axis.
    const float tanHalf = std::tan(fieldOfView * common::Deg2Rad * 0.5f);
    const common::Vec3 local{(v.x * 2 - 1) * tanHalf * aspect() * v.z, (v.y * 2 - 1) * tanHalf * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

void Camera::OnEnable() { TrackWithRenderer(*this, true); }
void Camera::OnDisable() { TrackWithRenderer(*this, false); }

KINETIC_TYPE(Camera, engine::core::Component) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("depth", &Camera::depth);
    t.field("cullingMask", &Camera::cullingMask);
}

}  // namespace engine::render
