#pragma once
// Builds the level's navigation surface on request and announces each build.
#include "engine/events/Event.h"

class INavigationService {
public:
    virtual ~INavigationService() = default;

    virtual engine::EventSource<>& OnBaked() = 0;
    virtual void Bake() = 0;
};
