// The angle a chord subtends on the dimension arc: the cosine is held inside (-1, 1) by 1e-10, so
// a chord of the whole diameter stays short of a half turn and one of no length keeps a sliver;
// without a radius the angle is a half turn.
#include <gtest/gtest.h>

#include <cmath>

#include "dimrecompute/OdRecomputorEngine.h"

namespace dimrecompute_chord_angle_test {

TEST(ChordAngle, TheCosineStaysInsideItsRange) {
  const double pi = std::acos(-1.0);
  struct Case {
    double chord, radius, angle;
  };
  const Case cases[] = {
      {1.0, 1.0, pi / 3.0},
      {2.0, 1.0, std::acos(-0.9999999999)},
      {5.0, 1.0, std::acos(-0.9999999999)},
      {0.0, 1.0, std::acos(0.9999999999)},
      {1.0, 0.0, pi},
      {1.0, 1e-11, pi},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(chordAngle(c.chord, c.radius), c.angle) << c.chord << " " << c.radius;
  EXPECT_LT(chordAngle(2.0, 1.0), pi);
  EXPECT_GT(chordAngle(0.0, 1.0), 0.0);
}

}  // namespace dimrecompute_chord_angle_test
