#pragma once
// The faces a matching block can wear, one child per design: the remote configuration's FaceID
// picks the one shown. Each face is a few small parts in front of the block (eyes, mouth,
// cheeks) and an animation whose time follows the pair's distance: glad and squinting as the two
// come together, wide-eyed and longing with the link stretched.
#include "core/Configs/RemoteConfig.h"

namespace engine {
class SceneObject;
}

namespace content {

// Design 0, "sweet": dark oval eyes with glints, rosy cheeks and a smile.
inline constexpr int SWEET_FACE_ID = 0;
// Design 1, "googly": big white eyes with pupils and an open mouth.
inline constexpr int GOOGLY_FACE_ID = 1;

static_assert(GOOGLY_FACE_ID + 1 == Tarvo::Remote::FACE_DESIGN_COUNT, "every face design is built");

// Adds both faces under a matching block template.
void AddBlockFaces(engine::SceneObject& block);

}  // namespace content
