#pragma once
// The level list for testers: one numbered button per level scene of the build, loading that
// level directly. It hides itself whenever a scene has loaded. Builds have a hundred levels and
// more, so the list shows one page of buttons at a time, with buttons to turn the pages.
#include <cstdint>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "presentation/UI/BaseUI.h"

class LevelsUI : public engine::ComponentT<LevelsUI, BaseUI> {
public:
    // Editor values. The template must be the first child of the container of the list.
    engine::Ref<engine::Button> _originalButton;
    // Paging; any of them may be unset (the page buttons then do nothing).
    engine::Ref<engine::Button> _previousPageButton;
    engine::Ref<engine::Button> _nextPageButton;
    engine::Ref<engine::Text> _pageText;
    int _pageSize = 30;  // read as at least 1

    // Replaces the list by one button per level scene of the build and shows the first page.
    void Init();
    // Loads build index level + START_LEVEL_INDEX and sets that level up.
    void OnLevelButtonClick(int32_t level);

    void ShowPage(int page);
    int Page() const { return _page; }
    int PageCount() const;
    const std::vector<engine::Ref<engine::Button>>& Buttons() const { return _buttons; }

    void RemapRefs(engine::RefRemapper& r) override {
        r(_originalButton);
        r(_previousPageButton);
        r(_nextPageButton);
        r(_pageText);
        r(_buttons);
    }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void SceneLoaded(engine::Scene* scene);
    void PreviousPage() { ShowPage(_page - 1); }
    void NextPage() { ShowPage(_page + 1); }
    int PageSize() const { return _pageSize < 1 ? 1 : _pageSize; }

    std::vector<engine::Ref<engine::Button>> _buttons;
    int _page = 0;
    bool _subscribed = false;
};
