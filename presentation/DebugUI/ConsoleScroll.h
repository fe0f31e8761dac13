#pragma once
// Keeps the console's content as tall as its lines (at least as tall as the view) with its
// bottom edge on the view's bottom, so the newest line is always in view and older ones rise
// out of the top however tall each line has grown. It runs only while the console is shown.
#include "engine/core/Component.h"

class ConsoleScroll : public engine::ComponentT<ConsoleScroll> {
protected:
    void OnLateUpdate() override;
};
