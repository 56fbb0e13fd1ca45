// Input script text in: parsed, and when it parses, every event must be in order and in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netful::InputScriptParse p =
        netful::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!p.ok) {
        if (p.error.empty() || !p.script.events.empty()) std::abort();
        return 0;
    }
    double last = 0;
    for (const auto& e : p.script.events) {
        if (!std::isfinite(e.time) || e.time < last || e.event.id < 0 || e.event.id > 1000 ||
            !std::isfinite(e.event.position.x) || !std::isfinite(e.event.position.y))
            std::abort();
        last = e.time;
    }
    return 0;
}
