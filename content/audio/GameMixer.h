#pragma once
// The game's mixer as a sound designer laid it out: music and effects under the master, each
// volume exposed for a settings screen, and the snapshots scenes switch between.
#include <memory>

namespace engine {
class AudioMixer;
}

namespace content {

inline constexpr const char* MUSIC_GROUP = "Music";
inline constexpr const char* SFX_GROUP = "SFX";
// Snapshots: everything at its level, the music drawn back under a screen over the board.
inline constexpr const char* NORMAL_SNAPSHOT = "Normal";
inline constexpr const char* MENU_SNAPSHOT = "Menu";

std::shared_ptr<engine::AudioMixer> MakeGameMixer();

}  // namespace content
