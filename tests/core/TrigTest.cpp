/*
 * Checks the float trigonometry and rotation helpers against references: the C library evaluated
 * in double, and GLM. Two tests sweep their inputs and keep only the largest error, counted in
 * representable floats, with one step allowed. Another pins the inputs where such a count says
 * little: signed zeros, infinities, domain edges and NaN. The last compares quaternions and a
 * projection matrix with GLM entry by entry, within small absolute or scaled tolerances.
 */
#include "platform/Trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace netful {
namespace {

// Distance in representable floats between a and b (same-signed finite values).
int64_t UlpDistance(float a, float b) {
    // Maps a float to an integer that rises by one from each representable value to the next.
    // Non-negative floats already have that order in their bits; negative ones run backwards and
    // are mirrored below zero.
    auto ordered = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, sizeof i);
        // -0.0f has the bits of INT32_MIN and maps to 0, the same as +0.0f; the next float below
        // it maps to -1. The subtraction is done in 64 bits so that it cannot overflow.
        return i < 0 ? static_cast<int64_t>(INT32_MIN) - i : static_cast<int64_t>(i);
    };
    return std::llabs(ordered(a) - ordered(b));
}

struct OneArgument {
    const char* name;
    std::function<float(float)> ours;
    std::function<double(double)> truth;  // the C library in double, rounded once to float
    float from, to;
};

TEST(Trig, StaysWithinOneUlpOfTheTrueValue) {
    const OneArgument cases[] = {
        {"sin", Sin, [](double x) { return std::sin(x); }, -100, 100},
        {"cos", Cos, [](double x) { return std::cos(x); }, -100, 100},
        {"sin far", Sin, [](double x) { return std::sin(x); }, 1000, 800000},
        {"cos far", Cos, [](double x) { return std::cos(x); }, -800000, -1000},
        {"tan", Tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
        {"asin", Asin, [](double x) { return std::asin(x); }, -1, 1},
        {"acos", Acos, [](double x) { return std::acos(x); }, -1, 1},
        {"atan", Atan, [](double x) { return std::atan(x); }, -50, 50},
        {"atan steep", Atan, [](double x) { return std::atan(x); }, 1e3f, 1e30f},
    };
    for (const OneArgument& c : cases) {
        int64_t worst = 0;
        float worstAt = 0;
        const int steps = 200000;
        for (int i = 0; i <= steps; ++i) {
            // Samples are evenly spaced, 0.001 apart in the first row, and i = 100000 lands on 0
            // there. In the "atan steep" row the second sample is already near 5e24.
            float x = c.from + (c.to - c.from) * (static_cast<float>(i) / steps);
            float expected = static_cast<float>(c.truth(x));
            float got = c.ours(x);
            // Close to zero a tiny absolute error spans millions of floats, so there both values
            // just have to be tiny. The 99 stands for a miss: it is above the limit of 1.
            int64_t d = std::fabs(expected) < 1e-30f ? (std::fabs(got) < 1e-30f ? 0 : 99)
                                                     : UlpDistance(got, expected);
            if (d > worst) {
                worst = d;
                worstAt = x;
            }
        }
        EXPECT_LE(worst, 1) << c.name << " is " << worst << " ulp off at " << worstAt;
    }
}

TEST(Trig, Atan2CoversEveryQuadrantWithinOneUlp) {
    int64_t worst = 0;
    for (int i = 0; i < 720; ++i) {
        for (float r : {1e-3f, 0.7f, 3.0f, 1e4f}) {
            double a = -3.14159 + i * (6.28318 / 720);
            float y = static_cast<float>(r * std::sin(a)), x = static_cast<float>(r * std::cos(a));
            // The reference takes y and x after their rounding to float, so that the rounding of
            // the inputs is not counted as an error of Atan2.
            float expected = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
            worst = std::max(worst, UlpDistance(Atan2(y, x), expected));
        }
    }
    EXPECT_LE(worst, 1);
}

TEST(Trig, SpecialValuesFollowTheCFunctions) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Exact {
        const char* what;
        float got, want;
    };
    // The sign of a zero can select the result: Atan2(0, -1) is pi, but Atan2(-0, -1) is -pi.
    const Exact exact[] = {
        {"sin(-0)", Sin(-0.0f), -0.0f},
        {"sin(0)", Sin(0.0f), 0.0f},
        {"cos(0)", Cos(0.0f), 1.0f},
        {"tan(-0)", Tan(-0.0f), -0.0f},
        {"asin(1)", Asin(1), static_cast<float>(M_PI / 2)},
        {"asin(-0)", Asin(-0.0f), -0.0f},
        {"acos(1)", Acos(1), 0.0f},
        {"acos(-1)", Acos(-1), static_cast<float>(M_PI)},
        {"atan(inf)", Atan(inf), static_cast<float>(M_PI / 2)},
        {"atan(-inf)", Atan(-inf), static_cast<float>(-M_PI / 2)},
        {"atan2(0, -1)", Atan2(0.0f, -1), static_cast<float>(M_PI)},
        {"atan2(-0, -1)", Atan2(-0.0f, -1), static_cast<float>(-M_PI)},
        {"atan2(-0, 1)", Atan2(-0.0f, 1), -0.0f},
        {"atan2(0, -0)", Atan2(0.0f, -0.0f), static_cast<float>(M_PI)},
        {"atan2(1, 0)", Atan2(1, 0), static_cast<float>(M_PI / 2)},
        {"atan2(-1, -0)", Atan2(-1, -0.0f), static_cast<float>(-M_PI / 2)},
        {"atan2(inf, inf)", Atan2(inf, inf), static_cast<float>(M_PI / 4)},
        {"atan2(-inf, -inf)", Atan2(-inf, -inf), static_cast<float>(-3 * M_PI / 4)},
        {"atan2(1, -inf)", Atan2(1, -inf), static_cast<float>(M_PI)},
        {"atan2(-1, inf)", Atan2(-1, inf), -0.0f},
    };
    for (const Exact& e : exact) {
        EXPECT_EQ(e.got, e.want) << e.what;
        // -0.0f == 0.0f holds, so the comparison above cannot tell the zeros apart.
        EXPECT_EQ(std::signbit(e.got), std::signbit(e.want)) << e.what << " has the wrong sign";
    }
    // NaN differs even from itself, so these cannot go in the table. Infinite angles have no sine
    // or cosine, and 1.0001 and -2 lie outside the domain of asin and acos.
    const float notANumber[] = {Sin(inf), Cos(-inf), Tan(nan),      Asin(1.0001f),
                                Acos(-2), Atan(nan), Atan2(nan, 1), Atan2(1, nan)};
    for (float v : notANumber) EXPECT_TRUE(std::isnan(v));
}

