#pragma once
// Fills a container with numbered copies of a template button and reports which one was
// pressed. The template is the container's first child and stays as it is.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"

class ListUI : public engine::ComponentT<ListUI> {
public:
    engine::Event<int32_t> OnSelected;

    // Replaces the container's buttons by `count` copies of `buttonTemplate` named index + 1 on:
    // each click calls OnButtonClick with its index; `callback` (may be empty) sees each copy
    // as it is made, to set its label or looks.
    void InitList(engine::Button* buttonTemplate, int32_t index, int32_t count,
                  const std::function<void(int32_t, engine::Button*)>& callback = {});

    void RemapRefs(engine::RefRemapper&) override {}

    // Destroys every child of `container` but the first; they leave the layout at once.
    static void ClearAfterFirst(engine::Transform& container);

protected:
    virtual void OnButtonClick(int32_t index, engine::Button* button);
};
