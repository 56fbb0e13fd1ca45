/*
 * Computes both offsets straight from u with no state kept between calls, so a tween can sample
 * them in any order. The swing count splits u into a swing index and a position within that swing.
 * A shake replays its random directions from the seed on each call, up to the current swing.
 */
#include "engine/tween/Vibration.h"

#include <cmath>

#include "platform/Random.h"
#include "platform/Trig.h"

namespace netful {

// A vibrato of 10 over 0.25 s gives 2.5, which lround takes to 3. The lower clamp also keeps the
// divisions by swings below away from zero.
int SwingCount(int vibrato, float duration) {
    long n = std::lround(static_cast<float>(vibrato) * duration);
    return static_cast<int>(std::clamp(n, 2L, 1000L));
}

Vec3 PunchOffset(Vec3 punch, int swings, float elasticity, float u) {
    if (u <= 0 || u >= 1) return Vec3(0);
    float at = u * static_cast<float>(swings);
    int swing = std::min(static_cast<int>(at), swings - 1);
    // With 3 swings and elasticity 1, u = 0.5 gives at = 1.5, so swing 1 has size -2/3 and sits at
    // its sine peak.
    float size = static_cast<float>(swings - swing) / static_cast<float>(swings);
    if (swing % 2 == 1) size *= -Clamp01(elasticity);
    return punch * (size * Sin(glm::pi<float>() * (at - static_cast<float>(swing))));
}

namespace {

Vec3 RandomDirection(Random& random) {
    float z = random.Range(-1.0f, 1.0f);
    float angle = random.Range(0.0f, glm::two_pi<float>());
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * Cos(angle), r * Sin(angle), z};
}

// `from` turned toward `to` by at most maxRadians (both unit vectors).
Vec3 TurnToward(Vec3 from, Vec3 to, float maxRadians) {
    float cosAngle = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    float angle = Acos(cosAngle);
    if (angle <= maxRadians) return to;
    float s = Sin(angle);
    if (s < 1e-4f) return from;  // straight opposite: no single way to turn
    float k = maxRadians / angle;
    return (from * Sin((1 - k) * angle) + to * Sin(k * angle)) / s;
}

}  // namespace

Vec3 ShakeOffset(Vec3 strength, int swings, float randomness, bool fadeOut, uint64_t seed, float u) {
    if (u <= 0 || u >= 1) return Vec3(0);
    float at = u * static_cast<float>(swings);
    int swing = std::min(static_cast<int>(at), swings - 1);
    // Jolt j is where swing j ends; the last swing ends at rest.
    float maxTurn = std::clamp(randomness, 0.0f, 180.0f) * kDegToRad;
    Random random(seed);
    Vec3 dir = RandomDirection(random);
    Vec3 before(0), after(0);
    // With 4 swings and fadeOut, the jolts have sizes 1, 3/4 and 1/2, and the fourth swing only
    // returns to zero.
    for (int j = 0; j <= swing && j < swings - 1; ++j) {
        if (j > 0) dir = TurnToward(-dir, RandomDirection(random), maxTurn);
        float size = fadeOut ? static_cast<float>(swings - j) / static_cast<float>(swings) : 1.0f;
        before = after;
        after = strength * dir * size;
    }
    if (swing == swings - 1) {
        before = after;
        after = Vec3(0);
    }
    float f = at - static_cast<float>(swing);
    float smooth = f * f * (3 - 2 * f);
    return before + (after - before) * smooth;
}

}  // namespace netful
