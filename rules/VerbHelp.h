#pragma once
// Small steps the verbs share.
#include <string>
#include <vector>

#include "platform/SaturatingInt.h"
#include "rules/Events.h"

namespace netful {

// a + b held at the limits of an int; a hold is told as a LimitHeld event with the value held.
inline int AddHeld(int a, int b, const char* what, Events& events) {
    bool held = false;
    int sum = SaturatingAdd(a, b, held);
    if (held) events.push_back(Event{EventKind::LimitHeld, -1, false, sum, what});
    return sum;
}

// Entry s of a per-species table, grown to hold it.
inline int& Entry(std::vector<int>& table, size_t s) {
    if (table.size() <= s) table.resize(s + 1, 0);
    return table[s];
}

}  // namespace netful
