#pragma once
// The debug screen (console, level list, performance panel and the three buttons that open
// them) and the reward layer, laid out for a phone held upright.
namespace content::ui {

inline constexpr const char* DEBUG_UI_TEMPLATE = "DebugUI";
inline constexpr const char* REWARD_UI_TEMPLATE = "RewardUI";

void RegisterDebugTemplates();

}  // namespace content::ui
