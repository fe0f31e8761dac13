/*
 * Builds one mixer with a music and an effects group under the master, ties a named volume
 * parameter to each of the three, and stores two snapshots that differ in the music level alone.
 */
#include "content/audio/GameMixer.h"

#include "engine/audio/AudioMixer.h"
#include "presentation/Audio/AudioServiceData.h"

namespace content {

std::shared_ptr<engine::AudioMixer> MakeGameMixer() {
    auto mixer = std::make_shared<engine::AudioMixer>("GameMixer");
    auto master = mixer->Master();
    auto music = mixer->AddGroup(MUSIC_GROUP, master);
    auto sfx = mixer->AddGroup(SFX_GROUP, master);
    mixer->ExposeVolume(AudioServiceParams::MASTER_VOLUME_PARAM, master);
    mixer->ExposeVolume(AudioServiceParams::MUSIC_VOLUME_PARAM, music);
    mixer->ExposeVolume(AudioServiceParams::SFX_VOLUME_PARAM, sfx);

    // The music sits under the effects: a calm bed that the merges pop out of.
    engine::AudioMixerSnapshot* normal = mixer->AddSnapshot(NORMAL_SNAPSHOT);
    mixer->SetSnapshotVolume(normal, music, -6.0f);
    mixer->SetSnapshotVolume(normal, sfx, 0.0f);
    engine::AudioMixerSnapshot* menu = mixer->AddSnapshot(MENU_SNAPSHOT);
    // 8 lower than in the normal snapshot. The effects are 0 in both, so a switch between the two
    // moves just the music.
    mixer->SetSnapshotVolume(menu, music, -14.0f);
    mixer->SetSnapshotVolume(menu, sfx, 0.0f);
    return mixer;
}

}  // namespace content
