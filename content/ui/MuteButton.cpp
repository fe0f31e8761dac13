/*
 * Keeps a button's icon in step with the audio service's mute state. A click only changes the
 * service; the icon follows through the service's mute event, so a change made elsewhere shows up
 * too.
 */
#include "content/ui/MuteButton.h"

#include <string>

#include "content/ui/Art.h"
#include "core/Services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace content::ui {

void MuteButton::OnCreate() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick += engine::Bind(this, &MuteButton::Toggle);
    Listen();
}

// Tries again on every enable, which covers an audio service that was not there at creation.
void MuteButton::OnEnable() { Listen(); }

void MuteButton::OnDestroy() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick -= engine::Bind(this, &MuteButton::Toggle);
    // Without this the service would go on calling a destroyed object.
    if (IAudioService* audio = Services::Audio()) audio->OnMuteChanged() -= engine::Bind(this, &MuteButton::ShowMuted);
}

void MuteButton::Listen() {
    IAudioService* audio = Services::Audio();
    if (!audio) return;
    // At most one subscription, however often the button is shown.
    audio->OnMuteChanged() -= engine::Bind(this, &MuteButton::ShowMuted);
    audio->OnMuteChanged() += engine::Bind(this, &MuteButton::ShowMuted);
    ShowMuted(audio->Mute());
}

void MuteButton::Toggle() {
    if (IAudioService* audio = Services::Audio()) audio->SetMute(!audio->Mute());
}

void MuteButton::ShowMuted(bool mute) {
    const int muted = mute ? 1 : 0;
    engine::Image* icon = _icon.Get();
    // _shown changes only after a sprite is set, so a call without an icon does not count as
    // shown.
    if (!icon || muted == _shown) return;
    icon->SetSprite(std::string(muted ? SOUND_OFF_ICON_SPRITE : SOUND_ON_ICON_SPRITE));
    _shown = muted;
}

}  // namespace content::ui
