/*
 * Holds the asset map in a function-local static, built on first use, and logs load failures as
 * errors.
 */
#include "core/Configs/Configs.h"

#include "presentation/Debug.h"

namespace Tarvo::Configs {

std::map<std::type_index, std::unique_ptr<Config>>& Configs::_data() {
    static std::map<std::type_index, std::unique_ptr<Config>> data;
    return data;
}

void Configs::Report(const std::string& message) { Debug::LogError(message); }

}  // namespace Tarvo::Configs
