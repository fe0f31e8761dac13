#pragma once
// Where font files come from: the desktop's installed fonts (through fontconfig), or in the
// browser the few fonts packaged with the game. FreeType opens whatever file is named here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::font_sources {

struct FontFile {
    std::string path;
    int index = 0;       // the face within a collection
    std::string family;  // as the font names itself
};

// The font a name such as "DejaVu Sans:bold" picks. With `requireFamily`, only a font of one of
// the named families counts (the system always answers with some font otherwise).
std::optional<FontFile> Match(const std::string& pattern, bool requireFamily);

// Fonts that may have `codepoint`, best first, of the given weight where there is a choice; the
// caller checks each face for the character itself.
std::vector<FontFile> Covering(uint32_t codepoint, bool bold);

}  // namespace engine::font_sources
