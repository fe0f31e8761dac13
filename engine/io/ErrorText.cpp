/*
 * Builds the quoted path and the system's cause that file error messages are joined from.
 */
#include "engine/io/ErrorText.h"

#include <cstring>

namespace engine {

std::string Quoted(const std::filesystem::path& p) {
    std::string out(1, '"');
    out += p.string();
    out += '"';
    return out;
}

std::string Cause(int err) { return std::strerror(err); }

}  // namespace engine
