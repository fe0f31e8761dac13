#pragma once
// Stand-in for the saved progress until storage is built: the level number to play, kept in
// memory for the run only. Save does not write anything yet; it counts the requests so that the
// victory path can be followed.
#include <cstdint>

struct GameProgressData {
    int32_t Level = 1;
};

class ProgressStandIn {
public:
    ProgressStandIn() = delete;

    static GameProgressData& Data();
    static void Save();
    static int SaveRequests();
    // A fresh record, as at the start of a run.
    static void Reset();
};
