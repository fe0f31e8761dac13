#pragma once
// One number that moves on whenever anything the canvases lay out, draw or hit-test may have
// changed: a rectangle or a control's transform (each rectangle observes its own transform), a
// control's colour, tint, mesh or hit flag, an object shown or hidden, gaining or losing a
// component, re-parented or destroyed, or the glyph atlas growing. A canvas that finds the number
// where it left it has nothing to lay out, rebuild or hit-test again: an interface that stands
// still costs nothing per frame, however many controls it holds.
#include <cstdint>

namespace engine {

class UiChanges {
public:
    // What the layout and hit tests depend on.
    static uint64_t Version();
    // That and what is only drawn: a control's colour, tint or mesh (a particle system moving
    // its particles changes what is drawn, not where anything stands).
    static uint64_t DrawVersion() { return Version() + drawn_; }
    // Called by whatever changes a control's place or size; ignored while a pass of the canvases'
    // own runs.
    static void Touch() {
        if (quiet_ == 0) ++touched_;
    }
    // Called by whatever changes only how a control is drawn.
    static void TouchDrawn() {
        if (quiet_ == 0) ++drawn_;
    }

    // Open while the canvases lay out or build their meshes: the rectangles and transforms they
    // write then follow from what changed and are no news of their own.
    class Quiet {
    public:
        Quiet() { ++quiet_; }
        ~Quiet() { --quiet_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
    };

private:
    static inline uint64_t touched_ = 0;
    static inline uint64_t drawn_ = 0;
    static inline int quiet_ = 0;
};

}  // namespace engine
