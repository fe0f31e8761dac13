#pragma once
// The drawn link between the two blocks of a pair: a skinned band whose bones are laid out every
// physics step along the straight line between the blocks, and which shows more strain the
// farther they are pulled apart. It only draws; the physical tie is the main block's distance
// joint.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/WakeList.h"
#include "engine/render/Material.h"
#include "engine/resources/Curve.h"

namespace engine {
class SceneObject;
class SkinnedMeshRenderer;
}  // namespace engine
class Block;

class Link : public engine::ComponentT<Link>, private engine::TransformObserver {
public:
    // The blend shape that shows the strain.
    static constexpr const char* PULL_BLEND_SHAPE = "Key 1";

    // Editor values, set on the template.
    engine::Ref<engine::SkinnedMeshRenderer> _meshRenderer;
    // From the first block's end to the second block's end; at least two are expected.
    std::vector<engine::Ref<engine::SceneObject>> _bones;
    // Strain (0 to 1) over the normalised stretch.
    engine::AnimationCurve _pullCurve;
    // The block distance at which the stretch is 0, in cells: Init scales it by the board's
    // scale, as every other length of the board.
    float _minDistance = 1;
    // Only the template sets it: the bones sit a little deeper.
    bool _pull = false;

    // Run-time state.
    engine::MaterialPtr _defaultMaterial;
    engine::Ref<Block> _firstBlock;
    engine::Ref<Block> _secondBlock;
    bool _inited = false;
    int _pullBlendshapeIndex = 0;

    // With the main block first. Boards scaled above 1 keep the link at its template size; the
    // rest distance follows the board's scale.
    void Init(Block* first, Block* second);
    // How far in front of the board's plane the bones are laid, before the board's scale.
    float BoneOffset() const { return _pull ? 0.56f : 0.55f; }
    // Moves on with every layout of the bones; while it reads the same and the link has not
    // moved since, every bone stands where the last layout (and whoever set it after) left it.
    unsigned Layouts() const { return _layouts; }
    bool Moved() const { return _rootMoved; }
    // `sleeper` has fallen asleep on this link's layout: it is woken when the link is set up,
    // lays its bones out again or is moved.
    void SleepUntilChanged(engine::Component& sleeper) { _sleepers.Add(sleeper); }

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // Lays the bones along the pair.
    void OnPhysicsStep() override;
    // Sets the strain.
    void OnUpdate() override;

private:
    void OnTransformChanged() override;
    // The link's steps sleep on its blocks: they have nothing to do until a block changes.
    void SleepOnBlocks(engine::FrameStep step);

    // What the last bone layout was made from.
    struct Placement {
        engine::Vec2 a{0, 0}, b{0, 0};
        float scale = 0;
        bool pull = false;
        const engine::Transform* parent = nullptr;
        engine::Vec3 position{0, 0, 0};
        engine::Quat rotation{1, 0, 0, 0};
        engine::Vec3 localScale{1, 1, 1};
        size_t bones = 0;
        bool operator==(const Placement&) const = default;
    };
    Placement _lastLayout;
    bool _laidOut = false;
    unsigned _layouts = 0;
    // Since the last layout: whether the link's own transform changed, and the blocks' moves
    // then. While none moves, the layout stands without a look at any placement.
    bool _rootMoved = true;
    unsigned _firstMoves = 0;
    unsigned _secondMoves = 0;
    // What the strain was last worked out from, and the weight it gave.
    const engine::SkinnedMeshRenderer* _strainOn = nullptr;
    float _strainDistance = 0;
    float _strainMax = 0;
    float _strainMin = 0;
    float _strainWeight = 0;
    engine::WakeList _sleepers;
};
