/*
 * Turns two pairs of GLSL sources, held as strings, into linked programs and looks up where their
 * uniforms live. A mesh vertex goes through its instance's matrix and is lit there, so its
 * fragments only add texture and haze; a quad's vertex just passes its data on, and the fragment
 * shader cuts the shape out of the rectangle. Each build function calls Link, which calls Compile
 * for each stage, and the first failure ends the chain with a message in error and a program id of
 * 0. The attribute locations in the sources have to match the slot enums in the header.
 */
#include "backend/GlShaders.h"

#include <algorithm>
#include <vector>

namespace netful {

namespace {

// Faces are flat, so light worked out at the corners is the face's light: the vertex shader does
// it, leaving the fragments (the cost on a software rasteriser) only texture and haze.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aExtra;
layout(location = 4) in vec2 aUv;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
layout(location = 9) in vec4 iTint;
uniform mat4 uViewProjection;
uniform float uMode;
uniform float uPart;    // 0: every face; 1: only opaque faces; 2: only see-through ones
uniform vec4 uLayer0;   // offset, scale of the first texture layer
uniform vec4 uLayer1;
uniform vec4 uWorldUv;  // x = 1: texture from the world's ground plane, y units per texture
uniform vec3 uSun;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uEye;
out vec4 vColor;
out vec3 vLight;
out vec3 vGlint;
out vec3 vWorld;
out vec2 vUv0;
out vec2 vUv1;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals through the cofactor matrix: right for any scale, no inverse needed.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cof[0]);
    vec3 n = normalize((det < 0.0 ? -cof : cof) * aNormal);
    // Painted parts take the renderer's colour; left white, they keep their own.
    bool white = all(greaterThanEqual(iTint.rgb, vec3(0.999)));
    vec3 painted = white ? aColor.rgb : mix(aColor.rgb, iTint.rgb, aExtra.x);
    vColor = uMode > 0.5 && uMode < 1.5 ? iTint : vec4(painted, aColor.a * iTint.a);
    // A warm sun and a sky-to-ground ambient; shiny parts catch a glint and a rim of light.
    vec3 toEye = normalize(uEye - world.xyz);
    vLight = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, uSun), 0.0);
    float spec = pow(max(dot(n, normalize(uSun + toEye)), 0.0), 24.0);
    vGlint = aExtra.y * (uSunColor * spec * 0.8 + vec3(0.08) * pow(1.0 - max(dot(n, toEye), 0.0), 2.0));
    vWorld = world.xyz;
    vec2 uv = uWorldUv.x > 0.5 ? world.xz / uWorldUv.y : aUv;
    vUv0 = uv * uLayer0.zw + uLayer0.xy;
    vUv1 = uv * uLayer1.zw + uLayer1.xy;
    gl_Position = uViewProjection * world;
    // A glass or water model's solid parts go with the solid meshes, its see-through ones later:
    // the faces of the other part are put past the far plane, where they are clipped away.
    if (uPart > 0.5 && (aColor.a < 0.999) == (uPart < 1.5)) gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
}
)";

// The material's texture layers and haze toward the horizon.
const char* const kMeshFragment = R"(
in vec4 vColor;
in vec3 vLight;
in vec3 vGlint;
in vec3 vWorld;
in vec2 vUv0;
in vec2 vUv1;
uniform float uMode;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFogRange;  // start, end, most haze
uniform float uLayers;   // 0: plain, 1: grain, 2: two ripple layers
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    if (uMode > 0.5) {
        fragColor = vColor;
        return;
    }
    vec4 c = vColor;
    if (uLayers > 1.5) {
        vec4 a = texture(uTexture, vUv0);
        vec4 b = texture(uTexture, vUv1);
        c.rgb *= 1.0 + 0.2 * (a.r + b.r - 1.0);
        float glint = smoothstep(0.1, 0.6, a.g * b.g);
        c.rgb += vec3(0.9, 0.97, 1.0) * glint * 0.35;
        c.a = mix(c.a, 1.0, glint);
    } else if (uLayers > 0.5) {
        c.rgb *= 0.75 + 0.5 * texture(uTexture, vUv0).r;
    }
    vec3 rgb = c.rgb * vLight + vGlint;
    float haze = smoothstep(uFogRange.x, uFogRange.y, length(vWorld - uEye)) * uFogRange.z;
    fragColor = vec4(mix(rgb, uFogColor, haze), mix(c.a, 1.0, haze));
}
)";

const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec4 aStyle;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vParams;
out vec4 vStyle;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vParams = aParams;
    vStyle = aStyle;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// params: x = shape (0 solid, 1 glyph, 2 disc, 3 rounded rectangle, 4 picture, 5 ring), y = fill
