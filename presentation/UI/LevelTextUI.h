#pragma once
// The level label of the game screen: the prefix and the number of the level being played,
// written at each level set-up. Past the last level the saved number keeps growing while the
// order starts over; the label names the level of the order that is played (the victory screen
// has told the player they finished every level and offered to play them again). With a
// localised label beside it, the number also goes into the current language's text ("LEVEL {0}",
// "レベル {0}"), which then shows instead; the prefix stays for a language whose texts lack it.
#include <cstdint>
#include <string>

#include "core/Services/GameEventsListener.h"
#include "engine/ui/Text.h"
#include "lib/Localisation/LocalisationTextMeshValue.h"

class LevelTextUI : public engine::ComponentT<LevelTextUI, GameEventsListener> {
public:
    engine::Ref<engine::Text> _levelTextMesh;
    engine::Ref<Tarvo::Localisation::LocalisationTextMeshValue> _levelValue;
    std::string _prefix = "LEVEL";

    void RemapRefs(engine::RefRemapper& r) override {
        r(_levelTextMesh);
        r(_levelValue);
    }

    // The number shown for a level number when one pass through the order holds `levelsCount`.
    static int32_t ShownLevel(int32_t level, int32_t levelsCount);

protected:
    void GameInitEvent() override;
};
