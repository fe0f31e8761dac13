#include "presentation/UI/LevelTextUI.h"

#include "core/Services/Services.h"
#include "lib/ExtensionMethods/Format.h"

void LevelTextUI::GameInitEvent() {
    engine::Text* label = _levelTextMesh.Get();
    const IGameService* game = Services::Game();
    if (!label || !game) return;
    label->SetText(Tarvo::Utils::ExtensionMethods::Format("{0} {1}", _prefix, game->Level()));
}
