in vec4 vColor;
in vec2 vUV;

uniform sampler2D uTexture;
uniform vec4 uTint;

out vec4 fragColor;

void main() {
    fragColor = texture(uTexture, vUV) * vColor * uTint;
}
