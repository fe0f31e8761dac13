/*
 * Writes the wrapped level number into the plain label and, when there is one, the localised
 * label.
 */
#include "presentation/UI/LevelTextUI.h"

#include "core/Services/Services.h"
#include "lib/ExtensionMethods/Format.h"

int32_t LevelTextUI::ShownLevel(int32_t level, int32_t levelsCount) {
    if (levelsCount <= 0 || level < 1) return level;
    // Counting from zero for the remainder keeps the last level's own number: with 10 levels, 10
    // stays 10 and 11 becomes 1.
    return (level - 1) % levelsCount + 1;
}

void LevelTextUI::GameInitEvent() {
    engine::Text* label = _levelTextMesh.Get();
    const IGameService* game = Services::Game();
    if (!label || !game) return;
    ILevelsService* levels = Services::Levels();
    const int32_t shown = ShownLevel(game->Level(), levels ? levels->LevelsCount() : 0);
    label->SetText(Tarvo::Utils::ExtensionMethods::Format("{0} {1}", _prefix, shown));
    if (auto* localised = _levelValue.Get()) localised->SetValue(std::to_string(shown));
}
