#pragma once
// The game screen's sound button: a tap mutes or unmutes every sound (the audio service's Mute),
// and its icon shows which, also when the M key or --mute changed it. The icon follows the audio
// service's mute announcements instead of asking every frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace content::ui {

class MuteButton : public engine::ComponentT<MuteButton> {
public:
    // Editor value: the image showing the loudspeaker.
    engine::Ref<engine::Image> _icon;

    void Toggle();

    void RemapRefs(engine::RefRemapper& r) override { r(_icon); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // Subscribes once an audio service exists (the button may be made before it) and shows its
    // flag as it is now.
    void Listen();
    void ShowMuted(bool muted);

    int _shown = -1;  // the icon shown: 0 sound on, 1 muted, -1 not yet set
};

}  // namespace content::ui
