// The finished 3D picture onto the screen: camera motion blur, then the screen tint.
in vec2 vUV;

uniform sampler2D uColor;
uniform highp sampler2D uDepth;
uniform mat4 uInvViewProj;
uniform mat4 uPrevViewProj;
uniform float uBlurScale;  // shutter angle / 360; 0: no blur
uniform int uSamples;
uniform vec4 uTint;

out vec4 fragColor;

void main() {
    vec3 color = texture(uColor, vUV).rgb;
    if (uBlurScale > 0.0) {
        float depth = texture(uDepth, vUV).r;
        vec4 world = uInvViewProj * vec4(vUV * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
        world /= world.w;
        vec4 prev = uPrevViewProj * world;
        if (prev.w > 0.0) {
            vec2 velocity = (vUV - (prev.xy / prev.w * 0.5 + 0.5)) * uBlurScale;
            float len = length(velocity);
            const float maxLen = 0.08;
            if (len > maxLen) velocity *= maxLen / len;
            vec3 sum = vec3(0.0);
            int n = max(uSamples, 2);
            for (int i = 0; i < 32; ++i) {
                if (i >= n) break;
                float t = float(i) / float(n - 1) - 0.5;
                sum += texture(uColor, vUV - velocity * t).rgb;
            }
            color = sum / float(n);
        }
    }
    fragColor = vec4(mix(color, uTint.rgb, uTint.a), 1.0);
}
