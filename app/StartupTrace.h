#pragma once
// Follows the start-up in the log of a run: each scene as it loads, and each step of the start-up
// component as it is reached, through the game's logger.
namespace app {

class StartupTrace {
public:
    // Subscribes to scene loads; call before the first scene loads.
    void Attach();
    // Called after every frame: logs the step the start-up has reached if it moved on.
    void AfterFrame();
    // True once the start-up has asked for the player's level.
    bool Finished() const { return finished_; }

private:
    int stage_ = -1;
    bool finished_ = false;
    bool remoteReady_ = false;
};

}  // namespace app
