/*
 * Checks the em helpers against results worked out by hand: mapping and rounding of scalars,
 * averages, vector access, layer masks, object placement, joint targets and navigation paths. The
 * scalar tests put their calls in a table, so the results exist before a loop compares them and
 * labels failures. Plain floats go through SameFloat for a bitwise match, while results that
 * involve rotations go through ExpectNear with a small tolerance. Tests that create scene objects
 * share the global engine, so they reset it before and after, in the ResetTest fixture or by hand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics3d/ConfigurableJoint.h"
#include "lib/ExtensionMethods/ExtensionMethods.h"

namespace em = Tarvo::Utils::ExtensionMethods;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Bit for bit, so that -0 and +0 differ; any NaN matches any NaN.
::testing::AssertionResult SameFloat(float got, float expected) {
    // NaN is handled before the byte comparison because two NaNs can carry different bits and are
    // not equal under == either.
    if (std::isnan(got) && std::isnan(expected)) return ::testing::AssertionSuccess();
    // Comparing bytes instead of using == keeps -0 and +0 apart and allows no rounding difference
    // at all.
    if (std::memcmp(&got, &expected, sizeof got) == 0) return ::testing::AssertionSuccess();
    // Hexfloat shows a difference in the last bit that decimal output would round away. The
    // setting sticks to the stream, so it is switched off for the decimal value and on again for
    // the expected one.
    return ::testing::AssertionFailure() << "got " << std::hexfloat << got << " (" << std::defaultfloat
                                         << got << "), expected " << std::hexfloat << expected;
}

struct FloatCase {
    const char* what;
    float got;
    float expected;
};

void CheckAll(const std::vector<FloatCase>& cases) {
    for (const FloatCase& c : cases) EXPECT_TRUE(SameFloat(c.got, c.expected)) << c.what;
}

void ExpectNear(const Vec3& got, const Vec3& expected, const char* what) {
    EXPECT_NEAR(got.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-4f) << what;
}

}  // namespace

// The expected values were worked out in single precision in the documented order; the rounding
// of a different order (dividing first, a fused multiply-add, x / w - a / w) lands an ulp away.
TEST(ExtensionMethods, RangeMappingKeepsItsOrderOfOperations) {
    // Map works as (x - in_min) * (out_max - out_min) / (in_max - in_min) + out_min: 5 from 0..10
    // to 100..200 gives 5 * 100 / 10 + 100 = 150. An empty input range divides by zero, so 1
    // against 2..2 gives -1 / 0 = -infinity and 2 gives 0 / 0 = NaN. For the reversed end, the
    // bare quotient 0 / -5 would be -0, which SameFloat rejects.
    CheckAll({
        {"Map, multiply before divide", em::Map(0.1f, 0.3f, 0.1f, 0.3f, 2.9f), 0x1.733336p+1f},
        {"Map, plain", em::Map(5, 0, 10, 100, 200), 150},
        {"Map, reversed input", em::Map(2, 10, 0, 0, 1), 0.8f},
        {"Map, outside the range", em::Map(20, 0, 10, 0, 1), 2},
        {"Map01In, two roundings", em::Map01In(0.3f, 0.1f, 1.3f), 0x1.d70a3cp-2f},
        {"Map01In, reversed", em::Map01In(0.25f, 1, 0), 0.75f},
        {"Map01Out, subtract then divide", em::Map01Out(0.1f, 0.3f, 0.7f), -0x1.000002p-1f},
        {"Map01Out, reversed start", em::Map01Out(0, 5, 0), 1},
        {"Map01Out, reversed end is +0", em::Map01Out(5, 5, 0), 0.0f},
        {"Map01Out, beyond the end", em::Map01Out(10, 5, 0), -1},
        {"Map, empty range above", em::Map(1, 2, 2, 0, 1), -kInf},
        {"Map, empty range at", em::Map(2, 2, 2, 0, 1), kNaN},
        {"Map01Out, empty range", em::Map01Out(3, 2, 2), kInf},
    });
}

TEST(ExtensionMethods, MapClampedStaysInsideItsOutputRange) {
    // A step of 0.25 is exact in binary, so x lands exactly on the borders 0 and 10 as well as on
    // values well outside them.
    for (float x = -20; x <= 20; x += 0.25f) {
        const float y = em::MapClamped(x, 0, 10, 0, 1);
        EXPECT_GE(y, 0.0f) << x;
        EXPECT_LE(y, 1.0f) << x;
    }
    // With the output reversed the first test of Clamp wins: anything below out_min (1) gives 1,
    // anything else gives out_max (0).
    CheckAll({
        {"mapped 0.5", em::MapClamped(0.5f, 0, 1, 1, 0), 1},
        {"mapped 1.5", em::MapClamped(-0.5f, 0, 1, 1, 0), 0},
        {"mapped 1, not below out_min", em::MapClamped(0, 0, 1, 1, 0), 0},
    });
}

// Many rows fix what happens when a comparison is false. NaN fails both tests of Clamp and passes
// through, and it fails Sign's test and gives -1, while -0 counts as not negative and gives 1. Min
// and Max return the second argument when the comparison fails, so Min(NaN, 1) is 1 but Min(1,
// NaN) is NaN. With min 5 and max 1, Clamp(3) is below min and gives 5, whereas Clamp(5) is not
// below min but is above max and gives 1.
TEST(ExtensionMethods, Scalars) {
    CheckAll({
        {"Abs(-0)", em::Abs(-0.0f), 0.0f},
        {"Abs(-3.5)", em::Abs(-3.5f), 3.5f},
        {"Clamp below", em::Clamp(-1, 0, 10), 0},
        {"Clamp above", em::Clamp(11, 0, 10), 10},
        {"Clamp inside", em::Clamp(4, 0, 10), 4},
        {"Clamp min>max, below min", em::Clamp(3, 5, 1), 5},
        {"Clamp min>max, below both", em::Clamp(0, 5, 1), 5},
        {"Clamp min>max, at min", em::Clamp(5, 5, 1), 1},
        {"Clamp min>max, above both", em::Clamp(9, 5, 1), 1},
        {"Clamp NaN", em::Clamp(kNaN, 0, 1), kNaN},
        {"Clamp01(-0.1)", em::Clamp01(-0.1f), 0},
        {"Clamp01(1.7)", em::Clamp01(1.7f), 1},
        {"Clamp01(0.3)", em::Clamp01(0.3f), 0.3f},
        {"Sign(0)", em::Sign(0.0f), 1},
        {"Sign(-0)", em::Sign(-0.0f), 1},
        {"Sign(-2)", em::Sign(-2.0f), -1},
        {"Sign(NaN)", em::Sign(kNaN), -1},
        {"Min", em::Min(2.0f, -1.0f), -1},
        {"Max", em::Max(2.0f, -1.0f), 2},
        {"Min(NaN, 1)", em::Min(kNaN, 1.0f), 1},
        {"Min(1, NaN)", em::Min(1.0f, kNaN), kNaN},
        {"Max(NaN, 1)", em::Max(kNaN, 1.0f), 1},
        {"Revert01", em::Revert01(0.25f), 0.75f},
    });
    // Integer arguments are checked apart from the table because FloatCase would turn their
    // results into floats.
    EXPECT_EQ(em::Min(3, -4), -4);
    EXPECT_EQ(em::Max(3, -4), 3);
}

TEST(ExtensionMethods, IntegerRounding) {
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    // RoundToInt sends halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. RountToNum
    // divides, rounds that way and multiplies back, so 12.5 by 5 is 2.5, then 2, then 10, while
    // 17.5 is 3.5, then 4, then 20. Results too large for an int stop at its limits, and this
    // holds after the multiplication too: 3e9 by 2 rounds to 1.5e9, which fits, but the product
    // does not. NaN and a step of 0 give 0.
    const Case cases[] = {
        {"RoundToInt(2.5)", em::RoundToInt(2.5f), 2},
        {"RoundToInt(3.5)", em::RoundToInt(3.5f), 4},
        {"RoundToInt(-2.5)", em::RoundToInt(-2.5f), -2},
        {"RoundToInt(0.5)", em::RoundToInt(0.5f), 0},
        {"RoundToInt(2.51)", em::RoundToInt(2.51f), 3},
        {"RoundToInt(-2.6)", em::RoundToInt(-2.6f), -3},
        {"FloorToInt(-2.1)", em::FloorToInt(-2.1f), -3},
        {"FloorToInt(2.9)", em::FloorToInt(2.9f), 2},
        {"RoundToLargestInt(2.0)", em::RoundToLargestInt(2.0f), 2},
        {"RoundToLargestInt(2.1)", em::RoundToLargestInt(2.1f), 3},
        {"RoundToLargestInt(-2.1)", em::RoundToLargestInt(-2.1f), -2},
        {"RountToNum(7.4, 5)", em::RountToNum(7.4f, 5), 5},
        {"RountToNum(7.6, 5)", em::RountToNum(7.6f, 5), 10},
        {"RountToNum(12.5, 5)", em::RountToNum(12.5f, 5), 10},
        {"RountToNum(17.5, 5)", em::RountToNum(17.5f, 5), 20},
        {"RountToNum(-7.6, 5)", em::RountToNum(-7.6f, 5), -10},
        // Outside every caller's range: defined, never undefined behaviour.
        {"RoundToInt(NaN)", em::RoundToInt(kNaN), 0},
        {"RoundToInt(1e10)", em::RoundToInt(1e10f), INT_MAX},
        {"FloorToInt(-1e10)", em::FloorToInt(-1e10f), INT_MIN},
        {"RoundToLargestInt(3e9)", em::RoundToLargestInt(3e9f), INT_MAX},
        {"RountToNum(7, 0)", em::RountToNum(7.0f, 0), 0},
        {"RountToNum(3e9, 2)", em::RountToNum(3e9f, 2), INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(ExtensionMethods, FloatAverages) {
    // When a first value is given it counts as one more element: 3 with this list is (3 + 1 + 2 +
    // 6) / 4 = 3. A lone -0 keeps its sign, which a sum started from +0 would lose.
    const std::vector<float> list{1, 2, 6};
    const float bigFirst[] = {1e8f, 1, -1e8f};   // 1e8 + 1 rounds back to 1e8 in a float
    // Here the large values cancel before the 1 is added, so the sum is 1 and the mean a third. In
    // the other order the 1 is lost and the mean is 0. A sum kept in double would give a third for
    // both.
    const float bigLast[] = {1e8f, -1e8f, 1};
    CheckAll({
        {"empty array", em::Average(std::span<const float>()), kNaN},
        {"empty list", em::Average(std::vector<float>()), kNaN},
        {"list", em::Average(list), 3},
        {"float sum in index order", em::Average(bigFirst), 0},
        {"float sum in index order, reordered", em::Average(bigLast), 1.0f / 3.0f},
        {"first and an array", em::Average(3.0f, std::span<const float>(list)), 3},
        {"first and values", em::Average(3.0f, 1.0f, 2.0f), 2},
        {"first and nothing", em::Average(3.0f, std::span<const float>()), 3},
        {"first -0 alone stays -0", em::Average(-0.0f), -0.0f},
    });
}

TEST(ExtensionMethods, PointAverages) {
    const Vec3 empty = em::Average(std::vector<Vec3>());
    // The components are tested one by one because NaN is not equal to itself, so comparing whole
    // vectors could not succeed.
    EXPECT_TRUE(std::isnan(empty.x) && std::isnan(empty.y) && std::isnan(empty.z));
    const Vec3 emptyArray = em::Average(std::span<const Vec3>());
    EXPECT_TRUE(std::isnan(emptyArray.x) && std::isnan(emptyArray.y) && std::isnan(emptyArray.z));

    EXPECT_EQ(em::Average(std::vector<Vec3>{{2, -3, 4}}), Vec3(2, -3, 4));
    const std::vector<Vec3> cells = em::ToVector3List(std::vector<engine::Vec2i>{{0, 0}, {2, 1}, {1, 5}});
    // x is (0 + 2 + 1) / 3 = 1 and y is (0 + 1 + 5) / 3 = 2. Sums and means are whole numbers, so
    // exact comparison works.
    EXPECT_EQ(em::Average(cells), Vec3(1, 2, 0));
    EXPECT_EQ(em::Average(Vec3(3, 0, 0), std::span<const Vec3>()), Vec3(3, 0, 0));
    EXPECT_EQ(em::Average(Vec3(3, 0, 0), Vec3(0, 3, 0), Vec3(0, 0, 3)), Vec3(1, 1, 1));
}

TEST(ExtensionMethods, GridPositionsBecomePointsInOrder) {
    const std::vector<engine::Vec2i> grid{{2, 5}, {0, -1}};
    EXPECT_EQ(em::ToVector3List(grid), (std::vector<Vec3>{{2, 5, 0}, {0, -1, 0}}));
    // The conversion must leave its input as it was.
    EXPECT_EQ(grid, (std::vector<engine::Vec2i>{{2, 5}, {0, -1}}));
    EXPECT_TRUE(em::ToVector3List(std::vector<engine::Vec2i>()).empty());
}

TEST(ExtensionMethods, ComponentAccess) {
    const Vec3 v(1, 2, 3);
    EXPECT_EQ(em::XY(v), engine::Vec2(1, 2));
    EXPECT_EQ(em::XZ(v), engine::Vec2(1, 3));
    EXPECT_EQ(em::WithX(v, 9), Vec3(9, 2, 3));
    EXPECT_EQ(em::WithY(v, 9), Vec3(1, 9, 3));
    EXPECT_EQ(em::WithZ(v, 9), Vec3(1, 2, 9));
    // Giving a Vec2 a z widens it to a Vec3, while replacing its x or y below keeps it a Vec2.
    EXPECT_EQ(em::WithZ(engine::Vec2(1, 2), 9), Vec3(1, 2, 9));
    EXPECT_EQ(em::WithX(engine::Vec2(1, 2), 9), engine::Vec2(9, 2));
    EXPECT_EQ(em::WithY(engine::Vec2(1, 2), 9), engine::Vec2(1, 9));
}

TEST(ExtensionMethods, SumEulersIsAPlainMeanOfTheReportedAngles) {
    struct Case {
        const char* what;
        Quat got;
        Vec3 expectedDegrees;
    };
    // The angles are averaged axis by axis in degrees and the rotation is rebuilt from the means.
    // In the last row each axis has 30 once and 0 twice, so each mean is 10.
    const Case cases[] = {
        {"alone", em::SumEulers(em::Euler({10, 20, 30}), std::span<const Quat>()), {10, 20, 30}},
        {"two turns about y", em::SumEulers(em::Euler({0, 10, 0}), em::Euler({0, 30, 0})), {0, 20, 0}},
        // 350 and 10 are 20 degrees apart, yet average to 180: no wrap-around.
        {"across 0", em::SumEulers(em::Euler({0, 350, 0}), em::Euler({0, 10, 0})), {0, 180, 0}},
        {"three", em::SumEulers(em::Euler({30, 0, 0}), em::Euler({0, 30, 0}), em::Euler({0, 0, 30})), {10, 10, 10}},
    };
    for (const Case& c : cases) {
        const Quat expected = engine::Euler(c.expectedDegrees);
        // Rotations are compared by what they do to the three unit axes, because a quaternion and
        // its negation have different components but describe the same turn.
        for (const Vec3& axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)})
            ExpectNear(c.got * axis, expected * axis, c.what);
    }
}

TEST(ExtensionMethods, ToLayerIsTheHighestSetBit) {
    struct Case {
        int mask;
        int layer;
    };
    // Both an empty mask and a negative one give -1. Bit 31 makes the int negative, so -1 has no
    // layer although its lower bits are set, while 0x7fffffff gives 30.
    const Case cases[] = {
        {0, -1}, {1, 0}, {1 << 8, 8}, {(1 << 3) | (1 << 9), 9}, {1 << 30, 30}, {0x7fffffff, 30},
        {INT_MIN, -1}, {-1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(em::ToLayer(c.mask), c.layer) << std::hex << c.mask;
}

TEST(ExtensionMethods, IsInLayerMaskReadsTheLayerBitAsSigned) {
    engine::ResetEngine();
    struct Case {
        int layer;
        int mask;
        bool inside;
    };
    // The bit test needs a positive result. Layer 30 against -1 leaves 1 << 30, which is positive,
    // but layer 31 leaves INT_MIN, which is negative and so counts as outside.
    const Case cases[] = {
        {0, 1, true}, {0, 2, false}, {8, 1 << 8, true}, {8, ~(1 << 8), false}, {30, -1, true},
        {31, -1, false},  // bit 31 is the sign bit: never inside
        {31, INT_MIN, false},
    };
    for (const Case& c : cases) {
        engine::SceneObject* o = engine::CreateObject("probe");
        o->SetLayer(c.layer);
        EXPECT_EQ(em::IsInLayerMask(c.mask, *o), c.inside) << "layer " << c.layer << " mask " << std::hex << c.mask;
    }
    engine::ResetEngine();
}

// Resets the engine on both sides of a test, so objects from an earlier one cannot take part and
// none are left behind.
class ResetTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ResetEngine(); }
    void TearDown() override { engine::ResetEngine(); }

    // An object displaced, turned and scaled under a holder of its own, so that every part of
    // its placement has something to undo.
    engine::SceneObject* MakeDisplaced() {
        // The holder makes local and world values differ: the object's local (5, 6, 7) is doubled
        // and shifted to the world position (6, 13, 14). A reset that wrote world coordinates into
        // the local position would be caught.
        engine::SceneObject* holder = engine::CreateObject("holder");
        holder->GetTransform().SetLocalPosition({-4, 1, 0});
        holder->GetTransform().SetLocalScale({2, 2, 2});
        engine::SceneObject* o = engine::CreateObject("sound", &holder->GetTransform());
        o->GetTransform().SetLocalPosition({5, 6, 7});
        o->GetTransform().SetLocalRotation(engine::Euler(10, 20, 30));
        o->GetTransform().SetLocalScale({3, 3, 3});
        return o;
    }
    // Stands at the root, so its local values are also its world values. The scale of 5 is there
    // to show that it is not copied to the object being reset.
    engine::SceneObject* MakeParent() {
        engine::SceneObject* p = engine::CreateObject("parent");
        p->GetTransform().SetLocalPosition({1, 2, 3});
        p->GetTransform().SetLocalRotation(engine::Euler(0, 90, 0));
        p->GetTransform().SetLocalScale({5, 5, 5});
        return p;
    }
    // Two perpendicular directions, forward and up, settle the whole orientation without comparing
    // quaternion signs. Local scale is checked exactly, and since it is local, a scaled parent
    // still affects the world size.
    static void ExpectPlacedAt(engine::SceneObject* o, const Vec3& position, const Quat& rotation) {
        ExpectNear(o->GetTransform().Position(), position, "position");
        ExpectNear(o->GetTransform().Rotation() * Vec3(0, 0, 1), rotation * Vec3(0, 0, 1), "forward");
        ExpectNear(o->GetTransform().Rotation() * Vec3(0, 1, 0), rotation * Vec3(0, 1, 0), "up");
        EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(1, 1, 1));
    }
};

TEST_F(ResetTest, TakesTheParentsPlacementWithoutReparenting) {
    engine::SceneObject* parent = MakeParent();
    engine::SceneObject* o = MakeDisplaced();
    // The holder is read before the call, so the last check compares against the parent the object
    // had then.
    engine::Transform* holder = o->GetTransform().Parent();
    EXPECT_EQ(em::Reset(o, parent), o);
    ExpectPlacedAt(o, {1, 2, 3}, engine::Euler(0, 90, 0));
    EXPECT_EQ(o->GetTransform().Parent(), holder);
}

TEST_F(ResetTest, AbsentOrDestroyedParentMeansTheOrigin) {
    engine::SceneObject* o = MakeDisplaced();
    em::Reset(o, nullptr);
    ExpectPlacedAt(o, {0, 0, 0}, engine::QuatIdentity());

    // A Ref is used rather than a raw pointer because it tests false once its object is gone, as
    // checked after the frame below.
    engine::Ref<engine::SceneObject> parent = MakeParent();
    engine::World::Get().Destroy(parent.Get());
    engine::FrameLoop::RunFrame(1.0 / 60);
    ASSERT_FALSE(parent);
    // A fresh displaced object is needed, since the first one already stands at the origin and
    // would pass even if Reset did nothing.
    o = MakeDisplaced();
    em::Reset(o, parent);
    ExpectPlacedAt(o, {0, 0, 0}, engine::QuatIdentity());

    // A null object is accepted and handed back, so a call can be made without testing the object
    // first.
    EXPECT_EQ(em::Reset(nullptr, nullptr), nullptr);
}

TEST_F(ResetTest, ResetLocalUsesTheCurrentParent) {
    engine::SceneObject* parent = MakeParent();
    engine::SceneObject* child = engine::CreateObject("obstacle", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({1, 1, 1});
    child->GetTransform().SetLocalRotation(engine::Euler(45, 0, 0));
    child->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    EXPECT_EQ(em::ResetLocal(child), child);
    // With local position and rotation cleared, the child stands exactly where its parent does: at
    // (1, 2, 3), turned 90 degrees about y.
    ExpectPlacedAt(child, {1, 2, 3}, engine::Euler(0, 90, 0));
    ExpectNear(child->GetTransform().LocalPosition(), {0, 0, 0}, "local position");

    // Without a parent the local frame is the world frame, so the same call brings the object to
    // the origin.
    engine::SceneObject* root = engine::CreateObject("root");
    root->GetTransform().SetLocalPosition({7, 7, 7});
    root->GetTransform().SetLocalScale({2, 2, 2});
    em::ResetLocal(root);
    ExpectPlacedAt(root, {0, 0, 0}, engine::QuatIdentity());
}

TEST(ExtensionMethods, SetTargetRotation) {
    engine::ResetEngine();
    engine::SceneObject* o = engine::CreateObject("hinge");
    auto* joint = o->AddComponent<engine::ConfigurableJoint>();

    // Default axes: the joint frame is the body frame. World space applies the inverse target
    // first, then the start; local space the start first, then the inverse target.
    const Quat start = engine::AngleAxis(90, {0, 0, 1});
    // The inverse of this target is a turn of +90 about x, which does not commute with the start's
    // turn about z, so the two orders can be told apart. World space: x stays x under the inverse
    // target, then the start takes it to y. Local space: the start takes x to y, then the inverse
    // target takes y to z.
    const Quat target = engine::AngleAxis(-90, {1, 0, 0});
    em::SetTargetRotation(*joint, target, start, true);
    ExpectNear(joint->TargetRotation * Vec3(1, 0, 0), {0, 1, 0}, "world space");
    em::SetTargetRotation(*joint, target, start, false);
    ExpectNear(joint->TargetRotation * Vec3(1, 0, 0), {0, 0, 1}, "local space");

    // With the primary axis along y, a turn about y shows up as a turn about the joint's x.
    joint->Axis = {0, 1, 0};
    joint->SecondaryAxis = {0, 0, 1};
    em::SetTargetRotation(*joint, engine::AngleAxis(-40, {0, 1, 0}), engine::QuatIdentity(), false);
    // The inverse of -40 about the body's y is +40, and the joint calls that axis x. The checks
    // use y and z because the x axis would not move under this turn, whatever its angle.
    const Quat aboutX = engine::AngleAxis(40, {1, 0, 0});
    ExpectNear(joint->TargetRotation * Vec3(0, 1, 0), aboutX * Vec3(0, 1, 0), "primary y, y image");
    ExpectNear(joint->TargetRotation * Vec3(0, 0, 1), aboutX * Vec3(0, 0, 1), "primary y, z image");

    // Parallel axes give no frame: the drive falls back to the plain rotation, never NaN.
    joint->Axis = {1, 0, 0};
    // The cross product of parallel axes is zero and cannot be normalized into a third axis,
    // whatever their lengths.
    joint->SecondaryAxis = {2, 0, 0};
    em::SetTargetRotation(*joint, target, engine::QuatIdentity(), false);
    // Since the start is the identity, what remains is the inverse target. The y axis is used
    // because the target turns about x and would leave x unchanged.
    ExpectNear(joint->TargetRotation * Vec3(0, 1, 0), glm::inverse(target) * Vec3(0, 1, 0), "degenerate");
    engine::ResetEngine();
}

TEST(ExtensionMethods, CalculatePathWithoutABakedMeshFails) {
    engine::NavMeshPath path;
    // The path starts with old corners and a complete status, so the checks below show that a
    // failed call clears both rather than leaving the earlier answer in place.
    path.corners = {{1, 0, 1}, {2, 0, 2}};
    path.status = engine::NavMeshPathStatus::PathComplete;
    EXPECT_FALSE(em::CalculatePath({0, 0, 0}, {5, 0, 5}, path));
    EXPECT_TRUE(path.corners.empty());
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathInvalid);
}
