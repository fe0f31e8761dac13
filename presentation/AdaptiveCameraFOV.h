#pragma once
// Fits the game camera to the phone's screen shape once, on its first frame: the screen's aspect
// (height over width) is clamped to the reference range and mapped linearly onto an orthographic
// size and a field of view. Both are set whatever the projection; the one in use takes effect.
// A later change of screen size is not followed.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class AdaptiveCameraFOV : public engine::ComponentT<AdaptiveCameraFOV> {
public:
    // Editor values.
    float _referenseMaxAspectRatio = 2.1f;
    float _referenseMinAspectRatio = 1.7f;
    float _referenseMaxOrtoSize = 30;
    float _referenseMinOrtoSize = 24;
    float _referenseMaxFieldOfView = 55;
    float _referenseMinFieldOfView = 42;

    engine::Camera* GameCamera() const { return _gameCamera.Get(); }
    // The fit for the screen as it is now; the first frame runs it. False when it cannot map.
    bool Fit();

    void RemapRefs(engine::RefRemapper& r) override { r(_gameCamera); }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    engine::Ref<engine::Camera> _gameCamera;
};
