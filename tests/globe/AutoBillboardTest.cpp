#include "globe/AutoBillboard.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec3;
using Mode = game::AutoBillboard::BillboardMode;

namespace {

void ExpectNear(Vec3 a, Vec3 b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// A sign on the north pole (r = +y), seen by a camera looking along -z, tilted down, with +y up.
TEST(AutoBillboard, SignsFaceTheCameraByTheirMode)
{
    const Vec3 pole(0, 6, 0);
    const float s = std::sqrt(0.5f);
    const Vec3 view(0, -s, -s);
    const Vec3 up(0, s, -s);
    struct Case {
        Mode mode;
        Vec3 forward, upAxis;
    };
    const Case cases[] = {
        {Mode::STANDING, {0, 0, -1}, {0, 1, 0}},
        {Mode::FLOATING, view, up},
        {Mode::ON_GROUND, {0, -1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const auto facing = game::AutoBillboard::FacingFor(c.mode, pole, view, up);
        ASSERT_TRUE(facing) << int(c.mode);
        ExpectNear(facing->forward, c.forward, "forward");
        ExpectNear(facing->up, c.upAxis, "up");
    }
    EXPECT_FALSE(game::AutoBillboard::FacingFor(Mode::NONE, pole, view, up));
}

TEST(AutoBillboard, ASignSeenStraightAlongTheVerticalKeepsItsFacing)
{
    for (const Mode mode : {Mode::STANDING, Mode::ON_GROUND})
        EXPECT_FALSE(game::AutoBillboard::FacingFor(mode, {0, 6, 0}, {0, -1, 0}, {0, 0, -1})) << int(mode);
}

} // namespace
