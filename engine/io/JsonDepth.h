#pragma once
// A guard run on JSON text before it is parsed: the game's records nest a few levels deep, and
// megabytes of "[" would otherwise build millions of values, seconds of work, only to fail at the
// end. Here beside the file reads because the platform stand-ins parse JSON of their own.
#include <cstddef>
#include <string_view>

namespace engine {

// The byte at which `text` first nests deeper than `limit` arrays and objects, or npos. Brackets
// inside strings do not count.
size_t JsonTooDeepAt(std::string_view text, int limit);

}  // namespace engine
