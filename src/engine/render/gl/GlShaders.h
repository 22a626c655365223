#pragma once
// GLSL sources of the built-in programs. Written for GLSL 3.30 core and GLSL ES 3.00 alike: the
// backend prepends the matching #version line (and a precision line on ES).

namespace engine::gl {

// Lit and unlit meshes, instanced: per-instance model matrix, colour, flash and opacity.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;  // x = flash, y = opacity
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec2 vParams;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vNormal = mat3(model) * aNormal;
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = iColor;
    vParams = iParams.xy;
    gl_Position = uViewProjection * world;
}
)";

// Lambert with a soft two-tone step (a light toon look), an ambient that runs from the ground's
// bounce on faces turned down to the sky on faces turned up, and a rim on edges seen side-on so
// figures stand out from the ground. "_Flash" mixes toward white, "_Opacity" scales alpha
// (blended only in the transparent pass).
inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec2 vParams;
uniform sampler2D uMainTex;
uniform vec3 uLightDirection;  // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uRimColor;
uniform float uRimPower;
uniform vec3 uCameraPosition;
uniform int uLit;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uMainTex, vUv);
    vec3 color = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, -uLightDirection), 0.0);
        float band = smoothstep(0.0, 0.08, ndl) * 0.55 + ndl * 0.45;
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        vec3 toEye = normalize(uCameraPosition - vWorld);
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), uRimPower) * (0.35 + 0.65 * ndl);
        color = base.rgb * (ambient + uLightColor * band) + uRimColor * rim;
    }
    color = mix(color, vec3(1.0), clamp(vParams.x, 0.0, 1.0));
    fragColor = vec4(color, base.a * clamp(vParams.y, 0.0, 1.0));
}
)";

// Sprites, lines, particles and UI: positioned coloured textured triangles, some in grey.
inline constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGreyscale;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out float vGreyscale;
void main() {
    vUv = aUv;
    vColor = aColor;
    vGreyscale = aGreyscale;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Colour x texture, turned grey where the vertices say so.
inline constexpr const char* kFlatFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vGreyscale;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (vGreyscale > 0.5) {
        float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        c.rgb = vec3(g);
    }
    fragColor = c;
}
)";

}  // namespace engine::gl
