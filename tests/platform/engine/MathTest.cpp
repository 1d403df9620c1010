#include <gtest/gtest.h>

#include "platform/engine/Math.h"

using namespace Quillfen::Platform;

namespace {

// Every way game code writes a value must compile (parentheses only where the compiler has
// aggregate initialisation with them: not clang 14, so game code keeps to braces).
#ifdef __cpp_aggregate_paren_init
static_assert(Vector3(1, 2, 3).z == 3);
static_assert(Color(0, 0, 0).a == 1);
static_assert(Vector2(1, 2) + Vector2{1, 1} == Vector2{2, 3});
#endif
static_assert(Vector3{1, 2}.z == 0);
static_assert(Vector3{.x = 1, .y = 2, .z = 3} * 2.0f == Vector3{2, 4, 6});
static_assert(Color{}.a == 1 && Color::Clear().a == 0);

TEST(MathTest, LerpClampsAndUnclampedDoesNot) {
    const Vector3 a{0, 0, 0}, b{10, -10, 2};
    struct Case {
        float t;
        Vector3 clamped;
        Vector3 unclamped;
    };
    for (const Case c :
         {Case{0.5f, {5, -5, 1}, {5, -5, 1}}, Case{-1, a, {-10, 10, -2}}, Case{2, b, {20, -20, 4}}}) {
        EXPECT_EQ(Vector3::Lerp(a, b, c.t), c.clamped) << c.t;
        EXPECT_EQ(Vector3::LerpUnclamped(a, b, c.t), c.unclamped) << c.t;
    }
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
}

TEST(MathTest, MagnitudeAndDistance) {
    EXPECT_FLOAT_EQ((Vector3{3, 4, 12}).Magnitude(), 13.0f);
    EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 2, -1}), (Vector3{2, 4, -3}));
    EXPECT_EQ(Vector3::FromXY({1, 2}, 3), (Vector3{1, 2, 3}));
}

}  // namespace
