// Gradient sky with a sun disc, drawn behind everything.
in vec2 vUV;

uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExponent;
uniform vec3 uSunDir;  // toward the sun
uniform vec3 uSunColor;
uniform float uSunSize;

out vec4 fragColor;

void main() {
    vec2 ndc = vUV * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(ndc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = dir.y;
    vec3 color = h >= 0.0 ? mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 1.0 / max(uExponent, 0.01)))
                          : mix(uHorizon, uGround, sqrt(clamp(-h * 4.0, 0.0, 1.0)));
    if (uSunSize > 0.0) {
        float c = dot(dir, uSunDir);
        float disc = smoothstep(cos(uSunSize * 1.15), cos(uSunSize), c);
        float glow = pow(max(c, 0.0), 64.0) * 0.25;
        color += uSunColor * (disc + glow);
    }
    fragColor = vec4(color, 1.0);
}
