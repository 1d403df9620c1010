/*
 * Provides float vector and colour arithmetic, passed by value and mostly usable in constant
 * expressions. The compound operators are written in terms of the binary ones, and Distance in
 * terms of subtraction and Magnitude, so each formula has one place to change. Nothing here guards
 * against division by zero; callers that may meet a zero divisor check it themselves.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace Quillfen::Platform {

// Small value types for positions, sizes and colours: aggregates, so Vector3{1, 2}, Vector3(1, 2, 3)
// and designated initialisers all work. Exact ==; use Distance/Magnitude for tolerances.
struct Vector2 {
    // Declaration order is the order of positional initialisers. A user-declared constructor or a
    // private field would end aggregate status and break designated initialisers.
    float x = 0, y = 0;

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    // Not constexpr, because std::sqrt is not usable in constant expressions before C++26.
    // Example: {3, 4} gives sqrt(9 + 16) = 5.
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // t is clamped to [0, 1].
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero s gives infinities or NaN under IEEE arithmetic, not an error.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    // Compares the floats themselves, so 0 equals -0 and a vector holding NaN is not equal even to
    // itself.
    constexpr bool operator==(const Vector2&) const = default;
};

// Lets the factor stand on the left, as in 2.0f * v, which a member operator cannot do.
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    // The zero defaults fill whatever an initialiser leaves out: Vector3{1, 2} has z = 0.
    float x = 0, y = 0, z = 0;

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // t is clamped to [0, 1].
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // A t outside [0, 1] extrapolates along the line: from x = 10 to x = 20, t = 1.5 gives 25,
    // where Lerp would stop at 20.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Component-wise product, as scales combine.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    constexpr Vector2 XY() const { return {x, y}; }
    // XY drops z, so a round trip keeps the depth only if it is passed back in: {1, 2, 5} returns
    // as {1, 2, 0} without it.
    static constexpr Vector3 FromXY(Vector2 v, float z = 0) { return {v.x, v.y, z}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3&) const = default;
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Color {
    // The default is opaque white, unlike the vectors, which default to zero.
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, so a Lerp from White to Clear darkens as it fades: t = 0.5 gives 0.5 in
    // all four channels. To fade without darkening, interpolate to the same colour with a = 0.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // t is clamped to [0, 1].
    static constexpr Color Lerp(Color x, Color y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    constexpr bool operator==(const Color&) const = default;
};

}  // namespace Quillfen::Platform
