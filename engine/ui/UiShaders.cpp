/*
 * Builds the two GLSL sources from shared bodies and a header for the platform. The vertex stage
 * turns pixels into clip space and passes the rest on; the fragment stage first discards what a
 * radial fill has not swept, then colours by mode. Shape edges fade over one pixel around distance
 * 0, and a ring is the band of its width inside the outer edge.
 */
#include "engine/ui/UiShaders.h"

namespace engine::ui {

namespace {

// On a 1280-pixel screen x = 640 becomes 0, the middle of clip space; y already grows upwards, so
// nothing is flipped.
constexpr const char* kVertex = R"(
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aLocal;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vLocal;
out vec4 vShape;
out vec4 vFill;
void main() {
    vUv = aPosUv.zw;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vFill = aFill;
    gl_Position = vec4(aPosUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes: 0 textured (pictures, plain rects on a white texel), 1 text (distance field
// in the red channel), 2 shape (rounded rect / disc / ring from its distance).
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vLocal;
in vec4 vShape;
in vec4 vFill;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;

float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    vec4 c = vColor;
    if (vFill.x < 1.0) {
        float a = atan(vLocal.y, vLocal.x);
        float swept = fract((vFill.y - a) * vFill.z / 6.28318531);
        if (swept > vFill.x) discard;
    }
    float mode = vShape.z;
    if (mode < 0.5) {
        c *= texture(uTex, vUv);
    } else if (mode < 1.5) {
        float d = texture(uTex, vUv).r;
        float w = max(fwidth(d) * 0.75, 0.0001);
        c.a *= smoothstep(0.5 - w, 0.5 + w, d);
    } else {
        float sd = roundedBox(vLocal.xy, vLocal.zw, vShape.x);
        if (vShape.y > 0.0) sd = abs(sd + vShape.y * 0.5) - vShape.y * 0.5;
        c.a *= clamp(0.5 - sd, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

}  // namespace

UiShaderSource UiShaders(bool gles) {
    // The version line has to come before everything else, and GLES fragment shaders have no
    // default float precision.
    const std::string header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    return {header + kVertex, header + kFragment};
}

}  // namespace engine::ui
