#pragma once
// The game's icon for a phone's home screen and the browser's tab: the first fish's catch badge on
// the sea's blue, drawn in code like every other picture.
#include <cstdint>
#include <vector>

namespace netful {

// RGBA, premultiplied by alpha, rows from the top, `size` pixels a side. A maskable icon fills
// the whole square and keeps the badge inside the middle circle a phone's mask may cut it to (80%
// across); the plain one is a rounded square on a clear ground.
std::vector<uint8_t> AppIcon(int size, bool maskable);

}  // namespace netful
