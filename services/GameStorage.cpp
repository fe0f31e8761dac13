/*
 * Converts the progress record to and from JSON, replacing Data only after a text has passed both
 * the parse and the level check.
 */
#include "services/GameStorage.h"

#include "engine/resources/Json.h"

bool GameStorage::FromJson(const std::string& json, std::string& error) {
    GameStorageData read;
    const std::string source = Name.empty() ? std::string("GameStorage.json") : Name + ".json";
    if (!engine::ParseRecord(json, read, source, error)) return false;
    // A text such as {"Level":0} can parse and still fail here, leaving Data as it was.
    if (read.Level < 1) {
        error = source + ": member \"Level\": expected a level number from 1, got " + std::to_string(read.Level);
        return false;
    }
    Data = read;
    return true;
}

std::string GameStorage::ToJson() const { return engine::WriteRecord(Data); }

bool GameStorage::AdvanceLevel() {
    if (Data.Level == std::numeric_limits<int32_t>::max()) return false;
    ++Data.Level;
    return true;
}