TEST(Trig, RotationHelpersMatchGlm) {
    const Vec3 axes[] = {{0, 1, 0}, {1, 0, 0}, glm::normalize(Vec3(1, 2, -3))};
    for (Vec3 axis : axes) {
        for (float deg : {-270.0f, -45.0f, 0.0f, 30.0f, 90.0f, 179.0f, 720.5f}) {
            Quat ours = AngleAxis(deg * kDegToRad, axis), theirs = glm::angleAxis(deg * kDegToRad, axis);
            // Components are compared, not rotations: q and -q turn a vector alike, but would fail
            // here.
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(ours[i], theirs[i], 1e-6f) << deg;
        }
    }
    Quat a = glm::angleAxis(0.3f, Vec3(0, 1, 0)), b = glm::angleAxis(2.9f, glm::normalize(Vec3(1, 1, 0)));
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        for (Quat to : {b, -b, a}) {  // -b: the shorter way; a: no turn at all
            // From a to a the angle is zero, where the plain slerp formula would divide by a zero
            // sine.
            Quat ours = Slerp(a, to, t), theirs = glm::slerp(a, to, t);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(ours[i], theirs[i], 1e-5f) << t;
        }
    }
    Mat4 ours = Perspective(1.1f, 0.5625f, 0.3f, 500), theirs = glm::perspective(1.1f, 0.5625f, 0.3f, 500.0f);
    // The tolerance grows with entries above 1: the first, 1 / (0.5625 * tan 0.55), is about 2.9
    // and may be off by about 2.9e-5.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(ours[c][r], theirs[c][r], 1e-5f * std::max(1.0f, std::fabs(theirs[c][r])));
}

}  // namespace
}  // namespace netful
