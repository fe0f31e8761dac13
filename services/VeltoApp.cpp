/*
 * Keeps the key in a function-local static and reads it at init, so a replacement must be set
 * before then.
 */
#include "services/VeltoApp.h"

#include <algorithm>

#include "platform/sdk/Sdk.h"
#include "presentation/Debug.h"

namespace {
std::string& Key() {
    static std::string key = VeltoApp::DEFAULT_APPLICATION_KEY;
    return key;
}
}  // namespace

bool VeltoApp::SetApplicationKey(const std::string& key, std::string& error) {
    const bool letters = std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    // The size test also rejects an empty key, which all_of alone would pass; "Tpuzzle" has seven
    // letters but fails on its capital.
    if (key.size() != 7 || !letters) {
        error = "application key \"" + key + "\": expected seven lower-case letters (a-z)";
        return false;
    }
    Key() = key;
    return true;
}

const std::string& VeltoApp::ApplicationKey() { return Key(); }

// The handler is set before Start so that messages raised during the start are logged too.
void VeltoApp::init() {
    // What the SDK has to say (a remote configuration it could not read) reaches the game's log.
    sdk::SetMessageHandler([](const std::string& message) { Debug::LogWarning(message); });
    sdk::Settings settings;
    settings.ApplicationKey = ApplicationKey();
    std::string error;
    if (!sdk::Start(settings, &error)) Debug::LogError("VeltoApp: " + error);
}
