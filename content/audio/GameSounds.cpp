/*
 * Turns game events into calls on the audio service. OnCreate loads the sound records and
 * subscribes to the static service and bar events; SceneLoaded then finds the current
 * GameSequence, subscribes to its merges and drags, and hooks the buttons. Most sounds are direct
 * replies to an event, but a tightening link raises none, so DragStarted remembers the block and
 * FollowLink measures it once per update. The audio service is fetched anew for each sound and may
 * be absent, in which case the sound is skipped.
 */
#include "content/audio/GameSounds.h"

#include <algorithm>

#include "core/Services/Services.h"
#include "core/Services/ServicesEvents.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "content/audio/GameMixer.h"
#include "gameplay/Block.h"
#include "gameplay/GameSequence.h"
#include "presentation/BarItem.h"

namespace content {

GameSoundsData GameSounds::Load(const std::string& resource) {
    GameSoundsData data;
    std::string error;
    // A failed load returns a fresh set of records instead of data, so nothing read before the
    // failure is kept.
    if (!engine::LoadResource(resource, data, error)) {
        engine::log::Error(error + "; the game plays without its sounds");
        return GameSoundsData{};
    }
    struct Named {
        const char* member;
        const AudioServiceData& record;
    };
    const Named all[] = {{"Music", data.Music},       {"DragStart", data.DragStart}, {"LinkTighten", data.LinkTighten},
                         {"MergePop", data.MergePop}, {"BarLand", data.BarLand},     {"Victory", data.Victory},
                         {"ButtonClick", data.ButtonClick}};
    for (const Named& n : all)
        if (n.record.clips.empty())
            engine::log::Warning(resource + ".json: member \"" + n.member + "\" has no clips; that sound stays silent");
    return data;
}

void GameSounds::OnCreate() {
    Sounds = Load(GAME_SOUNDS_RESOURCE);
    // These events outlive this component, so each subscription here needs its match in OnDestroy,
    // with the same object and method.
    ServicesEvents::OnSceneLoaded += engine::Bind(this, &GameSounds::SceneLoaded);
    ServicesEvents::OnInit += engine::Bind(this, &GameSounds::LevelInit);
    ServicesEvents::OnVictory += engine::Bind(this, &GameSounds::LevelOver);
    ServicesEvents::OnDefeat += engine::Bind(this, &GameSounds::LevelOver);
    BarItem::OnCollected += engine::Bind(this, &GameSounds::Collected);
}

void GameSounds::OnDestroy() {
    ServicesEvents::OnSceneLoaded -= engine::Bind(this, &GameSounds::SceneLoaded);
    ServicesEvents::OnInit -= engine::Bind(this, &GameSounds::LevelInit);
    ServicesEvents::OnVictory -= engine::Bind(this, &GameSounds::LevelOver);
    ServicesEvents::OnDefeat -= engine::Bind(this, &GameSounds::LevelOver);
    BarItem::OnCollected -= engine::Bind(this, &GameSounds::Collected);
    // The sequence may have gone with its scene before this component does, so it is looked up
    // through the reference first.
    if (GameSequence* sequence = _sequence.Get()) {
        sequence->OnMerge -= engine::Bind(this, &GameSounds::Merged);
        sequence->OnDragStart -= engine::Bind(this, &GameSounds::DragStarted);
    }
}

void GameSounds::RemapRefs(engine::RefRemapper& r) {
    r(_sequence);
    r(_dragged);
    r(_hooked);
}

void GameSounds::SceneLoaded() {
    // The audio service has just built the new scene's sources (it subscribed first).
    if (IAudioService* audio = Services::Audio()) audio->PlayMusic(Sounds.Music, true);
    GameSequence* sequence = GameSequence::Instance.Get();
    // Another scene can finish loading while the same sequence is still alive. Without the
    // comparison it would be subscribed a second time and each merge would pop twice.
    if (sequence && sequence != _sequence.Get()) {
        sequence->OnMerge += engine::Bind(this, &GameSounds::Merged);
        sequence->OnDragStart += engine::Bind(this, &GameSounds::DragStarted);
        _sequence = sequence;
    }
    _dragged = nullptr;
    HookButtons();
}

void GameSounds::LevelInit() {
    if (IAudioService* audio = Services::Audio()) audio->SetActiveSnapshot(NORMAL_SNAPSHOT, 0.5f);
}

void GameSounds::LevelOver() {
    if (IAudioService* audio = Services::Audio()) {
        audio->PlayFX(Sounds.Victory, VICTORY_DELAY);
        audio->SetActiveSnapshot(MENU_SNAPSHOT, 0.8f);
    }
}

void GameSounds::Merged(Block*) {
    if (IAudioService* audio = Services::Audio()) audio->PlayFX(Sounds.MergePop);
}

void GameSounds::DragStarted(BlockBase* block) {
    if (IAudioService* audio = Services::Audio()) audio->PlayFX(Sounds.DragStart);
    // A block that is not a Block gives null here: the pick-up still ticks, but FollowLink has no
    // link to measure. Clearing _taut lets each new drag sound its own stretch.
    _dragged = dynamic_cast<Block*>(block);
    _taut = false;
}

void GameSounds::Collected(BarItem*) {
    if (IAudioService* audio = Services::Audio()) audio->PlayFX(Sounds.BarLand);
}

void GameSounds::Click() {
    if (IAudioService* audio = Services::Audio()) audio->PlayFX(Sounds.ButtonClick);
}

// Every button of the loaded scenes clicks, whether shown yet or not; each is hooked once.
void GameSounds::HookButtons() {
    // Buttons destroyed with their scenes are dropped first, so the list does not grow from scene
    // to scene.
    std::erase_if(_hooked, [](const engine::Ref<engine::Button>& b) { return !b.Get(); });
    std::vector<engine::Button*> buttons;
    for (const auto& scene : engine::World::Get().Scenes())
        for (engine::SceneObject* root : scene->Roots())
            if (!root->IsTemplate()) root->GetComponentsInChildren<engine::Button>(buttons, true);
    for (engine::Button* button : buttons) {
        if (std::any_of(_hooked.begin(), _hooked.end(), [&](const auto& b) { return b.Get() == button; })) continue;
        button->onClick += engine::Bind(this, &GameSounds::Click);
        _hooked.emplace_back(button);
    }
}

void GameSounds::FollowLink() {
    Block* block = _dragged.Get();
    const IInputService* input = Services::Input();
    // No event marks the end of a drag here, so it is inferred: the press is released, or the
    // block is destroyed or hidden. The block is then forgotten until the next DragStarted.
    if (!block || !input || !input->IsPressed() || !block->Object().IsActiveInHierarchy()) {
        _dragged = nullptr;
        return;
    }
    // Without a positive maximum there is no length to compare with. The drag stays remembered, so
    // measuring begins if a maximum is set later.
    if (!(block->MaxDistance > 0)) return;
    const GameSequence* sequence = _sequence.Get();
    const float cell = sequence && sequence->LevelScaleFactor > 0 ? sequence->LevelScaleFactor : 1.0f;
    // Dividing by the cell size makes the thresholds hold on boards of any scale. With a maximum
    // of 2, a distance of 1.995 and cells of 0.5, the spare is 0.01 and the link sounds; it must
    // come back to 0.0175 short of the maximum, 0.035 cells, before it can sound again. The gap
    // between the thresholds stops a trembling finger from repeating the sound.
    const float spare = (block->MaxDistance - block->CurrentDistance) / cell;
    if (!_taut && spare <= TAUT) {
        _taut = true;
        if (IAudioService* audio = Services::Audio()) audio->PlayFX(Sounds.LinkTighten);
    } else if (_taut && spare >= SLACK) {
        _taut = false;
    }
}

void GameSounds::OnUpdate() {
    // An empty list means a scan on each update until a button turns up. Once the list has an
    // entry, further buttons wait for the next SceneLoaded.
    if (_hooked.empty()) HookButtons();  // the screens come with the scene after ours
    FollowLink();
    if (engine::Input::GetKeyDown(engine::Key::M))
        if (IAudioService* audio = Services::Audio()) audio->SetMute(!audio->Mute());
}

}  // namespace content
