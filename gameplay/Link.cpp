/*
 * Shows a link for one pair: it stores both blocks and shrinks the link to the level's scale.
 */
#include "gameplay/Link.h"

#include "engine/core/SceneObject.h"
#include "gameplay/Block.h"
#include "gameplay/GameSequence.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"

void Link::Init(Block* first, Block* second) {
    Object().SetActive(true);
    _firstBlock = first;
    _secondBlock = second;
    const GameSequence* sequence = GameSequence::Instance.Get();
    const float s = sequence ? sequence->LevelScaleFactor : 1.0f;
    engine::Transform& t = GetTransform();
    // Multiplies the current scale: at 0.8, a second call would leave 0.64.
    t.SetLocalScale(t.LocalScale() * Tarvo::Utils::ExtensionMethods::Clamp01(s));
    _inited = true;
}
