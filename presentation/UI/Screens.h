#pragma once
// The simple screens: the title, victory and defeat screens, each a few buttons the game service
// listens to. The game screen, with its collected-items bar, is in GameUI.h.
#include <array>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lib/Localisation/LocalisationTextMesh.h"
#include "lib/Localisation/LocalisationTextMeshValue.h"
#include "lib/ParticleSystemUI/ParticleSystemUI.h"
#include "presentation/UI/BaseUI.h"

// Nothing in the game shows it or listens to its button: it is there for builds that open with
// a title.
class TitleUI : public engine::ComponentT<TitleUI, BaseUI> {
public:
    engine::Ref<engine::Button> TapToStartButton;

    void RemapRefs(engine::RefRemapper& r) override { r(TapToStartButton); }
};

// The victory card. Each time it is shown it reads the level just won: its stars come from the
// moves the player made against the level's par, the message says how it went, and after the
// last level of the order it says so and offers to play them all again.
class VictoryUI : public engine::ComponentT<VictoryUI, BaseUI> {
public:
    engine::Ref<engine::Button> NextButton;
    engine::Ref<engine::Button> RestartButton;
    // Where the collected items' icons fly to on victory (may be unset: no flights).
    engine::Ref<engine::RectTransform> RewardTarget;
    // Editor values: the three stars, the message under them and the next button's label (the
    // screen picks their texts by id; the labels fetch them in the player's language).
    std::array<engine::Ref<engine::Image>, 3> _stars;
    engine::Ref<Tarvo::Localisation::LocalisationTextMeshValue> _message;
    engine::Ref<Tarvo::Localisation::LocalisationTextMesh> _nextLabel;
    engine::Color _earnedStar{1, 1, 1, 1};
    engine::Color _missedStar{0.42f, 0.45f, 0.58f, 0.45f};
    // Editor value: the confetti, restarted from empty each time the card is shown.
    std::vector<engine::Ref<Tarvo::VFX::ParticleSystemUI::ParticleSystemUI>> _confetti;

    // Three at par or better, two up to twice the par, one beyond. A level without a par (0)
    // gives three.
    static int StarsFor(int moves, int par);
    // The text id of the message under the stars, for `moves` against `par` (0: none known); the
    // text takes the moves as "{0}" and the par as "{1}".
    static const char* ResultTextId(int moves, int par);

    void SetActive(bool active) override;
    int ShownStars() const { return _shownStars; }

    void RemapRefs(engine::RefRemapper& r) override {
        r(NextButton);
        r(RestartButton);
        r(RewardTarget);
        for (auto& star : _stars) r(star);
        r(_message);
        r(_nextLabel);
        r(_confetti);
    }

private:
    int _shownStars = 0;
};

// The pause panel, over everything while the game is paused: resume, restart, sound on and off,
// the language, and leaving the game. The pause controller shows and hides it.
class PauseUI : public engine::ComponentT<PauseUI, BaseUI> {
public:
    engine::Ref<engine::Button> ResumeButton;
    engine::Ref<engine::Button> RestartButton;
    engine::Ref<engine::Button> SoundButton;
    engine::Ref<engine::Button> LanguageButton;
    engine::Ref<engine::Button> QuitButton;
    engine::Ref<Tarvo::Localisation::LocalisationTextMesh> _soundLabel;
    engine::Ref<Tarvo::Localisation::LocalisationTextMesh> _languageLabel;

    // Writes the sound and language entries as the services have them now.
    void Refresh();
    void SetActive(bool active) override;

    void RemapRefs(engine::RefRemapper& r) override {
        r(ResumeButton);
        r(RestartButton);
        r(SoundButton);
        r(LanguageButton);
        r(QuitButton);
        r(_soundLabel);
        r(_languageLabel);
    }
};

class DefeatUI : public engine::ComponentT<DefeatUI, BaseUI> {
public:
    engine::Ref<engine::Button> RestartButton;
    engine::Ref<engine::Button> NextButton;

    void RemapRefs(engine::RefRemapper& r) override {
        r(RestartButton);
        r(NextButton);
    }
};
