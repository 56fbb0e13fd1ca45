#pragma once
// Float trigonometry that gives the same bits on every machine the game builds for. The C
// libraries' own functions differ in the last bit between systems (glibc and the browser build's
// libc disagree on a few percent of inputs), which is enough for a replay recorded on a phone to
// drift on a desktop within seconds. Everything that moves the game's state uses these, never
// std::sin and its kin; drawing and sound may use either.
//
// Each is computed in double precision with only +, -, *, /, sqrt and exact rounding to an
// integer, so IEEE arithmetic makes the result the same everywhere; results are within one ulp
// of the true value for angles up to about 800000 radians (past that, still the same everywhere
// but less exact). Special values follow the C functions: NaN in gives NaN, sin(-0) is -0, asin
// and acos outside [-1, 1] give NaN, atan2 keeps the C rules for zeros and infinities.
#include "platform/Math.h"

namespace netful {

float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);

// The rotation of `radians` about the unit `axis`, as glm::angleAxis but with the functions above.
Quat AngleAxis(float radians, Vec3 axis);
// Spherical interpolation from a to b (the shorter way), as glm::slerp.
Quat Slerp(Quat a, Quat b, float t);
// A right-handed OpenGL projection (depth -1..1), as glm::perspective.
Mat4 Perspective(float fovyRadians, float aspect, float nearClip, float farClip);

}  // namespace netful
