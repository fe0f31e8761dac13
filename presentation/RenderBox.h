#pragma once
// A camera that draws into its own square texture, with an anchor under which scene objects are
// placed to be drawn there (item pictures for the interface, for instance). Where the texture is
// shown is up to whoever reads Texture().
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

class RenderBox : public engine::ComponentT<RenderBox> {
public:
    RenderBox() = default;
    // A copy has the settings but not the texture: it makes its own at creation.
    RenderBox(const RenderBox& other);

    // Editor values.
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::SceneObject> _point;
    int _textureSize = 256;
    engine::RenderTextureFormat _textureFormat = engine::RenderTextureFormat::ARGB32;

    // Draw every frame (after all per-frame work).
    bool Active() const { return _active; }
    void SetActive(bool active) { _active = active; }
    // The drawn image; null before creation and after destruction.
    const std::shared_ptr<engine::RenderTexture>& Texture() const { return _texture; }

    // Moves `obj` under the anchor, keeping its world rotation and scale, then gives it back the
    // local position it had under its old parent.
    void SetObject(engine::SceneObject* obj);
    // Destroys every object directly under the anchor.
    void Clear();

    void RemapRefs(engine::RefRemapper& r) override {
        r(_camera);
        r(_point);
    }

protected:
    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    bool _active = false;
    std::shared_ptr<engine::RenderTexture> _texture;
};
