#pragma once
// Shader programs for the OpenGL 3.3 core passes: the scene backend's and the interface's.
// Needs a current GL context.
#include "engine/render/gl/GlApi.h"

#include <string>

namespace engine::gl {

// The program of a vertex and a fragment source, each written without its #version line, which
// comes first, with `defines` after it. 0, with the compiler's or linker's words in `error`,
// when it fails.
GLuint LinkProgram(const std::string& defines, const char* vertex, const char* fragment,
                   std::string& error);

// Textured, coloured triangles given in screen units (uScreen wide and high, y up), sampled
// from uTexture: the 2D overlay of the scene backend and the interface draw with it.
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;

}  // namespace engine::gl
