#pragma once
// A face drawn on a matching block. A block template carries one face per design; the remote
// configuration's FaceID picks the one shown, and the others hide on their first frame. The
// chosen face is turned upright once its block has initialised (blocks are set up with a random
// quarter turn), and its animation time follows how far the pair has been pulled apart: near
// the start while the two are close, near the end with the link stretched to its length.
#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"

class Block;

class Face : public engine::ComponentT<Face> {
public:
    // The animator's id of the float parameter "MotionTime".
    static inline const int MOTION_TIME = engine::Animator::StringToHash("MotionTime");

    // Editor values.
    engine::Ref<engine::Animator> _animator;
    float _minDistance = 0;
    int32_t _faceId = 0;

    // The block's OnInit (the block itself is not needed).
    void OnBlockInit(Block* block);
    // The block's OnSetUpAhead: turned upright and measured while the board is still covered,
    // so that the wake only switches the face on.
    void OnBlockSetUp(Block* block);

    bool Inited() const { return _inited; }
    Block* ParentBlock() const;

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<Block> _parentBlock;
    float _maxDistance = 0;
    bool _inited = false;
    bool _setUp = false;
    // The face is its animator's only writer of the motion time: the value it last wrote is
    // still there, and a resting block's face need not reach for the animator again.
    const engine::Animator* _wroteTo = nullptr;
    float _wrote = 0;
};
