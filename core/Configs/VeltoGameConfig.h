#pragma once
// The game configuration record the ads and analytics SDK delivers: two JSON texts, "" when the
// remote side sets nothing.
#include <string>

struct VeltoGameConfig {
    std::string RemoteConfigData;  // a RemoteConfigData
    std::string OrderOfLevels;     // a LevelsData

    template <class V>
    void Visit(V& v) {
        v("RemoteConfigData", RemoteConfigData);
        v("OrderOfLevels", OrderOfLevels);
    }
};
