/*
 * Turns the screen's present shape into an orthographic size and a field of view for the camera on
 * the same object. Creation caches the camera and the first frame runs the fit; Fit can be run
 * again later, as BoardFit does before it adds its own widening.
 */
#include "presentation/AdaptiveCameraFOV.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"
#include "presentation/Debug.h"

using Tarvo::Utils::ExtensionMethods::Clamp;
using Tarvo::Utils::ExtensionMethods::Map;

void AdaptiveCameraFOV::OnCreate() { _gameCamera = GetComponent<engine::Camera>(); }

void AdaptiveCameraFOV::OnStart() { Fit(); }

bool AdaptiveCameraFOV::Fit() {
    if (!_gameCamera) {
        Debug::LogError("AdaptiveCameraFOV on '" + Object().Name() + "': no camera on the object; nothing is fitted");
        return false;
    }
    // Equal reference ratios make the map divide by zero: keep the editor's camera values.
    if (!(std::isfinite(_referenseMinAspectRatio) && std::isfinite(_referenseMaxAspectRatio)) ||
        _referenseMinAspectRatio == _referenseMaxAspectRatio) {
        Debug::LogError("AdaptiveCameraFOV on '" + Object().Name() +
                        "': _referenseMinAspectRatio and _referenseMaxAspectRatio must be two different numbers; "
                        "the camera keeps its own values");
        return false;
    }
    float aspect = static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    // Clamped before mapping, so a shape outside the range gets an end value instead of an
    // extrapolated one.
    aspect = Clamp(aspect, _referenseMinAspectRatio, _referenseMaxAspectRatio);
    // With the header's values, a 1080 by 2160 screen has aspect 2.0, three quarters of the way
    // from 1.7 to 2.1: size 28.5, angle 51.75.
    _gameCamera->SetOrthographicSize(
        Map(aspect, _referenseMinAspectRatio, _referenseMaxAspectRatio, _referenseMinOrtoSize, _referenseMaxOrtoSize));
    _gameCamera->SetFieldOfView(Map(aspect, _referenseMinAspectRatio, _referenseMaxAspectRatio,
                                    _referenseMinFieldOfView, _referenseMaxFieldOfView));
    return true;
}
