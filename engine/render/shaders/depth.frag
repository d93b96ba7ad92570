// Shadow map pass: depth only.
out vec4 fragColor;

void main() {
    fragColor = vec4(1.0);
}
