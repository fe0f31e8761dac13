// Screenshots: the frame a window drew read back, or the scene of a headless run drawn once
// through an offscreen GL renderer.
#include "engine/app/internal/Screenshots.h"

#include <utility>

#include "engine/app/Window.h"
#include "engine/app/internal/GlContext.h"
#include "engine/log/Log.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

std::string g_pendingShot;

}  // namespace

namespace app_detail {

bool WriteScreen(const std::string& path, std::string& error) {
    Picture shot;
    if (!RenderWorld::Get().ReadScreen(shot) || shot.Empty()) {
        error = path + ": nothing was drawn to the screen (is there a camera?)";
        return false;
    }
    return WritePng(path, shot, error);
}

void WritePendingScreenshot(bool drawn) {
    if (g_pendingShot.empty()) return;
    std::string error;
    const std::string path = std::exchange(g_pendingShot, {});
    const bool ok = drawn ? WriteScreen(path, error) : WriteScreenshot(path, error);
    if (ok) log::Info("screenshot written to " + path);
    else log::Error("screenshot: " + error);
}

}  // namespace app_detail

bool RequestScreenshot(const std::string& path) {
    if (!g_pendingShot.empty() || path.empty()) return false;
    g_pendingShot = path;
    return true;
}

bool WriteScreenshot(const std::string& path, std::string& error) {
    if (RenderWorld::Get().Graphical() && !app_detail::OffscreenInUse()) {
        // A window is drawing: its last frame is the picture.
        return app_detail::WriteScreen(path, error);
    }
    std::string why;
    auto gl = OffscreenRenderer::Start(why);
    if (!gl) {
        error = path + ": the GL renderer is not available (" + why + ")";
        return false;
    }
    Picture shot;
    if (!gl->Capture(shot)) {
        error = path + ": nothing was drawn (the scene has no camera)";
        return false;
    }
    return WritePng(path, shot, error);
}

}  // namespace engine
