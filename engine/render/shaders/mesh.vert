// Instanced meshes: one model matrix, colour, uv transform and emission per instance.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUVTransform;  // scale xy, offset zw
layout(location = 9) in vec4 iEmission;     // rgb; w: +1 receives shadows, +2 world-space uv

uniform mat4 uViewProj;
uniform mat4 uLightViewProj;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadowPos;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse-transpose of a rotation-and-scale matrix without building the inverse.
    mat3 m = mat3(model);
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(scale2, vec3(1e-8)));
    vWorldPos = world.xyz;
    vUV = aUV * iUVTransform.xy + iUVTransform.zw;
    if (iEmission.w >= 1.5) {
        // Project the world position on the plane the face mostly lies in.
        vec3 an = abs(vNormal);
        vec2 p = an.x >= an.y && an.x >= an.z ? world.zy : (an.y >= an.z ? world.xz : world.xy);
        vUV = p * iUVTransform.xy + iUVTransform.zw;
    }
    vColor = iColor;
    vEmission = vec4(iEmission.rgb, mod(iEmission.w, 2.0));
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
