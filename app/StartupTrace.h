#pragma once
// Follows the start-up in the log of a run: each scene as it loads, and each step of the start-up
// component as it is reached, through the game's logger.
namespace app {

class StartupTrace {
public:
    // Subscribes to scene loads; call before the first scene loads.
    void Attach();
    // Called after every frame: logs the step the start-up has reached if it moved on, and after
    // the first frame how long after the launch of the process it was shown.
    void AfterFrame();
    // True once the start-up has asked for the player's level.
    bool Finished() const { return finished_; }

private:
    int stage_ = -1;
    bool firstFrameLogged_ = false;
    bool finished_ = false;
    bool remoteReady_ = false;
};

}  // namespace app
