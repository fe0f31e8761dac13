/*
 * Fills in the victory and pause screens at the moment they are shown. The victory card pulls
 * moves, par and level progress from the running sequence and the services, and turns them into
 * star colours and text ids; the pause panel does the same for sound and language, and can be
 * refreshed again while open.
 */
#include "presentation/UI/Screens.h"

#include "core/Services/Services.h"
#include "gameplay/GameSequence.h"
#include "lib/Localisation/LanguageType.h"

// With a par of 5, up to 5 moves earn three stars, 6 to 10 earn two, and 11 or more earn one.
int VictoryUI::StarsFor(int moves, int par) {
    if (par <= 0 || moves <= par) return 3;
    return moves <= 2 * par ? 2 : 1;
}

const char* VictoryUI::ResultTextId(int moves, int par) {
    if (par <= 0) return "victory.solved";
    return moves <= par ? "victory.solved_at_par" : "victory.solved_over_par";
}

void VictoryUI::SetActive(bool active) {
    BaseUI::SetActive(active);
    // Hiding stops here, so the card's stars and texts keep their last state until it is shown
    // again.
    if (!active) return;
    for (const auto& ref : _confetti) {
        if (auto* confetti = ref.Get()) {
            confetti->Stop();
            confetti->Play();
        }
    }
    const GameSequence* level = GameSequence::Instance.Get();
    // Without a sequence both numbers are 0, which gives three stars and the plain
    // "victory.solved" text.
    const int moves = level ? level->MovesCount() : 0;
    const int par = level ? level->Par : 0;
    _shownStars = StarsFor(moves, par);
    for (size_t i = 0; i < _stars.size(); ++i)
        if (engine::Image* star = _stars[i].Get())
            star->SetColor(static_cast<int>(i) < _shownStars ? _earnedStar : _missedStar);

    // The last level of the order: say so, and make the next button an offer to start over.
    bool finishedAll = false;
    // The level number keeps growing over repeated passes, so the end of a pass is a multiple of
    // the count: with 10 levels, 10 and 20 match but 11 does not. The count is checked first to
    // avoid a remainder by zero, and level 0 is ruled out because its remainder is 0 too.
    if (const IGameService* game = Services::Game())
        if (ILevelsService* levels = Services::Levels(); levels && levels->LevelsCount() > 0)
            finishedAll = game->Level() >= 1 && game->Level() % levels->LevelsCount() == 0;
    if (auto* message = _message.Get()) {
        message->SetId(finishedAll ? "victory.all_done" : ResultTextId(moves, par));
        message->SetValues(std::to_string(moves), std::to_string(par));
    }
    if (auto* next = _nextLabel.Get()) next->SetId(finishedAll ? "victory.play_again" : "victory.next");
}

void PauseUI::Refresh() {
    if (auto* sound = _soundLabel.Get()) {
        // Without an audio service the entry reads as sound on.
        const IAudioService* audio = Services::Audio();
        sound->SetId(audio && audio->Mute() ? "pause.sound_off" : "pause.sound_on");
    }
    if (auto* language = _languageLabel.Get()) {
        // Each language by its own name ("Deutsch", "日本語"), the same in every language's texts.
        const ILocalisationService* loc = Services::Localisation();
        const auto current = loc ? loc->Language() : Tarvo::Localisation::LanguageType::English;
        language->SetId(std::string("language.") + Tarvo::Localisation::LanguageTypeName(current));
    }
}

void PauseUI::SetActive(bool active) {
    BaseUI::SetActive(active);
    // Sound or language may have changed while the panel was hidden, so the labels are read afresh
    // at each showing.
    if (active) Refresh();
}
