/*
 * One record, built at first use, lives for the whole process; Reset assigns over it, so
 * references from Data stay valid.
 */
#include "services/StandIns/ProgressStandIn.h"

namespace {
struct Progress {
    GameProgressData data;
    int saves = 0;
};
Progress& P() {
    static Progress p;
    return p;
}
}  // namespace

GameProgressData& ProgressStandIn::Data() { return P().data; }
void ProgressStandIn::Save() { ++P().saves; }
int ProgressStandIn::SaveRequests() { return P().saves; }
void ProgressStandIn::Reset() { P() = Progress{}; }
