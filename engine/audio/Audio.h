#pragma once
// The sound device and what was played. Until a device is opened (the window opens one), sound
// goes to a headless twin that runs the same voices without hardware and records every start, so
// that tests and headless runs can check what a player would have heard.
//
// This folder: AudioClip (decoded sound), AudioSource (the component that plays clips),
// AudioMixer (groups, exposed volumes and snapshots), AudioWorld (the live voices, mixed each frame), and the
// two devices behind this header, SdlAudio and HeadlessAudio.
#include <string>
#include <vector>

namespace engine {

// One sound started: a source's clip or a one-shot over it.
struct AudioPlay {
    std::string clip;    // the clip's name
    std::string source;  // the name of the source's scene object
    std::string group;   // the mixer group it goes through ("" straight to the output)
    float volume = 1;    // the source's volume times the one-shot's scale, before mute and mixer
    bool loop = false;
    bool oneShot = false;
    bool muted = false;
    double time = 0;     // the engine's real clock when it started
};

class Audio {
public:
    // Opens the sound device through SDL's audio (mixing then runs on SDL's audio thread). False,
    // with `error` naming the driver and the cause, when none opens: sound stays with the twin.
    static bool OpenDevice(std::string& error);
    static void CloseDevice();
    static bool DeviceOpen();
    // "headless", or the SDL audio driver in use.
    static std::string DeviceName();

    // Every sound started since the last reset (the newest 4096).
    static const std::vector<AudioPlay>& Played();
    static void ClearPlayed();
    // Voices sounding now (muted ones included).
    static int VoiceCount();
};

}  // namespace engine
