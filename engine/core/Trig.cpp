#include "platform/Trig.h"

#include <cmath>
#include <limits>

namespace netful {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 in two parts; the first has its low 20 bits zero, so n * kHalfPiHigh is exact for every
// multiple the reduction takes (n < 2^19).
constexpr double kHalfPiHigh = 1.57079631090164184570e+00;
constexpr double kHalfPiLow = 1.58932547735281966916e-08;
constexpr double kExactReduction = 823549.0;  // about 2^19 * pi/2
constexpr double kTiny = 1.0 / 4096;          // below this sin x rounds to x and cos x to 1 in float
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// sin and cos of r in [-pi/4, pi/4] by their Taylor series; the first term left out is below
// 1e-13 of the result, far under a float's last bit.
double SinSeries(double r) {
    double z = r * r;
    double p = -1.0 / 1307674368000;
    p = 1.0 / 6227020800 + z * p;
    p = -1.0 / 39916800 + z * p;
    p = 1.0 / 362880 + z * p;
    p = -1.0 / 5040 + z * p;
    p = 1.0 / 120 + z * p;
    p = -1.0 / 6 + z * p;
    return r + r * z * p;
}

double CosSeries(double r) {
    double z = r * r;
    double p = 1.0 / 20922789888000;
    p = -1.0 / 87178291200 + z * p;
    p = 1.0 / 479001600 + z * p;
    p = -1.0 / 3628800 + z * p;
    p = 1.0 / 40320 + z * p;
    p = -1.0 / 720 + z * p;
    p = 1.0 / 24 + z * p;
    p = -1.0 / 2 + z * p;
    return 1 + z * p;
}

// x = r + quadrant * pi/2 with r in about [-pi/4, pi/4]; quadrant in 0..3.
double Reduce(double x, int& quadrant) {
    if (std::fabs(x) > kExactReduction) x = std::fmod(x, kTwoPi);  // exact, so still the same everywhere
    double n = std::nearbyint(x * kTwoOverPi);
    double r = (x - n * kHalfPiHigh) - n * kHalfPiLow;
    quadrant = static_cast<int>(static_cast<long long>(n) & 3);
    return r;
}

// atan of x >= 0 (infinity allowed).
double AtanPositive(double x) {
    bool inverted = x > 1;
    if (inverted) x = 1 / x;
    // Halving the angle twice, atan(x) = 2 atan(x / (1 + sqrt(1 + x^2))), leaves x <= tan(pi/16),
    // where the series below converges fast.
    x = x / (1 + std::sqrt(1 + x * x));
    x = x / (1 + std::sqrt(1 + x * x));
    double z = x * x;
    double p = 1.0 / 19;
    for (int k = 17; k >= 3; k -= 2) p = 1.0 / k - z * p;
    p = 1 - z * p;  // the k = 1 term
    double a = 4 * x * p;
    return inverted ? kHalfPi - a : a;
}

double Atan2Double(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    double a;
    if (y == 0) {
        a = std::signbit(x) ? kPi : 0;
    } else if (std::isinf(x) && std::isinf(y)) {
        a = x > 0 ? kPi / 4 : 3 * kPi / 4;
    } else if (x == 0 || std::isinf(y)) {
        a = kHalfPi;
    } else if (std::isinf(x)) {
        a = x > 0 ? 0 : kPi;
    } else {
        a = AtanPositive(std::fabs(y) / std::fabs(x));
        if (x < 0) a = kPi - a;
    }
    return std::signbit(y) ? -a : a;
}

}  // namespace

float Sin(float radians) {
    double x = radians;
    if (!std::isfinite(x)) return kNan;
    if (std::fabs(x) < kTiny) return radians;
    int q = 0;
    double r = Reduce(x, q);
    double v = q == 0 ? SinSeries(r) : q == 1 ? CosSeries(r) : q == 2 ? -SinSeries(r) : -CosSeries(r);
    return static_cast<float>(v);
}

float Cos(float radians) {
    double x = radians;
    if (!std::isfinite(x)) return kNan;
    if (std::fabs(x) < kTiny) return 1;
    int q = 0;
    double r = Reduce(x, q);
    double v = q == 0 ? CosSeries(r) : q == 1 ? -SinSeries(r) : q == 2 ? -CosSeries(r) : SinSeries(r);
    return static_cast<float>(v);
}

float Tan(float radians) {
    double x = radians;
    if (!std::isfinite(x)) return kNan;
    if (std::fabs(x) < kTiny) return radians;
    int q = 0;
    double r = Reduce(x, q);
    double s = SinSeries(r), c = CosSeries(r);
    return static_cast<float>(q % 2 == 0 ? s / c : -c / s);
}

float Asin(float x) {
    double d = x;
    if (!(std::fabs(d) <= 1)) return kNan;
    if (std::fabs(d) < kTiny) return x;
    return static_cast<float>(Atan2Double(d, std::sqrt((1 - d) * (1 + d))));
}

float Acos(float x) {
    double d = x;
    if (!(std::fabs(d) <= 1)) return kNan;
    return static_cast<float>(Atan2Double(std::sqrt((1 - d) * (1 + d)), d));
}

float Atan(float x) {
    double d = x;
    if (std::isnan(d)) return kNan;
    if (std::fabs(d) < kTiny) return x;
    double a = AtanPositive(std::fabs(d));
    return static_cast<float>(d < 0 ? -a : a);
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2Double(y, x));
}

Quat AngleAxis(float radians, Vec3 axis) {
    float half = radians * 0.5f;
    float s = Sin(half);
    return Quat(Cos(half), axis.x * s, axis.y * s, axis.z * s);
}

Quat Slerp(Quat a, Quat b, float t) {
    float cosTheta = glm::dot(a, b);
    // The shorter way round: q and -q are the same rotation.
    if (cosTheta < 0) {
        b = -b;
        cosTheta = -cosTheta;
    }
    // Nearly the same rotation: sin(angle) would divide by almost zero.
    if (cosTheta > 1 - std::numeric_limits<float>::epsilon())
        return Quat(glm::mix(a.w, b.w, t), glm::mix(a.x, b.x, t), glm::mix(a.y, b.y, t),
                    glm::mix(a.z, b.z, t));
    float angle = Acos(cosTheta);
    return (Sin((1 - t) * angle) * a + Sin(t * angle) * b) / Sin(angle);
}

Mat4 Perspective(float fovyRadians, float aspect, float nearClip, float farClip) {
    float f = 1 / Tan(fovyRadians / 2);
    Mat4 m(0);
    m[0][0] = f / aspect;
    m[1][1] = f;
    m[2][2] = -(farClip + nearClip) / (farClip - nearClip);
    m[2][3] = -1;
    m[3][2] = -(2 * farClip * nearClip) / (farClip - nearClip);
    return m;
}

}  // namespace netful
