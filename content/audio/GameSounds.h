#pragma once
// Where the game's sounds are wired to what happens, as a sound designer would hook them up in an
// editor: the music at every scene, a tick when a block is picked up, a stretch when its link
// pulls tight, a pop per merge, a knock as an item lands in the bar, a fanfare at victory, a
// click on every button, and the M key to mute. The records come from the resource
// Audio/GameSounds.json (member per sound); the audio service plays them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "presentation/Audio/AudioServiceData.h"

class BarItem;
class Block;
class BlockBase;
class GameSequence;
namespace engine {
class Button;
}

namespace content {

inline constexpr const char* GAME_SOUNDS_RESOURCE = "Audio/GameSounds";

struct GameSoundsData {
    AudioServiceData Music;
    AudioServiceData DragStart;
    AudioServiceData LinkTighten;
    AudioServiceData MergePop;
    AudioServiceData BarLand;
    AudioServiceData Victory;
    AudioServiceData ButtonClick;

    template <class V>
    void Visit(V& v) {
        v("Music", Music);
        v("DragStart", DragStart);
        v("LinkTighten", LinkTighten);
        v("MergePop", MergePop);
        v("BarLand", BarLand);
        v("Victory", Victory);
        v("ButtonClick", ButtonClick);
    }
};

class GameSounds : public engine::ComponentT<GameSounds> {
public:
    // A dragged pair's link sounds taut once the blocks are within this many cells of their
    // longest apart (a pair at rest has 0.05 to spare), and again only after it has slackened
    // by this many.
    static constexpr float TAUT = 0.015f;
    static constexpr float SLACK = 0.035f;
    // The fanfare waits for the victory card to pop in.
    static constexpr float VICTORY_DELAY = 0.25f;

    GameSoundsData Sounds;

    // Reads the records; a bad file is one error naming it (and everything stays silent), a
    // record without clips one warning naming its member.
    static GameSoundsData Load(const std::string& resource);

    void RemapRefs(engine::RefRemapper& r) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void SceneLoaded();
    void LevelInit();
    void LevelOver();
    void Merged(Block* block);
    void DragStarted(BlockBase* block);
    void Collected(BarItem* slot);
    void Click();
    void HookButtons();
    void FollowLink();

    engine::Ref<GameSequence> _sequence;
    engine::Ref<Block> _dragged;
    bool _taut = false;
    std::vector<engine::Ref<engine::Button>> _hooked;
};

}  // namespace content
