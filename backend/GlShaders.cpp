#include "backend/GlShaders.h"

#include <algorithm>
#include <vector>

namespace netful {

namespace {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Lambert light from one sun plus a sky-to-ground ambient; uLight.w = 0 draws the colour flat.
const char* const kMeshFragment = R"(
in vec3 vNormal;
uniform vec4 uColor;
uniform vec4 uLight;
layout(location = 0) out vec4 fragColor;
void main() {
    float shade = 1.0;
    if (uLight.w > 0.5) {
        vec3 n = normalize(vNormal);
        shade = mix(0.35, 0.55, n.y * 0.5 + 0.5) + 0.5 * max(dot(n, uLight.xyz), 0.0);
    }
    fragColor = vec4(uColor.rgb * shade, uColor.a);
}
)";

const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aParams;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vParams = aParams;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// params: x = shape (0 solid, 1 glyph, 2 disc, 3 rounded rectangle), y = fill (0 none, 1 from the
// left, 2 from the bottom, 3 clockwise from the top), z = fill amount, w = width / height.
const char* const kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vParams;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vParams.x > 0.5 && vParams.x < 1.5) {
        c.a *= texture(uAtlas, vUv).r;
    } else if (vParams.x > 1.5 && vParams.x < 2.5) {
        float r = length(vLocal * 2.0 - 1.0);
        float edge = max(fwidth(r), 1e-4);
        c.a *= 1.0 - smoothstep(1.0 - edge, 1.0, r);
    } else if (vParams.x > 2.5) {
        // Corners rounded by a quarter of the shorter side, measured in the quad's own proportions.
        vec2 size = vec2(max(vParams.w, 1e-3), 1.0) / max(min(vParams.w, 1.0), 1e-3);
        vec2 p = abs(vLocal - 0.5) * size;
        float radius = 0.25;
        vec2 q = p - (size * 0.5 - radius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        float edge = max(fwidth(d), 1e-4);
        c.a *= 1.0 - smoothstep(-edge, 0.0, d);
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

bool Compile(const GlApi& gl, GLenum kind, const char* body, GLuint& out, std::string& error) {
    const char* header = gl.IsEs() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const char* sources[] = {header, body};
    out = gl.CreateShader(kind);
    gl.ShaderSource(out, 2, sources, nullptr);
    gl.CompileShader(out);
    GLint ok = 0;
    gl.GetShaderiv(out, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    gl.GetShaderiv(out, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    gl.GetShaderInfoLog(out, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    gl.DeleteShader(out);
    out = 0;
    return false;
}

GLuint Link(const GlApi& gl, const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = 0, fs = 0;
    if (!Compile(gl, GL_VERTEX_SHADER, vertex, vs, error)) return 0;
    if (!Compile(gl, GL_FRAGMENT_SHADER, fragment, fs, error)) {
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader program: ") + log.data();
    gl.DeleteProgram(program);
    return 0;
}

}  // namespace

bool BuildMeshProgram(const GlApi& gl, MeshProgram& out, std::string& error) {
    out.id = Link(gl, kMeshVertex, kMeshFragment, error);
    if (!out.id) return false;
    out.mvp = gl.GetUniformLocation(out.id, "uMvp");
    out.normalMatrix = gl.GetUniformLocation(out.id, "uNormalMatrix");
    out.color = gl.GetUniformLocation(out.id, "uColor");
    out.light = gl.GetUniformLocation(out.id, "uLight");
    return true;
}

bool BuildQuadProgram(const GlApi& gl, QuadProgram& out, std::string& error) {
    out.id = Link(gl, kQuadVertex, kQuadFragment, error);
    if (!out.id) return false;
    out.matrix = gl.GetUniformLocation(out.id, "uMatrix");
    out.atlas = gl.GetUniformLocation(out.id, "uAtlas");
    return true;
}

}  // namespace netful
