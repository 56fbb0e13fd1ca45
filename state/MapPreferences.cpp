/*
 * Forwards to the wrapped store under the key StoredText gives for this map.
 */
#include "state/MapPreferences.h"

#include "rules/SaveSchema.h"

namespace netful {

int MapPreferences::GetInt(std::string_view key, int defaultValue) {
    return under_.GetInt(StoredText(key, map_), defaultValue);
}

void MapPreferences::SetInt(std::string_view key, int value) {
    under_.SetInt(StoredText(key, map_), value);
}

bool MapPreferences::HasKey(std::string_view key) {
    // Must translate keys as SetInt does, or stored values would look missing.
    return under_.HasKey(StoredText(key, map_));
}

}  // namespace netful
