// Standard (lit by the sun, hemisphere ambient, shadows, fog) and Unlit surfaces.
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadowPos;

uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uLightDir;    // the way the light travels
uniform vec3 uLightColor;  // colour x intensity
uniform vec3 uAmbientTop;
uniform vec3 uAmbientHorizon;
uniform vec3 uAmbientGround;
uniform vec3 uEyePos;
uniform int uFogMode;      // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // density, start, end

out vec4 fragColor;

float Shadow(vec3 n) {
    if (uShadows == 0 || vEmission.w < 0.5) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
    float ref = p.z - (0.0015 + 0.004 * slope);
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, ref));
    lit /= 9.0;
    return mix(1.0, lit, uShadowStrength);
}

void main() {
    vec4 albedo = texture(uTexture, vUV) * vColor;
    vec3 color = albedo.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        vec3 ambient = n.y >= 0.0 ? mix(uAmbientHorizon, uAmbientTop, n.y) : mix(uAmbientHorizon, uAmbientGround, -n.y);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        float shadow = diffuse > 0.0 ? Shadow(n) : 1.0;
        color = albedo.rgb * (ambient + uLightColor * diffuse * shadow) + vEmission.rgb;
    }
    if (uFogMode != 0) {
        float d = distance(vWorldPos, uEyePos);
        float f;
        if (uFogMode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.x * d);
        else f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
        color = mix(uFogColor, color, f);
    }
    fragColor = vec4(color, albedo.a);
}
