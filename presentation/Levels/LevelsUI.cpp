/*
 * Builds the level list once by copying a template button for each level scene, then pages through
 * it by switching those copies on and off. OnStart fills the list before it connects the scene
 * event and the page buttons. A click carries the button's zero-based level to the scene service,
 * shifted by START_LEVEL_INDEX.
 */
#include "presentation/Levels/LevelsUI.h"

#include <algorithm>
#include <string>

#include "core/Services/Services.h"
#include "core/Startup/EngineConstants.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "presentation/Debug.h"
#include "presentation/DebugUI/ShownText.h"
#include "presentation/Levels/ListUI.h"

void LevelsUI::OnStart() {
    Init();
    engine::SceneManager::Get().SceneLoaded += engine::Bind(this, &LevelsUI::SceneLoaded);
    _subscribed = true;
    if (_previousPageButton) _previousPageButton->onClick += engine::Bind(this, &LevelsUI::PreviousPage);
    if (_nextPageButton) _nextPageButton->onClick += engine::Bind(this, &LevelsUI::NextPage);
}

void LevelsUI::OnDestroy() {
    // The flag keeps a component destroyed before its OnStart from removing a handler it never
    // added.
    if (_subscribed) engine::SceneManager::Get().SceneLoaded -= engine::Bind(this, &LevelsUI::SceneLoaded);
    _subscribed = false;
}

void LevelsUI::SceneLoaded(engine::Scene*) { SetActive(false); }

void LevelsUI::Init() {
    _buttons.clear();
    if (!_originalButton) {
        Debug::LogError("LevelsUI on \"" + Object().Name() + "\": no button template; the list stays empty");
        return;
    }
    engine::Transform* container = _originalButton->GetTransform().Parent();
    if (!container) return;
    // Everything but the first child is destroyed here, so a template standing anywhere else in
    // the container would be lost.
    ListUI::ClearAfterFirst(*container);
    ISceneService* scenes = Services::Scene();
    // Without a scene service, or with no scenes past the start index, this is zero or below and
    // the loop makes no copy.
    const int32_t levels = (scenes ? scenes->Count() : 0) - EngineConstants::START_LEVEL_INDEX;
    for (int32_t i = 0; i < levels; ++i) {
        engine::SceneObject* copy = engine::Instantiate(_originalButton->Object(), container);
        const std::string name = std::to_string(i + 1);
        copy->SetName(name);
        SetShownText(copy->GetComponentInChildren<engine::Text>(true), name);
        // The template is switched off at the end of Init, so on a repeated call the copies are
        // made from an inactive object.
        copy->SetActive(true);
        auto* button = copy->GetComponent<engine::Button>();
        if (!button) continue;
        // The index is captured by value, so each button keeps its own level after the loop has
        // moved on.
        button->onClick += engine::Delegate<>::Make(this, i, [this, i] { OnLevelButtonClick(i); });
        _buttons.emplace_back(button);
    }
    _originalButton->Object().SetActive(false);
    ShowPage(0);
}

int LevelsUI::PageCount() const {
    const int n = static_cast<int>(_buttons.size());
    // Rounds up: 61 buttons at 30 to a page give 90 / 30 = 3 pages. An empty list still counts as
    // one page, which keeps the clamp in ShowPage valid.
    return std::max(1, (n + PageSize() - 1) / PageSize());
}

void LevelsUI::ShowPage(int page) {
    // PreviousPage and NextPage rely on this clamp: from page 0 a request for -1 stays on 0.
    _page = std::clamp(page, 0, PageCount() - 1);
    // With 30 to a page, page 1 shows indices 30 to 59.
    const int first = _page * PageSize();
    for (int i = 0; i < static_cast<int>(_buttons.size()); ++i)
        if (engine::Button* b = _buttons[static_cast<size_t>(i)].Get())
            b->Object().SetActive(i >= first && i < first + PageSize());
    if (_previousPageButton) _previousPageButton->SetInteractable(_page > 0);
    if (_nextPageButton) _nextPageButton->SetInteractable(_page + 1 < PageCount());
    SetShownText(_pageText.Get(), std::to_string(_page + 1) + " / " + std::to_string(PageCount()));
}

void LevelsUI::OnLevelButtonClick(int32_t level) {
    if (ISceneService* scenes = Services::Scene())
        scenes->LoadSceneCoroutine(level + EngineConstants::START_LEVEL_INDEX, true);
}
