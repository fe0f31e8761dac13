#pragma once
// First version of one slot of the collected-items bar: it remembers the icon it was set up
// with. The bar's own feature gives it its look and its collected animation.
#include <string>

#include "engine/core/Component.h"

class BarItem : public engine::ComponentT<BarItem> {
public:
    void Setup(const std::string& icon) {
        Icon = icon;
        ++SetupCalls;
    }

    std::string Icon;
    int SetupCalls = 0;
};
