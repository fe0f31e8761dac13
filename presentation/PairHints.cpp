/*
 * Each frame PairHints looks for the block being dragged, stretches one reused corridor object
 * from it to its partner, and notices when the drag ends. The released block is then remembered
 * for a few updates; if the pair is still unconnected after that, each block found between the two
 * gets a mark of its own. From there a mark runs by itself: it follows its target, pulses by
 * Strength and destroys its own object, and PairHints drops the emptied reference on a later
 * update.
 */
#include "presentation/PairHints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "gameplay/Block.h"
#include "gameplay/BlockBase.h"
#include "gameplay/BoardCells.h"
#include "gameplay/GameSequence.h"

using engine::Vec2;
using engine::Vec3;

namespace {

bool Shown(const engine::Component* c) { return c && c->Object().IsActiveInHierarchy(); }

// In front of the blocks' faces and behind the link, the faces' features and the items.
constexpr float CORRIDOR_DEPTH = -0.47f;
constexpr float MARK_DEPTH = -0.5f;

// Tints through a property block on each renderer instead of changing the material. The given
// alpha multiplies the colour's own: a colour with alpha 0.5 at strength 0.5 is drawn with 0.25.
void SetAlpha(engine::SceneObject& object, const engine::Color& color, float alpha) {
    std::vector<engine::MeshRenderer*> renderers;
    object.GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) {
        engine::MaterialPropertyBlock block;
        block.SetColor(engine::Material::kAlbedoColor, {color.r, color.g, color.b, color.a * alpha});
        r->SetPropertyBlock(block);
    }
}

}  // namespace

void BlockerMark::RemapRefs(engine::RefRemapper& r) { r(Target); }

float BlockerMark::Strength(float time, float duration) {
    // The negated comparisons turn a NaN into 0 as well, and a zero duration leaves here before
    // the division below.
    if (!(time >= 0) || !(time < duration) || !(duration > 0)) return 0;
    const float t = time / duration;
    // Two pulses, the second weaker, then gone.
    const float pulse = 0.5f - 0.5f * std::cos(t * 4.0f * 3.14159265f);
    // The pulse is 1 at t = 0.25 and 0.75, where the fade leaves 0.85 and 0.55, and 0 at t = 0,
    // 0.5 and 1, so the mark comes up and goes without a jump.
    return pulse * (1.0f - t * 0.6f);
}

void BlockerMark::OnUpdate() {
    _age += engine::Time::DeltaTime();
    const BlockBase* target = Target.Get();
    // A mark does not outlast its block: it ends early when the target is gone or hidden.
    if (!target || !Shown(target) || _age >= _duration) {
        engine::Destroy(&Object());
        return;
    }
    const float s = BoardCells::ActiveScale();
    GetTransform().SetPosition(Vec3(target->Position(), MARK_DEPTH * s));
    GetTransform().SetLocalScale(Vec3(s * (1.0f + 0.06f * Strength(_age, _duration))));
    SetAlpha(Object(), _color, Strength(_age, _duration));
}

void PairHints::RemapRefs(engine::RefRemapper& r) {
    r(_dragged);
    r(_released);
    r(_corridor);
    for (auto& m : _marks) r(m);
}

