// The miter of a multiline vertex: the unit bisector of the corner, on the left of the outgoing
// segment about the normal, with the straight run, the full reversal and directions out of the
// plane.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/mline/OdDbMlineImpl.h"

namespace entities_mline_miter_test {

TEST(MlineMiter, BisectorOnTheLeftOfTheOutgoingSegment) {
  const double h = std::sqrt(0.5);
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  const OdGeVector3d up(0, 0, 1);
  struct Case {
    const char* what;
    OdGeVector3d incoming, normal, outgoing, miter;
  } cases[] = {
      {"straight run", {1, 0, 0}, up, {1, 0, 0}, {0, 1, 0}},
      {"quarter turn to the left", {1, 0, 0}, up, {0, 1, 0}, {-h, h, 0}},
      {"quarter turn to the right", {1, 0, 0}, up, {0, -1, 0}, {h, h, 0}},
      {"30 degrees to the left",
       {1, 0, 0},
       up,
       {c30, s30, 0},
       {std::cos(M_PI * 105 / 180), std::sin(M_PI * 105 / 180), 0}},
      {"full reversal keeps the incoming direction", {1, 0, 0}, up, {-1, 0, 0}, {1, 0, 0}},
      {"a difference of 1e-11 is a straight run", {1, 0, 0}, up, {1, 1e-11, 0}, {-1e-11, 1, 0}},
      {"a turn out of the plane takes the negated difference", {1, 0, 0}, up, {0, 0, 1}, {-h, 0, h}},
      {"the normal seen from below mirrors the side", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {h, -h, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdGeVector3d m = computeMiterDirection(c.incoming, c.normal, c.outgoing);
    EXPECT_NEAR(m.x, c.miter.x, 1e-9);
    EXPECT_NEAR(m.y, c.miter.y, 1e-9);
    EXPECT_NEAR(m.z, c.miter.z, 1e-9);
  }
}

TEST(MlineMiter, LeftOfADirection) {
  const OdGeVector3d up(0, 0, 1), v(1, 0, 0);
  EXPECT_FALSE(isLeftOfDirection(up, v, v));
  EXPECT_TRUE(isLeftOfDirection(up, -v, v));
  EXPECT_FALSE(isLeftOfDirection(up, OdGeVector3d(), v));
  EXPECT_TRUE(isLeftOfDirection(up, OdGeVector3d(1, 1, 0), v));
  EXPECT_FALSE(isLeftOfDirection(up, OdGeVector3d(1, -1, 0), v));
}

// A straight run along the normal has no side to miter to: the vertex gets no direction rather
// than an error that would stop the multiline's recompute.
TEST(MlineMiter, StraightRunAlongTheNormalGivesNoDirection) {
  const OdGeVector3d m = computeMiterDirection(OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1));
  EXPECT_TRUE(std::isfinite(m.x) && std::isfinite(m.y) && std::isfinite(m.z));
  EXPECT_LE(m.length(), 1e-10);
}

}  // namespace entities_mline_miter_test
