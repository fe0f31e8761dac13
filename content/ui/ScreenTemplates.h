#pragma once
// The screens of the UI scene as an editor would have laid them out for a phone held upright
// (1080 x 1920 reference): the game screen with the level label, the restart button and the
// collected-items bar; the victory and defeat cards with their buttons; the title.
namespace content::ui {

inline constexpr const char* GAME_UI_TEMPLATE = "GameUI";
inline constexpr const char* VICTORY_UI_TEMPLATE = "VictoryUI";
inline constexpr const char* DEFEAT_UI_TEMPLATE = "DefeatUI";
inline constexpr const char* TITLE_UI_TEMPLATE = "TitleUI";
inline constexpr const char* PAUSE_UI_TEMPLATE = "PauseUI";

// Registers the screen templates (and draws the interface's pictures on first use).
void RegisterScreenTemplates();

}  // namespace content::ui
