#pragma once
// The scene backend's shader sources. One scene source, specialised by defines (LIT / UNLIT /
// PARTICLE, SKINNED, PRETRANSFORMED, TILED); one point source for squares drawn as points; the
// full-screen sources of the sky and of the smoothing pass.
namespace engine::render_detail::glbackend {

extern const char* const kVertexSource;
extern const char* const kFragmentSource;
extern const char* const kPointVertex;
extern const char* const kPointFragment;
extern const char* const kSmoothFragment;
extern const char* const kBackgroundVertex;
extern const char* const kBackgroundFragment;

}  // namespace engine::render_detail::glbackend
