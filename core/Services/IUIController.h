#pragma once
// The screen controller: every screen once, handed out by class.
#include <typeindex>

class BaseUI;
class ITransitionController;
namespace engine {
class Canvas;
}

class IUIController {
public:
    virtual ~IUIController() = default;

    // Resets every registered screen to its starting visibility.
    virtual void HideAll() = 0;
    // The registered screen of class T, or null.
    template <class T>
    T* Get() const {
        return dynamic_cast<T*>(GetScreen(typeid(T)));
    }
    // The screen transition, or null when the controller has none.
    virtual ITransitionController* Transition() const = 0;
    virtual engine::Canvas* Canvas() const = 0;

    // What Get<T> reads: the screen registered under exactly that class.
    virtual BaseUI* GetScreen(std::type_index screenClass) const = 0;
};
