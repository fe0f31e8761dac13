/*
 * Checks once a frame whether the screen size, the free band or the presence of a board has
 * changed, and refits the camera if so. Refit lets AdaptiveCameraFOV set the view and puts the
 * camera back at its home position, then widens and shifts it for shapes outside the phone range.
 * Starting from that base keeps one fit from building on the last.
 */
#include "presentation/BoardFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "gameplay/GameSequence.h"
#include "presentation/AdaptiveCameraFOV.h"
#include "presentation/UI/HudRegion.h"

using engine::Vec2;
using engine::Vec3;

void BoardFit::OnCreate() {
    _camera = GetComponent<engine::Camera>();
    _cameraFit = GetComponent<AdaptiveCameraFOV>();
    _home = GetTransform().Position();
}

// On false the corners are left unset, so callers must test the result before using them.
bool BoardFit::BoardBounds(Vec2& lo, Vec2& hi) const {
    const GameSequence* level = GameSequence::Instance.Get();
    if (!level || level->WorldPositions().empty()) return false;
    lo = hi = Vec2(level->WorldPositions().front());
    for (const Vec3& p : level->WorldPositions()) {
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    // At scale 1, cell centres from 0 to 4 become a box from -0.62 to 4.62.
    const float margin = _cellMargin * level->LevelScaleFactor;
    lo -= Vec2(margin);
    hi += Vec2(margin);
    return true;
}

engine::UiRect BoardFit::BoardScreenRect() const {
    Vec2 lo, hi;
    const engine::Camera* camera = _camera.Get();
    if (!camera || !BoardBounds(lo, hi)) return {};
    Vec2 smin(1e30f), smax(-1e30f);
    // All four corners are projected, since a turned camera can make any of them the outermost.
    for (const Vec2 corner : {lo, hi, Vec2(lo.x, hi.y), Vec2(hi.x, lo.y)}) {
        const Vec3 s = camera->WorldToScreenPoint(Vec3(corner, 0));
        smin = glm::min(smin, Vec2(s));
        smax = glm::max(smax, Vec2(s));
    }
    return engine::UiRect::FromMinMax(smin, smax);
}

void BoardFit::OnLateUpdate() {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    const engine::UiRect band = HudRegion::FreeBand(static_cast<float>(w), static_cast<float>(h));
    const bool boardReady = GameSequence::Instance && !GameSequence::Instance->WorldPositions().empty();
    // Shifts of up to half a pixel are ignored, but they are measured from the last fitted band,
    // so a slow drift still triggers a refit.
    const bool bandMoved = std::abs(band.y - _band.y) > 0.5f || std::abs(band.height - _band.height) > 0.5f;
    if (w == _width && h == _height && !bandMoved && boardReady == _fittedBoard) return;
    _width = w;
    _height = h;
    _band = band;
    _fittedBoard = boardReady;
    Refit();
}

void BoardFit::Refit() {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const float w = static_cast<float>(std::max(1, engine::Screen::Width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::Height()));
    AdaptiveCameraFOV* fit = _cameraFit.Get();
    // Must come before the widening, which only ever raises the value set here.
    if (fit) fit->Fit();
    const float aspect = h / w;
    const bool phoneShape = fit && aspect >= fit->_referenseMinAspectRatio && aspect <= fit->_referenseMaxAspectRatio;
    GetTransform().SetPosition(_home);
    Vec2 lo, hi;
    if (phoneShape || !BoardBounds(lo, hi)) return;

    const engine::UiRect band = HudRegion::FreeBand(w, h);
    const float bandHeight = std::max(1.0f, band.height);
    const Vec2 size = hi - lo;
    const Vec2 centre = (lo + hi) * 0.5f;
    if (camera->Orthographic()) {
        // World units per pixel that fit the board in the band and across the screen.
        const float unitsPerPixel = std::max(size.y / (_fill * bandHeight), size.x / (_fill * w));
        // The orthographic size is half the view's height: 0.02 units per pixel on an 800-pixel
        // screen needs 8. A larger size is kept.
        const float half = std::max(camera->OrthographicSize(), unitsPerPixel * h * 0.5f);
        camera->SetOrthographicSize(half);
        const float perPixel = 2 * half / h;
        // A band centred 50 pixels below the screen's middle gives -1 at 0.02 units per pixel; the
        // camera rises by 1 and the board appears lower.
        const float lift = (band.y + band.height * 0.5f - h * 0.5f) * perPixel;
        GetTransform().SetPosition({centre.x, centre.y - lift, _home.z});
        return;
    }
    const float depth = std::abs(_home.z);
    if (!(depth > 0)) return;
    // The vertical view angle at which the board fills `_fill` of the band or of the width.
    const float needHalfHeight = std::max(size.y / (_fill * bandHeight), size.x / (_fill * w)) * h * 0.5f;
    const float needFov = 2 * glm::degrees(std::atan(needHalfHeight / depth));
    // The upper limit stays short of 180 degrees, where the tangent below has no finite value, and
    // it wins over the fit.
    const float fov = std::clamp(std::max(camera->FieldOfView(), needFov), 1.0f, 170.0f);
    camera->SetFieldOfView(fov);
    // Uses the angle actually set, not the one needed, so the shift matches the final view.
    const float perPixel = 2 * depth * std::tan(glm::radians(fov) * 0.5f) / h;
    const float lift = (band.y + band.height * 0.5f - h * 0.5f) * perPixel;
    GetTransform().SetPosition({centre.x, centre.y - lift, _home.z});
}
