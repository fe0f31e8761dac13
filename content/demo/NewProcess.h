#pragma once
// For runs that start the game over and over in one process (tests and benchmarks): everything
// the game keeps process-wide put back as a new process finds it.
#include <filesystem>

namespace content::demo {

// The engine, the SDK and haptics stand-ins, the saved-data stores, the configuration assets and
// the texts as at launch; the texts in English, whatever language the machine is set to, so that
// runs compare on every machine; `dataFolder` as the data folder, with what it holds kept.
void AsNewProcess(const std::filesystem::path& dataFolder);

}  // namespace content::demo
