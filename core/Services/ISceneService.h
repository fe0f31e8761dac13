#pragma once
// Switches the one replaceable scene (the splash, then one level after another) by build index.
#include <cstdint>

#include "engine/routine/Routine.h"

class ISceneService {
public:
    virtual ~ISceneService() = default;

    // Starts LoadScene on the scene service itself and returns at once.
    virtual void LoadSceneCoroutine(int32_t buildIndex, bool init) = 0;
    // The switch as a routine; the caller starts it on a component of its own and may await it.
    virtual engine::Routine LoadScene(int32_t buildIndex, bool init) = 0;
    // Build index of the replaceable scene now loaded, -1 for none.
    virtual int32_t BuildIndex() const = 0;
    // Number of scenes in the build.
    virtual int32_t Count() const = 0;
};
