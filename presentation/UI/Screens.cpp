#include "presentation/UI/Screens.h"

#include "core/Services/Services.h"
#include "gameplay/GameSequence.h"
#include "lib/ExtensionMethods/Format.h"

using Tarvo::Utils::ExtensionMethods::Format;

int VictoryUI::StarsFor(int moves, int par) {
    if (par <= 0 || moves <= par) return 3;
    return moves <= 2 * par ? 2 : 1;
}

std::string VictoryUI::ResultText(int moves, int par) {
    const std::string solved = moves == 1 ? "Solved in 1 move" : Format("Solved in {0} moves", moves);
    if (par <= 0) return solved;
    if (moves <= par) return solved + Format(" - par {0}!", par);
    return solved + Format(" - par is {0}", par);
}

void VictoryUI::SetActive(bool active) {
    BaseUI::SetActive(active);
    if (!active) return;
    const GameSequence* level = GameSequence::Instance.Get();
    const int moves = level ? level->MovesCount() : 0;
    const int par = level ? level->Par : 0;
    _shownStars = StarsFor(moves, par);
    for (size_t i = 0; i < _stars.size(); ++i)
        if (engine::Image* star = _stars[i].Get())
            star->SetColor(static_cast<int>(i) < _shownStars ? _earnedStar : _missedStar);

    // The last level of the order: say so, and make the next button an offer to start over.
    bool finishedAll = false;
    if (const IGameService* game = Services::Game())
        if (ILevelsService* levels = Services::Levels(); levels && levels->LevelsCount() > 0)
            finishedAll = game->Level() >= 1 && game->Level() % levels->LevelsCount() == 0;
    if (engine::Text* message = _message.Get())
        message->SetText(finishedAll ? "You finished every level!" : ResultText(moves, par));
    if (engine::Text* next = _nextLabel.Get()) next->SetText(finishedAll ? "PLAY AGAIN" : "NEXT");
}

void PauseUI::Refresh() {
    if (engine::Text* sound = _soundLabel.Get()) {
        const IAudioService* audio = Services::Audio();
        sound->SetText(audio && audio->Mute() ? "SOUND: OFF" : "SOUND: ON");
    }
    if (engine::Text* language = _languageLabel.Get()) {
        static const char* const kNames[] = {"English",  "Francais", "Japanese", "Korean",  "Chinese (S)",
                                             "Chinese (T)", "Deutsch", "Portugues", "Espanol", "Turkce",
                                             "Russian",  "Italiano", "Ukrainian"};
        const ILocalisationService* loc = Services::Localisation();
        const auto index = loc ? static_cast<int32_t>(loc->Language()) : 0;
        language->SetText(index >= 0 && index < 13 ? kNames[index] : "English");
    }
}

void PauseUI::SetActive(bool active) {
    BaseUI::SetActive(active);
    if (active) Refresh();
}
