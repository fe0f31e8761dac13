#pragma once
// Numbers that move on whenever anything the canvases lay out, hit-test or draw may have changed.
// A canvas that finds them where it left them has nothing to lay out, rebuild or hit-test again:
// an interface that stands still costs nothing per frame, however many controls it holds.
//
// What counts, and for what:
//   - the layout (Version): a rectangle's settings, a control's place moved by code, an object
//     under a canvas shown or hidden, re-parented or destroyed, a component the canvases' passes
//     read (a rectangle, mask, graphic, layout group or element, canvas) added, removed or
//     switched on or off there, the glyph atlas growing. Changes to objects under no canvas (the
//     board's blocks) and to other components (an animator) are no news for the interface.
//   - the hit tests as well (HitVersion): a control turned or scaled, or carried along by a
//     parent, which moves what it covers on the screen but nothing the layout reads.
//   - the drawing as well (DrawVersion): a control's colour, tint or mesh.
// Each rectangle observes its own transform; whether a move of it is news for the layout (its
// place differs from what the layout wrote) is settled when a number is asked for, so that a
// move made after a scale in the same frame, which the transform reports no more, still counts.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class RectTransform;
class SceneObject;

class UiChanges {
public:
    // What the layout depends on.
    static uint64_t Version();
    // That and where the controls stand on the screen.
    static uint64_t HitVersion() { return Version() + moved_; }
    // That and what is only drawn (a particle system moving its particles changes what is
    // drawn, not where anything stands).
    static uint64_t DrawVersion() { return HitVersion() + drawn_; }
    // Called by whatever changes a control's size or layout settings; ignored while a pass of
    // the canvases' own runs.
    static void Touch() {
        if (quiet_ == 0) ++touched_;
    }
    // Called by whatever changes only how a control is drawn.
    static void TouchDrawn() {
        if (quiet_ == 0) ++drawn_;
    }
    // Called by a rectangle whose transform has changed (by itself or through a parent).
    static void Placed(RectTransform& rect);

    // How many times controls were turned, scaled or carried along without a layout change;
    // HitVersion is Version plus this.
    static uint64_t MoveCount() {
        Settle();
        return moved_;
    }
    // The rectangles so moved since MoveCount read `since`, the layout as it reads now; false
    // when that is not known (the layout changed since, or too many moved to keep a list). A
    // pointer's target need not be looked for again when none of them covers the point.
    static bool MovedSince(uint64_t since, std::vector<RectTransform*>& out);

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
    static void StructureChanged(const SceneObject& o, Component* component);
    static void Settle();
    static const bool listening_;

    static inline uint64_t touched_ = 0;
    static inline uint64_t moved_ = 0;
    static inline uint64_t drawn_ = 0;
    static inline int quiet_ = 0;
    static inline std::vector<Ref<RectTransform>> placed_;
    // Each rectangle moved without a layout change, with the move count it was counted in; every
    // move counted after movesFrom_ is in the list.
    static inline std::vector<std::pair<uint64_t, Ref<RectTransform>>> moves_;
    static inline uint64_t movesFrom_ = 0;
};

}  // namespace engine
