#pragma once
// Keeps the level's board whole on every window shape, beside the camera's own fit.
//
// For the phone shapes the game was made for (height / width from 1.7 to 2.1) the camera is
// exactly what AdaptiveCameraFOV makes of the screen. Desktop windows add every other shape: a
// tall narrow window would cut the board at both sides, a wide low one leaves the board under
// the bar and the hint. There the view is widened just enough that the board (with a margin)
// fits between the interface along the top and along the bottom, and the camera is moved so the
// board sits in the middle of that band. It follows the window: any change of size is fitted
// again at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiTypes.h"

#include "presentation/AdaptiveCameraFOV.h"

class BoardFit : public engine::ComponentT<BoardFit> {
public:
    // Editor values: the free space kept around the board, as a share of the band it fits in,
    // and the board's margin past its outer cells' centres, in cells (blocks, links, faces).
    float _fill = 0.92f;
    float _cellMargin = 0.62f;

    // The board's rectangle on the screen (pixels from the bottom-left), as the camera sees it
    // now; empty before the board is built.
    engine::UiRect BoardScreenRect() const;
    // Fits the camera to the screen and the board as they are now.
    void Refit();

    void RemapRefs(engine::RefRemapper& r) override {
        r(_camera);
        r(_cameraFit);
    }

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    // The board's world box (z = 0 plane): min and max corners.
    bool BoardBounds(engine::Vec2& lo, engine::Vec2& hi) const;

    engine::Ref<engine::Camera> _camera;
    engine::Ref<AdaptiveCameraFOV> _cameraFit;
    engine::Vec3 _home{0, 0, 0};  // where the editor put the camera
    int _width = 0, _height = 0;
    engine::UiRect _band;
    bool _fittedBoard = false;
};
