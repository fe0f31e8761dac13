#pragma once
// The simplest agent: goes where it is sent and logs each arrival.
#include "lib/Navigation/NavigationAgentBase.h"

class Bot : public engine::ComponentT<Bot, NavigationAgentBase> {
protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void GotPosition();
};
