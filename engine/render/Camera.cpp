/*
 * Turns a camera's placement and lens settings into matrices, conversions between screen and world
 * points, and the CameraView that a render pass is drawn from. Cameras enter a process-wide list
 * in OnEnable and leave it in OnDisable; the render world is given CollectViews, which takes a
 * fresh view of each listed camera whenever it is called. The setters refuse values that would
 * break the projection, log an error and keep the old value. The point conversions work straight
 * from position, rotation and half height, without inverting a matrix.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// A static inside the function is built at first use, whatever the order in which other globals
// are set up. The pointers are not owned.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Pairs each view with its depth and leaves the list in enabling order; no sorting happens here.
void CollectViews(std::vector<std::pair<float, CameraView>>& out) {
    for (Camera* c : EnabledCameras()) out.emplace_back(c->Depth, c->View());
}

// Keeps a value off zero with its sign, so that points in the camera's own plane map far out
// instead of to infinity.
float AwayFromZero(float v) {
    constexpr float kTiny = 1e-7f;
    if (std::fabs(v) >= kTiny) return v;
    return v < 0 ? -kTiny : kTiny;
}

}  // namespace

Camera* Camera::Main() {
    for (Camera* c : EnabledCameras())
        if (c->IsMain) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() { return EnabledCameras(); }

void Camera::OnEnable() {
    auto& list = EnabledCameras();
    // A second entry would make CollectViews hand out the same camera twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // The render world forgets its source when it is reset; hand it over again.
    RenderWorld::Get().SetViewSource(&CollectViews);
}

void Camera::OnDisable() {
    auto& list = EnabledCameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool Camera::Refuse(const char* what, float value, const char* expected) const {
    log::Error("Camera on '" + Object().Name() + "': " + what + " " + std::to_string(value) +
                   " refused: expected " + expected,
               &Object());
    return false;
}

void Camera::SetFieldOfView(float degrees) {
    // The finite test turns away NaN and infinity. At 180 degrees the tangent of the half angle
    // has no finite value.
    if (!(std::isfinite(degrees) && degrees > 0.0f && degrees < 180.0f)) {
        Refuse("field of view", degrees, "degrees between 0 and 180");
        return;
    }
    fieldOfView_ = degrees;
}

void Camera::SetOrthographicSize(float size) {
    if (!(std::isfinite(size) && size > 0.0f)) {
        Refuse("orthographic size", size, "a finite size above 0");
        return;
    }
    orthographicSize_ = size;
}

void Camera::SetNearClipPlane(float d) {
    if (!(std::isfinite(d) && d > 0.0f && d < far_)) {
        Refuse("near clip plane", d, "a distance above 0 and below the far clip plane");
        return;
    }
    near_ = d;
}

void Camera::SetFarClipPlane(float d) {
    if (!(std::isfinite(d) && d > near_)) {
        Refuse("far clip plane", d, "a finite distance beyond the near clip plane");
        return;
    }
    far_ = d;
}

int Camera::PixelWidth() const { return target_ ? target_->Width() : Screen::Width(); }
int Camera::PixelHeight() const { return target_ ? target_->Height() : Screen::Height(); }

float Camera::Aspect() const {
    // A target without height counts as one pixel high, so the division stays finite.
    return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(1, PixelHeight()));
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The inverse of rotating and then moving: the conjugate of a unit quaternion undoes its
    // rotation.
    return glm::mat4_cast(glm::conjugate(t.Rotation())) * glm::translate(Mat4(1.0f), -t.Position());
}

Mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic_) {
        const float h = orthographicSize_, w = orthographicSize_ * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect, near_, far_);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const float x = 2.0f * screen.x / static_cast<float>(PixelWidth()) - 1.0f;
    const float y = 2.0f * screen.y / static_cast<float>(PixelHeight()) - 1.0f;
    const float depth = screen.z;
    // Half the height of the view at that depth: with 60 degrees and depth 10 it is 10 * tan(30) =
    // 5.77 units.
    const float halfHeight =
        orthographic_ ? orthographicSize_ : depth * std::tan(glm::radians(fieldOfView_) * 0.5f);
    const Vec3 local(x * halfHeight * Aspect(), y * halfHeight, depth);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Transform& t = GetTransform();
    const Vec3 local = glm::conjugate(t.Rotation()) * (world - t.Position());
    // Just the divisor is kept off zero; the depth returned in z is the true one.
    const float halfHeight =
        orthographic_ ? orthographicSize_ : AwayFromZero(local.z) * std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float x = local.x / (halfHeight * Aspect());
    const float y = local.y / halfHeight;
    return {(x + 1.0f) * 0.5f * static_cast<float>(PixelWidth()),
            (y + 1.0f) * 0.5f * static_cast<float>(PixelHeight()), local.z};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint(Vec3(screen, near_));
    const Transform& t = GetTransform();
    // The origin lies on the near plane, and near_ is kept above 0, so the difference has a length
    // to normalise.
    ray.direction = orthographic_ ? t.Forward() : glm::normalize(ray.origin - t.Position());
    return ray;
}

CameraView Camera::View() const {
    CameraView v;
    v.view = ViewMatrix();
    v.projection = ProjectionMatrix();
    v.position = GetTransform().Position();
    v.forward = GetTransform().Forward();
    v.orthographic = orthographic_;
    v.pixelWidth = PixelWidth();
    v.pixelHeight = PixelHeight();
    v.clear = ClearFlags;
    v.clearColor = BackgroundColor;
    v.cullingMask = static_cast<uint32_t>(CullingMask);
    // A plain pointer: it holds while the camera, or another owner, keeps the texture.
    v.target = target_.get();
    return v;
}

void Camera::Render() const { RenderWorld::Get().Render(View()); }

}  // namespace engine
