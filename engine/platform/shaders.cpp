/*
 * Builds GL programs from GLSL text and holds the sources for meshes, sky, particles and UI. A
 * Program compiles its two stages through compile(), which puts the build's version line in front
 * of the body, then links them. A failure at either step is logged and leaves the id at 0, which
 * callers can test. Each vertex source is paired with the fragment source after it: the out and in
 * names must match, and the attribute locations must match the vertex layout set up by the drawing
 * code.
 */
#include "engine/platform/shaders.hpp"

#include <vector>

#include "engine/core/log.hpp"

namespace eng::platform {

std::string_view shaderVersionLine() {
#if TILEFALL_GLES
  return "#version 300 es\n";
#else
  return "#version 330 core\n";
#endif
}

// GLSL wants the version directive before anything else, so the bodies must not carry one of their
// own.
std::string shaderSource(std::string_view body) {
  std::string s(shaderVersionLine());
  s += body;
  return s;
}

namespace {
// Returns a shader the caller must delete, or 0 after logging the compiler's message.
GLuint compile(std::string_view name, GLenum kind, std::string_view body) {
  const std::string text = shaderSource(body);
  // src points into text, which has to stay alive until glShaderSource has copied it. The null
  // length array there means the string ends at its terminator.
  const char* src = text.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so info.data() is a valid empty string even when the driver
    // reports a log length of 0.
    std::vector<char> info(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, info.data());
    log::error(std::string("shader ") + std::string(name) + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + info.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

// Both stages are compiled before either is checked, so one run logs the errors of both. Needs a
// current GL context, as does the destructor of a program that was built.
Program::Program(std::string_view name, std::string_view vertex, std::string_view fragment) {
  GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
  GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // An attached shader is only marked for deletion here; GL frees it together with the program, so
  // nothing has to remember the two ids.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> info(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(id_, len, nullptr, info.data());
    log::error(std::string("shader ") + std::string(name) + " does not link: " + info.data());
    glDeleteProgram(id_);
    id_ = 0;
  }
}

// A failed or moved-from program holds 0 and makes no GL call, so it may be destroyed without a
// context.
Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

// Frees the program held so far, then takes over the other's id and zeroes it, so that one id is
// never deleted twice. The self check keeps a program from deleting itself.
Program& Program::operator=(Program&& o) noexcept {
  if (this != &o) {
    if (id_) glDeleteProgram(id_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

// Meshes, one instance per drawn object. Modes: 0 lit, 1 unlit, 2 rim (the
// X-ray look of after-images: only the silhouette glows). Lighting is a
// wrapped sun plus a sky/ground ambient, with distance fog into the sky's
// horizon colour, which keeps a long track readable on a small screen.
const char* const kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // Inverse-transpose for non-uniform scales (tiles are flattened cubes).
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vUv = aUv;
  vColor = iColor;
  vParams = iParams;
  gl_Position = uViewProjection * world;
}
)";

// Mode 2 returns early, so it gets neither alpha test nor fog; mode 1 skips only the lighting. The
// wrap term lets light reach past the edge of the lit side: a dot product of 1 gives 1, 0 gives
// about 0.26, and -0.35 or less gives 0. Fog runs from uFog.x to uFog.y and is squared to stay
// thin near the camera: halfway along, 0.5 becomes 0.25. The 0.001 floor avoids dividing by zero
// when both distances are equal.
const char* const kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uMode;
uniform int uAlphaTest;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPosition - vWorld);
  vec4 base = vColor * texture(uTexture, vUv);
  if (uMode == 2) {
    float rim = 1.0 - clamp(abs(dot(n, v)), 0.0, 1.0);
    // The rim colour's alpha fades the glow: the light added is premultiplied by it.
    float glow = pow(rim, 2.0) * vParams.x * vColor.a;
    fragColor = vec4(vColor.rgb * glow, clamp(glow, 0.0, 1.0));
    return;
  }
  if (uAlphaTest == 1 && base.a < 0.5) discard;
  vec3 color = base.rgb;
  if (uMode == 0) {
    vec3 l = normalize(-uSunDirection);
    float wrap = clamp((dot(n, l) + 0.35) / 1.35, 0.0, 1.0);
    vec3 hemi = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), 48.0) * 0.25;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.18;
    color = base.rgb * (uAmbient * hemi + uSunColor * wrap * 0.62) + uSunColor * spec + rim;
  }
  float dist = length(uCameraPosition - vWorld);
  float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  color = mix(color, uFogColor, fog * fog);
  fragColor = vec4(color, base.a);
}
)";

// The sky: a full-screen triangle at the far plane; the colour follows the
// world direction of each pixel, so it turns with the camera.
const char* const kSkyVertex = R"(
precision highp float;
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The top colour is reached in full at a direction height of 0.7, the bottom colour already at
// -0.35. The power of 200 keeps the sun small: a cosine of 0.99, about 8 degrees off its centre,
// leaves only some 13 percent of the glow. The sun direction is negated because it points the way
// the light travels.
const char* const kSkyFragment = R"(
precision highp float;
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDirection;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 d = normalize(vDirection);
  float up = d.y;
  // Flat at the horizon on both sides, so the two gradients meet without a seam.
  vec3 c = up >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.7, up))
                     : mix(uHorizon, uBottom, smoothstep(0.0, 0.35, -up));
  float sun = pow(max(dot(d, normalize(-uSunDirection)), 0.0), 200.0);
  c += vec3(1.0, 0.95, 0.85) * sun * 0.6;
  fragColor = vec4(c, 1.0);
}
)";

// Particles: camera-facing quads, soft round dots.
const char* const kParticleVertex = R"(
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 world = iCenterSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * iCenterSize.w;
  vCorner = aCorner * 2.0;
  vColor = iColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// vCorner is 0 at the centre, and opacity falls smoothly to 0 at length 1: at 0.5 it is 0.5, at
// 0.75 about 0.16. Pixels beyond that, in the corners of the quad, are discarded, which makes the
// dot round.
const char* const kParticleFragment = R"(
precision highp float;
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float a = clamp(1.0 - r, 0.0, 1.0);
  a = a * a * (3.0 - 2.0 * a);
  if (a <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The UI: screen-pixel geometry. Each vertex says whether it samples the
// sprite atlas (kind 0), the font's distance field (kind 1, with an outline
// width in the second component) or nothing (kind 2), so pictures and text
// share one draw call.
const char* const kUiVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vKind;
void main() {
  vUv = aUv;
  vColor = aColor;
  vKind = aKind;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vKind;
uniform sampler2D uAtlas;
uniform sampler2D uFont;
layout(location = 0) out vec4 fragColor;
void main() {
  if (vKind < 0.5) {
    fragColor = vColor * texture(uAtlas, vUv);
  } else if (vKind < 1.5) {
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d), 0.0001) * 0.7;
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  } else {
    fragColor = vColor;
  }
}
)";

}  // namespace eng::platform
