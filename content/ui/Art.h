#pragma once
// The interface's pictures, drawn in code: rounded panels and buttons (white, so that one picture
// serves every colour the image is given), the bar's item icons named as GameConfig's BlocksData
// names them ("Star", "Heart", …), stars, badges and the tutorial's touch mark.
#include <filesystem>
#include <string>
#include <vector>

#include "content/ui/ArtCache.h"

namespace content::ui {

inline constexpr const char* PANEL_SPRITE = "ui/panel";
inline constexpr const char* BUTTON_SPRITE = "ui/button";
inline constexpr const char* ROUND_BUTTON_SPRITE = "ui/round-button";
inline constexpr const char* SLOT_SPRITE = "ui/slot";
inline constexpr const char* RESTART_ICON_SPRITE = "ui/icon-restart";
inline constexpr const char* NEXT_ICON_SPRITE = "ui/icon-next";
inline constexpr const char* SOUND_ON_ICON_SPRITE = "ui/icon-sound-on";
inline constexpr const char* SOUND_OFF_ICON_SPRITE = "ui/icon-sound-off";
inline constexpr const char* CHECK_BADGE_SPRITE = "ui/check-badge";
inline constexpr const char* STAR_SPRITE = "ui/star";
inline constexpr const char* GLOW_SPRITE = "ui/glow";
inline constexpr const char* TOUCH_SPRITE = "ui/touch";

// The icon of each item model, in the order of content::meshes::ItemKind.
const char* ItemIconName(int kind);

// Registers every picture once per run; later calls find them registered. The pictures come
// from the data folder's cache when it holds this build's (see ArtCache.h), else they are drawn
// and the cache is written for the next start.
void RegisterUiArt();
// Where that cache is.
std::filesystem::path ArtCacheFile();
// Every picture drawn afresh, and their names, in the order they are registered.
std::vector<ArtPicture> DrawUiArt();
std::vector<std::string> UiArtNames();

}  // namespace content::ui
