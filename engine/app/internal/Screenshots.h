#pragma once
// The screenshots a run was asked for, as the window and headless drivers write them.
// Engine-internal.
#include <string>

namespace engine::app_detail {

// Writes the frame just drawn to the screen as a PNG. False with `error` naming the file.
bool WriteScreen(const std::string& path, std::string& error);

// Writes the screenshot RequestScreenshot asked for, if one is pending, and logs the result:
// the frame on the screen when `drawn`, else the scene drawn once through the GL renderer.
void WritePendingScreenshot(bool drawn);

}  // namespace engine::app_detail
