#pragma once
// Starts the ads and analytics SDK once per run, before the first scene, with the game's
// application key.
#include <string>

class VeltoApp {
public:
    VeltoApp() = delete;

    // The key that identifies the game to the SDK unless the host sets another.
    static constexpr const char* DEFAULT_APPLICATION_KEY = "tpuzzle";

    // Seven lower-case letters, as the SDK issues them. False, with `error` saying what is wrong
    // with the key, when it is not one; the key in use then stays as it was.
    static bool SetApplicationKey(const std::string& key, std::string& error);
    static const std::string& ApplicationKey();

    static void init();
};
