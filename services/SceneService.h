#pragma once
// Switches the one replaceable scene (the splash, then one level after another): tears the level
// down, unloads the old scene, loads the new one additively and makes it active, announces the
// load and can set the new level up, all behind the screen transition when there is one.
//
// One switch at a time: a switch asked for while another runs (a double tap on a button) is
// refused with a warning, since two switches would unload and load over each other.
#include <cstdint>

#include "core/Services/ISceneService.h"
#include "core/Services/ServiceSlot.h"
#include "engine/core/Component.h"

class SceneService : public engine::ComponentT<SceneService>, public ISceneService {
public:
    static inline ServiceSlot<ISceneService>& Instance = ServiceSlot<ISceneService>::Slot;

    // Each way of the transition, in real seconds.
    static constexpr float TRANSITION_DURATION = 0.25f;

    void LoadSceneCoroutine(int32_t buildIndex, bool init) override;
    engine::Routine LoadScene(int32_t buildIndex, bool init) override;
    int32_t BuildIndex() const override { return _currentBuildIndex; }
    int32_t Count() const override;

    bool IsSwitching() const { return _switching; }

protected:
    void OnCreate() override { Instance = this; }
    void OnStart() override;

private:
    engine::Routine UnloadScene(int32_t buildIndex);
    engine::Routine Switch(int32_t buildIndex, bool init);

    int32_t _currentBuildIndex = -1;
    bool _switching = false;
};