// (0 none, 1 from the left, 2 from the bottom, 3 clockwise from the top), z = fill amount, w = width /
// height. style: x = corner radius and y = soft edge, both as fractions of the shorter side; for a
// ring x is its width as a fraction of the radius.
const char* const kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vParams;
in vec4 vStyle;
uniform sampler2D uAtlas;
uniform sampler2D uSprites;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
    float shape = vParams.x;
    if (shape > 0.5 && shape < 1.5) {
        c.a *= texture(uAtlas, vUv).r;
    } else if (shape > 1.5 && shape < 2.5) {
        float r = length(vLocal * 2.0 - 1.0);
        float edge = max(fwidth(r), 1e-4);
        c.a *= 1.0 - smoothstep(1.0 - edge, 1.0, r);
    } else if (shape > 2.5 && shape < 3.5) {
        // Measured in the quad's own proportions, the shorter side 1.
        vec2 size = vec2(max(vParams.w, 1e-3), 1.0) / max(min(vParams.w, 1.0), 1e-3);
        vec2 p = abs(vLocal - 0.5) * size;
        float soft = vStyle.y;
        float radius = min(vStyle.x, 0.5);
        vec2 q = p - (size * 0.5 - radius - soft);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        float edge = max(fwidth(d), 1e-4);
        c.a *= soft > 0.0 ? 1.0 - smoothstep(-soft, soft, d) : 1.0 - smoothstep(-edge, 0.0, d);
    } else if (shape > 3.5 && shape < 4.5) {
        vec4 t = texture(uSprites, vUv);
        // The sheet is premultiplied, so its edges filter cleanly; take the colour back out.
        c *= vec4(t.rgb / max(t.a, 1e-3), t.a);
    } else if (shape > 4.5) {
        float r = length(vLocal * 2.0 - 1.0);
        float edge = max(fwidth(r), 1e-4);
        c.a *= smoothstep(1.0 - vStyle.x - edge, 1.0 - vStyle.x, r) * (1.0 - smoothstep(1.0 - edge, 1.0, r));
    }
    float amount = vParams.z;
    if (vParams.y > 0.5 && vParams.y < 1.5 && vLocal.x > amount) discard;
    if (vParams.y > 1.5 && vParams.y < 2.5 && vLocal.y > amount) discard;
    if (vParams.y > 2.5) {
        vec2 d = vLocal - 0.5;
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 6.2831853;
        if (a > amount * 6.2831853) discard;
    }
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// Compiles one stage from a shared header and the given body. On success out holds a shader the
// caller must delete; on failure the shader is already deleted, out is 0 and error holds the
// stage's name and the driver's log, so the caller has nothing to clean up for this stage.
bool Compile(const GlApi& gl, GLenum kind, const char* body, GLuint& out, std::string& error) {
    // The bodies carry no version line because it differs by context and has to come before any
    // other code. ES also gives fragment shaders no default precision for floats, so the header
    // sets one there; desktop GLSL needs none.
    const char* header = gl.IsEs() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const char* sources[] = {header, body};
    out = gl.CreateShader(kind);
    // With a null length array GL reads each string up to its terminating zero and joins them in
    // order, so the header must stay first.
    gl.ShaderSource(out, 2, sources, nullptr);
    gl.CompileShader(out);
    GLint ok = 0;
    gl.GetShaderiv(out, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    gl.GetShaderiv(out, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log. At least one
    // zeroed byte is kept, so log.data() is a valid, empty string even then.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    gl.GetShaderInfoLog(out, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    gl.DeleteShader(out);
    out = 0;
    return false;
}

// Compiles both stages and joins them into a program that the caller owns, or returns 0 with the
// reason in error. Linking can fail even when both stages compile, for instance when a fragment
// input has no matching vertex output, so its status is checked separately.
GLuint Link(const GlApi& gl, const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = 0, fs = 0;
    if (!Compile(gl, GL_VERTEX_SHADER, vertex, vs, error)) return 0;
    if (!Compile(gl, GL_FRAGMENT_SHADER, fragment, fs, error)) {
        // The vertex shader had compiled by this point, and Compile cleans up only after its own
        // failure.
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // Deleting an attached shader only marks it: GL keeps it until the program goes. Doing it
    // here, before the status check, covers both outcomes, and deleting the program later frees
    // the shaders too.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // Same handling of an empty log as in Compile.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader program: ") + log.data();
    gl.DeleteProgram(program);
    return 0;
}

}  // namespace

// Fills out with the program's id and uniform locations. Locations are settled by linking, so they
// are asked for only afterwards; on failure id is 0, which the renderer's destructor takes to mean
// there is nothing to delete. No uniform gets a value here: they start at zero, and DrawWorld sets
// the camera, light and haze each frame.
bool BuildMeshProgram(const GlApi& gl, MeshProgram& out, std::string& error) {
    out.id = Link(gl, kMeshVertex, kMeshFragment, error);
    if (!out.id) return false;
    // A name the linked program does not use gives -1, and GL silently ignores setting a uniform
    // at -1. A misspelt name here therefore shows up as a wrong picture, not as an error.
    auto at = [&](const char* name) { return gl.GetUniformLocation(out.id, name); };
    out.viewProjection = at("uViewProjection");
    out.mode = at("uMode");
    out.part = at("uPart");
    out.sun = at("uSun");
    out.sunColor = at("uSunColor");
    out.skyColor = at("uSkyColor");
    out.groundColor = at("uGroundColor");
    out.eye = at("uEye");
    out.fogColor = at("uFogColor");
    out.fogRange = at("uFogRange");
    out.layers = at("uLayers");
    out.layer0 = at("uLayer0");
    out.layer1 = at("uLayer1");
    out.worldUv = at("uWorldUv");
    out.texture = at("uTexture");
    return true;
}

// Works like BuildMeshProgram for the quads. After linking both samplers point at texture unit 0,
// so the drawing code has to give them separate units for glyphs to read the atlas and pictures
// the sprite sheet. The matrix is the camera's view-projection when DrawWorld draws the world's
// quads.
bool BuildQuadProgram(const GlApi& gl, QuadProgram& out, std::string& error) {
    out.id = Link(gl, kQuadVertex, kQuadFragment, error);
    if (!out.id) return false;
    out.matrix = gl.GetUniformLocation(out.id, "uMatrix");
    out.atlas = gl.GetUniformLocation(out.id, "uAtlas");
    out.sprites = gl.GetUniformLocation(out.id, "uSprites");
    return true;
}

}  // namespace netful
