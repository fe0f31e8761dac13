#pragma once
// A screen: an overlay of the UI scene, shown and hidden as a whole. The screen controller makes
// each screen once from its template and resets them all to their starting visibility at every
// level set-up.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class BaseUI : public engine::Component {
public:
    // Shows or hides the screen's object; a screen may do more around it.
    virtual void SetActive(bool active) { Object().SetActive(active); }
    // Whether the screen is hidden at level set-up.
    virtual bool DeactivateOnInit() const { return true; }

protected:
    BaseUI() = default;
    BaseUI(const BaseUI&) = default;
};
