/*
 * Owns a square render texture, makes it the camera's target at creation and, while active, has
 * the camera draw into it in the late update. What is drawn is whatever stands under the anchor:
 * SetObject puts objects there and Clear destroys them. A missing camera is logged once, at
 * creation, and leaves the later steps idle.
 */
#include "presentation/RenderBox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "presentation/Debug.h"

RenderBox::RenderBox(const RenderBox& o)
    : engine::ComponentT<RenderBox>(o),
      _camera(o._camera),
      _point(o._point),
      _textureSize(o._textureSize),
      _textureFormat(o._textureFormat),
      _active(o._active) {}

void RenderBox::OnCreate() {
    if (_textureSize < 1 || _textureSize > 8192) {
        Debug::LogError("RenderBox on '" + Object().Name() + "': _textureSize " + std::to_string(_textureSize) +
                        " is not a size from 1 to 8192 pixels; using 256");
        _textureSize = 256;
    }
    _texture = std::make_shared<engine::RenderTexture>(_textureSize, _textureSize, 16, _textureFormat);
    _texture->name = Object().Name();
    if (_camera) _camera->SetTargetTexture(_texture);
    else Debug::LogError("RenderBox on '" + Object().Name() + "': no _camera set; the texture stays empty");
}

void RenderBox::OnLateUpdate() {
    if (_active && _camera) _camera->Render();
}

void RenderBox::OnDestroy() {
    // The camera may have been given another target since creation; that one is left in place.
    if (_camera && _camera->TargetTexture() == _texture) _camera->SetTargetTexture(nullptr);
    _texture.reset();
}

void RenderBox::SetObject(engine::SceneObject* obj) {
    if (!obj || !_point) return;
    engine::Transform& t = obj->GetTransform();
    // Read before the move, because keeping the world position under a new parent rewrites the
    // local one.
    const engine::Vec3 local = t.LocalPosition();
    t.SetParent(&_point->GetTransform(), true);
    t.SetLocalPosition(local);
}

void RenderBox::Clear() {
    if (!_point) return;
    // Destroy is deferred, so the list of children stays as it is while we walk it.
    std::vector<engine::Transform*> children = _point->GetTransform().Children();
    for (engine::Transform* c : children) engine::Destroy(&c->Object());
}
