#include "lib/LUT/LUTRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "presentation/Debug.h"

namespace Tarvo::LUT {

void LUTRenderer::Apply() {
    engine::Renderer* renderer = _renderer.Get();
    if (!renderer || !Asset) return;
    if (!Asset->LUT) {
        // Setting an empty texture would blank what the material gives: the renderer keeps it.
        if (_warnedAsset != Asset.get()) {
            _warnedAsset = Asset.get();
            Debug::LogWarning("LUTRenderer on \"" + Object().Name() + "\": the lookup \"" + Asset->name +
                              "\" has no texture; the renderer keeps its own colours");
        }
        return;
    }
    _warnedAsset = nullptr;
    // Already there (the usual frame): writing the same texture again would change nothing.
    if (_propertyId < 0 || _propertyName != _property) {
        _propertyName = _property;
        _propertyId = engine::PropertyToId(_property);
        _appliedTo = nullptr;
    }
    if (renderer == _appliedTo && Asset->LUT == _appliedTexture && engine::Renderer::PropertyBlockChanges() == _blocksSeen)
        return;
    const auto* t = renderer->PropertyBlock().FindTexture(_propertyId);
    if (!t || *t != Asset->LUT) {
        if (!_block) _block.emplace();
        renderer->GetPropertyBlock(*_block);
        _block->SetTexture(_propertyId, Asset->LUT);
        renderer->SetPropertyBlock(*_block);
    }
    _appliedTo = renderer;
    _appliedTexture = Asset->LUT;
    _blocksSeen = engine::Renderer::PropertyBlockChanges();
}

}  // namespace Tarvo::LUT
