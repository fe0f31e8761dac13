#pragma once
// The level label of the game screen: the prefix and the level number, written at each level
// set-up.
#include <string>

#include "core/Services/GameEventsListener.h"
#include "engine/ui/Text.h"

class LevelTextUI : public engine::ComponentT<LevelTextUI, GameEventsListener> {
public:
    engine::Ref<engine::Text> _levelTextMesh;
    std::string _prefix = "LEVEL";

    void RemapRefs(engine::RefRemapper& r) override { r(_levelTextMesh); }

protected:
    void GameInitEvent() override;
};