std::vector<BlockBase*> PairHints::BlockersBetween(const Block& block) {
    std::vector<BlockBase*> out;
    const Block* partner = block.ConnectedBlock();
    if (!partner) return out;
    const Vec2 from = block.Position();
    for (const engine::RaycastHit2D& hit : block.GetBlocksOnPath(partner->Position())) {
        if (!hit.Collider) continue;
        BlockBase* other = hit.Collider->Object().GetComponent<BlockBase>();
        if (!other || other == &block || other == partner) continue;
        // Several lines of the path can hit the same block; it is kept once, or it would get
        // several marks on top of each other.
        if (std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
    }
    std::stable_sort(out.begin(), out.end(), [from](const BlockBase* a, const BlockBase* b) {
        return glm::distance(a->Position(), from) < glm::distance(b->Position(), from);
    });
    return out;
}

Block* PairHints::FindDragged() const {
    const GameSequence* sequence = GameSequence::Instance.Get();
    // Most frames no block is held: the board need not be searched for one.
    if (!sequence || BlockBase::DragFlag::Held() == 0) return nullptr;
    // The cast passes over entries that are not a Block, and the first match in board order wins.
    for (const engine::Ref<BlockBase>& ref : sequence->Blocks())
        if (auto* block = dynamic_cast<Block*>(ref.Get()); block && block->IsDrag && Shown(block)) return block;
    return nullptr;
}

void PairHints::PlaceCorridor(const Block* dragged) {
    const Block* partner = dragged ? dragged->ConnectedBlock() : nullptr;
    // A partner implies a dragged block, so the second test may dereference it.
    const bool show = partner && !dragged->ConnectToBlock;
    // The corridor is made on the first drag that needs it; later drags only show, hide and place
    // it again.
    if (!_corridor && show) {
        if (const engine::SceneObject* prefab = _corridorTemplate.Get()) _corridor = engine::Instantiate(*prefab);
    }
    engine::SceneObject* corridor = _corridor.Get();
    if (!corridor) return;
    if (corridor->ActiveSelf() != show) corridor->SetActive(show);
    if (!show) return;
    const float s = BoardCells::ActiveScale();
    const Vec2 a = dragged->Position();
    const Vec2 b = partner->Position();
    const Vec2 d = b - a;
    const float length = glm::length(d);
    engine::Transform& t = corridor->GetTransform();
    t.SetPosition(Vec3(a, CORRIDOR_DEPTH * s));
    // The band runs along x from the dragged block, so turning it by the direction's angle and
    // scaling x by the distance makes it end at the partner: for an offset of (3, 4) that is a
    // length of 5 at about 53 degrees.
    t.SetRotation(engine::Euler(0, 0, glm::degrees(std::atan2(d.y, d.x))));
    // The three lines the connection test looks along lie 0.45 of a cell to either side of the
    // middle; a block's edge reaches them from 0.45 farther out.
    t.SetLocalScale({length, 0.9f * s, 1});
}

void PairHints::Mark(BlockBase& blocker) {
    const engine::SceneObject* prefab = _markTemplate.Get();
    if (!prefab) return;
    engine::SceneObject* copy = engine::Instantiate(*prefab);
    if (!copy) return;
    BlockerMark* mark = copy->GetComponent<BlockerMark>();
    if (!mark) return;
    mark->Target = &blocker;
    const float s = BoardCells::ActiveScale();
    // Place, size and zero alpha are set here so that the mark looks right even before its own
    // first update, which starts from a strength near 0.
    copy->GetTransform().SetPosition(Vec3(blocker.Position(), MARK_DEPTH * s));
    copy->GetTransform().SetLocalScale(Vec3(s));
    SetAlpha(*copy, mark->_color, 0);
    _marks.emplace_back(mark);
}

void PairHints::OnUpdate() {
    std::erase_if(_marks, [](const engine::Ref<BlockerMark>& m) { return !m; });
    Block* dragged = FindDragged();
    // A block destroyed while it is dragged leaves the reference empty, which does not count as a
    // release.
    if (_dragged && _dragged.Get() != dragged) {
        // Let go (or dropped for another block): look at the pair once its connection test has
        // had its frames.
        _released = _dragged;
        _sinceRelease = 0;
    }
    _dragged = dragged;
    PlaceCorridor(dragged);

    Block* released = _released.Get();
    if (!released) return;
    // The counter already rises in the update that sees the release: with _settleFrames at 2, that
    // update counts 1 and returns, and the next counts 2 and goes on. Taking the same block up
    // again holds the check back until it is let go, which starts the count anew.
    if (dragged == released || ++_sinceRelease < _settleFrames) return;
    // Cleared before the tests below, so one release is looked at once, whatever they decide.
    _released = nullptr;
    const Block* partner = released->ConnectedBlock();
    if (!Shown(released) || !partner || !Shown(partner) || released->ConnectToBlock || partner->ConnectToBlock) return;
    for (BlockBase* blocker : BlockersBetween(*released)) Mark(*blocker);
}
