/*
 * Builds a GL program from two source strings and holds the shader pair for screen-space
 * triangles. LinkProgram puts the same header and defines before both sources, compiles each
 * through Compile, then links them. A failure at any stage fills error and frees the objects made
 * so far, so the caller owns only a program that linked.
 */
#include "engine/render/GlProgram.h"

namespace engine::gl {

namespace {

// `what`, then the compiler's or the linker's own words.
template <class ReadLog>
std::string Failure(const char* what, GLuint id, ReadLog readLog) {
    // A longer log is cut to 2047 characters and its terminator.
    char log[2048] = {};
    readLog(id, sizeof log, nullptr, log);
    return std::string(what) + log;
}

bool Compile(GLenum type, const std::string& source, GLuint& out, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = Failure("shader compile failed: ", s, glGetShaderInfoLog);
        glDeleteShader(s);
        return false;
    }
    out = s;
    return true;
}

}  // namespace

GLuint LinkProgram(const std::string& defines, const char* vertex, const char* fragment,
                   std::string& error) {
    const std::string head = kShaderHeader + defines;
    GLuint v = 0, f = 0;
    // Compile deletes its own shader on failure, so nothing is left to free here.
    if (!Compile(GL_VERTEX_SHADER, head + vertex, v, error)) return 0;
    if (!Compile(GL_FRAGMENT_SHADER, head + fragment, f, error)) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion; they go when the program is deleted, on link
    // failure too.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = Failure("shader link failed: ", p, glGetProgramInfoLog);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Maps 0..uScreen to clip space -1..1: with a width of 800, x = 200 gives 0.25 * 2 - 1 = -0.5.
const char* const kScreenVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kScreenFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace engine::gl
