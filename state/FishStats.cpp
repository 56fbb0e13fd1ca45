/*
 * Hands a fish record's fields to Fields by name and checks its price.
 */
#include "state/FishStats.h"

namespace netful {

void FishStats::Reflect(Fields& f) {
    f("lockObj", lockObj);
    f("progressBar", progressBar);
    f("progressFill", progressFill);
    f("fishLevel", fishLevel);
    f("fishID", fishID);
    f("fishPrice", fishPrice);
    f("catchTime", catchTime);
    f("isCaught", isCaught);
    f("isForBBQ", isForBBQ);
    f("isRare", isRare);
}

std::string FishStats::CheckDesign() const {
    // Zero passes; -1 returns a message naming the field, and empty text means no problem.
    if (fishPrice < 0) return "field fishPrice: " + std::to_string(fishPrice) + "; give 0 or more coins";
    return {};
}

}  // namespace netful
