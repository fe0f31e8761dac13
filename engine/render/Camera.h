#pragma once
// A camera: where the scene is seen from, and the mapping between the screen and the world.
// The world is left-handed (x right, y up, z forward) and a camera looks along its object's +z;
// screen points are pixels from the bottom-left corner, with z the depth along the camera's
// forward axis. Placement comes from the object's world position and rotation (scale is
// ignored). Cameras know no graphics API: the renderer reads View() every frame from the
// enabled cameras, and Render() draws one pass on demand.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderWorld.h"
#include "engine/resources/Color.h"

namespace engine {

class RenderTexture;

class Camera : public ComponentT<Camera> {
public:
    // The first enabled camera marked IsMain on a shown object, in the order they were enabled;
    // null when there is none.
    static Camera* Main();
    // Every enabled camera on a shown object, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    // Marks the game's main camera (the role a "main camera" tag plays in an editor).
    bool IsMain = false;
    // Screen cameras draw in increasing depth; a later one draws over an earlier one.
    float Depth = 0;
    CameraClear ClearFlags = CameraClear::SolidColor;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1};
    int CullingMask = -1;  // bit n: layer n

    // Vertical field of view in degrees, in (0, 180).
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the height of the view in world units, for orthographic cameras (> 0).
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    // Distances along the forward axis; 0 < near < far.
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance);
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float distance);

    // Draws into a texture instead of the screen (null: the screen); the pixel size and the
    // aspect then come from the texture.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;  // width over height

    // World to camera space (camera space is left-handed too: +z forward).
    Mat4 ViewMatrix() const;
    // Camera space to clip space with depth from -1 (near) to 1 (far).
    Mat4 ProjectionMatrix() const;

    // (x, y) in pixels, z the depth in front of the camera -> the world point there.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // A world point -> (x, y) in pixels and z its depth in front of the camera (negative
    // behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The ray from the near plane through a screen point: from the camera's position outward in
    // perspective, along the forward axis in orthographic.
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ScreenPointToRay(const Vec3& screen) const { return ScreenPointToRay(Vec2(screen)); }

    // The pass the renderer draws for this camera.
    CameraView View() const;
    // Draws this camera once now (a camera that renders into a texture on request).
    void Render() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Refuse(const char* what, float value, const char* expected) const;

    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    std::shared_ptr<RenderTexture> target_;
};

}  // namespace engine
