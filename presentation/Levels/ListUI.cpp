/*
 * Clears a container down to its first child and refills it with copies of a template. Each copy's
 * click goes through OnButtonClick, which raises OnSelected with the copy's index.
 */
#include "presentation/Levels/ListUI.h"

#include <string>

#include "engine/core/World.h"

void ListUI::ClearAfterFirst(engine::Transform& container) {
    // The loop walks its own copy of the list, so changes to the container cannot disturb it.
    const std::vector<engine::Transform*> children = container.Children();
    for (size_t i = 1; i < children.size(); ++i) {
        engine::SceneObject& child = children[i]->Object();
        // Destroying waits for the end of the frame; hidden now, the old buttons are gone from
        // the layout and from the pointer at once.
        child.SetActive(false);
        engine::Destroy(&child);
    }
}

void ListUI::InitList(engine::Button* buttonTemplate, int32_t index, int32_t count,
                      const std::function<void(int32_t, engine::Button*)>& callback) {
    // A missing template or parent returns before anything is cleared, leaving the old buttons in
    // place.
    if (!buttonTemplate) return;
    engine::Transform* container = buttonTemplate->GetTransform().Parent();
    if (!container) return;
    ClearAfterFirst(*container);
    for (int32_t i = 0; i < count; ++i) {
        // Names count from one, reported indices from zero: index 30 and count 3 give names 31 to
        // 33 and report 30 to 32.
        const int32_t j = index + i;
        engine::SceneObject* copy = engine::Instantiate(buttonTemplate->Object(), container);
        copy->SetName(std::to_string(j + 1));
        copy->SetActive(true);
        auto* button = copy->GetComponent<engine::Button>();
        if (!button) continue;
        button->onClick += engine::Delegate<>::Make(this, j, [this, j, button] { OnButtonClick(j, button); });
        if (callback) callback(j, button);
    }
}

void ListUI::OnButtonClick(int32_t index, engine::Button*) { OnSelected.Raise(index); }
