// Curves whose length has a closed form answer it without sampling: dashed linetypes ask every
// curve for its length, and the sampled base answer costs up to 2^21 evaluations per call.
#include <cmath>
#include <functional>
#include <numbers>

#include "geometry/curves/OdGeCircArc2dImpl.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeLineSeg2dImpl.h"
#include "geometry/curves/OdGeLineSeg3dImpl.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_exact_length_test {

namespace {
constexpr double kPi = std::numbers::pi;

// Counts the evaluations that reach the curve, and a sampling call as a thousand of them.
template <class Impl, class Point, class Points, class Vectors>
class Counting : public Impl {
 public:
  using Impl::Impl;
  mutable int calls = 0;
  Point evalPoint(double t, int n, Vectors& d) const override {
    ++calls;
    return Impl::evalPoint(t, n, d);
  }
  Point evalPoint(double t) const override {
    ++calls;
    return Impl::evalPoint(t);
  }
  void appendSamplesByDeviation(double a, double b, double dev, Points& pts, OdGeDoubleArray* ts) const override {
    calls += 1000;
    Impl::appendSamplesByDeviation(a, b, dev, pts, ts);
  }
};
template <class Impl>
using Counting3d = Counting<Impl, OdGePoint3d, OdGePoint3dArray, OdGeVector3dArray>;
template <class Impl>
using Counting2d = Counting<Impl, OdGeFlatPoint, OdGeFlatPointArray, OdArray<OdGeFlatVector>>;

TEST(GeExactLengthTest, ArcsAndSegmentsAnswerWithoutSampling) {
  Counting3d<OdGeCircArc3dImpl> arc3d(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 2.5, 0.0,
                                      kPi / 2);
  Counting3d<OdGeLineSeg3dImpl> seg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 12));
  Counting2d<OdGeCircArc2dImpl> circle2d(OdGeFlatPoint(5, 5), 1.0);
  Counting2d<OdGeCircArc2dImpl> arc2d(OdGeFlatPoint(0, 0), 3.0);
  arc2d.set(OdGeFlatPoint(0, 0), 3.0, 0.0, kPi, OdGeFlatVector(1, 0), true);  // clockwise half circle
  Counting2d<OdGeLineSeg2dImpl> seg2d(OdGeFlatPoint(1, 1), OdGeFlatPoint(4, 5));
  struct Case {
    const char* name;
    std::function<double()> length;
    const int* calls;
    double expected;
  } cases[] = {
      {"3d arc, whole", [&] { return arc3d.length(); }, &arc3d.calls, 2.5 * kPi / 2},
      {"3d arc, part", [&] { return arc3d.length(0.25, 1.25); }, &arc3d.calls, 2.5},
      {"3d segment", [&] { return seg3d.length(); }, &seg3d.calls, 13.0},
      {"2d circle", [&] { return circle2d.length(); }, &circle2d.calls, 2 * kPi},
      {"2d clockwise arc, part", [&] { return arc2d.length(0.5, 2.5); }, &arc2d.calls, 6.0},
      {"2d arc, reversed range", [&] { return arc2d.length(2.5, 0.5); }, &arc2d.calls, 6.0},
      {"2d segment", [&] { return seg2d.length(); }, &seg2d.calls, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = *c.calls;
    EXPECT_NEAR(c.length(), c.expected, 1e-12);
    EXPECT_LE(*c.calls - before, 2);  // at most its two end points
  }
}
}  // namespace

}  // namespace geometry_ge_exact_length_test
