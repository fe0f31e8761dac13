#pragma once
// What the game service needs of the screens: to show and hide the game, victory, defeat and
// debug screens, and the next and restart buttons to listen to. The screen controller fills
// ServiceSlot<IGameScreens> at creation, as the services do theirs; while no screen controller
// does, the level flow runs without screens (nothing is shown, no button is listened to).
namespace engine {
class Button;
}

class IGameScreens {
public:
    enum class Screen { Game, Victory, Defeat, Debug, Pause };

    virtual ~IGameScreens() = default;

    virtual void SetShown(Screen screen, bool shown) = 0;
    // The screen's next or restart button, or null when it has none (the game screen has no
    // next button, the debug screen neither).
    virtual engine::Button* NextButton(Screen screen) const = 0;
    virtual engine::Button* RestartButton(Screen screen) const = 0;
};
