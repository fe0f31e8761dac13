#pragma once
// Marker of the start-up component: whether its slot is filled tells whether the run began in the
// start-up scene (the game and scene services set a level up themselves when it did not).
class IBootstrap {
public:
    virtual ~IBootstrap() = default;
};
