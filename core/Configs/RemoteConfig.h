#pragma once
// The settings that can be changed remotely, and the asset holding their built-in defaults. Once
// the remote configuration has been read, Data holds the record in use for the rest of the run.
#include <cstdint>

#include "core/Configs/Config.h"

namespace Tarvo::Remote {

// How many face designs a matching block carries (0 .. FACE_DESIGN_COUNT - 1). A FaceID outside
// them would leave every block without a face, so it stands for design 0.
inline constexpr int32_t FACE_DESIGN_COUNT = 2;
inline constexpr bool IsFaceDesign(int32_t id) { return id >= 0 && id < FACE_DESIGN_COUNT; }

struct RemoteConfigData {
    bool EnableBar = true;  // a bar slot per pair of matching blocks at level set-up
    int32_t FaceID = 0;     // which face design the matching blocks show

    template <class V>
    void Visit(V& v) {
        v("EnableBar", EnableBar);
        v("FaceID", FaceID);
    }
};

class RemoteConfig : public Tarvo::Configs::Config {
public:
    RemoteConfigData Data;

    template <class V>
    void Visit(V& v) {
        v("Data", Data);
    }
};

}  // namespace Tarvo::Remote
