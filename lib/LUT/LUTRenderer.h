#pragma once
// Recolours one renderer by handing its material a lookup texture through the renderer's own
// property overrides, every frame: the material itself is never changed or copied, overrides
// that others set on the same renderer stay, and replacing Asset shows on the next frame.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "lib/LUT/LUTAssets.h"

namespace engine {
class Renderer;
}

namespace Tarvo::LUT {

class LUTRenderer : public engine::ComponentT<LUTRenderer> {
public:
    engine::Ref<engine::Renderer> _renderer;
    std::string _property;
    std::shared_ptr<LUTAsset> Asset;

    // The work of a frame; also what the frame step calls.
    void Apply();

    void RemapRefs(engine::RefRemapper& r) override { r(_renderer); }

protected:
    void OnUpdate() override { Apply(); }

private:
    std::optional<engine::MaterialPropertyBlock> _block;
    // The property's id, looked up again only when the name changes.
    std::string _propertyName;
    int _propertyId = -1;
    // The renderer the texture was last found on or put on, and that texture (held, so that
    // the asset's next texture cannot be taken for it): while the asset still hands out that
    // texture and no renderer's overrides changed since, the renderer has it still.
    const engine::Renderer* _appliedTo = nullptr;
    std::shared_ptr<engine::Texture> _appliedTexture;
    unsigned long long _blocksSeen = 0;
    // The asset last warned about for having no texture: one warning each, not one a frame.
    const LUTAsset* _warnedAsset = nullptr;
};

}  // namespace Tarvo::LUT
