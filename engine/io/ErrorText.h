#pragma once
// The words every file error of the game is made of, so that the engine's reads and the
// platform's saves name a path and a cause the same way.
#include <filesystem>
#include <string>

namespace engine {

// A path as an error shows it: in double quotes, so that blanks and an empty name stay visible.
std::string Quoted(const std::filesystem::path& p);

// The system's words for an errno value.
std::string Cause(int err);

}  // namespace engine
