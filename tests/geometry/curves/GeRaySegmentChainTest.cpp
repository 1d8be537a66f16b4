/*
 * Checks 2D rays and segment chains, and the error texts that line-like classes, polylines and
 * arcs give for operations their bases do not implement. A ray is a base point and a direction
 * kept at its given length, bounded only at parameter 0, which decides what it meets. A chain
 * holds vertices, bulges and a closed flag that callers change directly, and its equality looks at
 * the flag and the bulges.
 */
#include <functional>

#include "geometry/bounds/OdGeBoundBlock2d.h"
#include "geometry/curves/OdGeCircArc2dImpl.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/curves/OdGeLineSeg2dImpl.h"
#include "geometry/curves/OdGePointOnCurve2d.h"
#include "geometry/curves/OdGePolyline2dImpl.h"
#include "geometry/curves/OdGeRay2d.h"
#include "geometry/curves/OdGeRay2dImpl.h"
#include "geometry/curves/OdGeSegmentChain2d.h"
#include "geometry/curves/OdGeSegmentChain2dImpl.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_ray_segment_chain_test {

namespace {
TEST(GeRay2dTest, IntersectionsAndInterval) {
  const OdGeRay2d ray(OdGeFlatPoint(0, 0), OdGeFlatVector(2, 0));
  EXPECT_EQ(ray.entityKind(), static_cast<OdUInt32>(OdGe::kRay2d));
  EXPECT_TRUE(ray.matchesKind(OdGe::kLinearEnt2d));
  OdGeParamInterval iv;
  ray.getInterval(iv);
  EXPECT_TRUE(iv.isBoundedBelow());
  EXPECT_FALSE(iv.isBoundedAbove());
  EXPECT_EQ(iv.lowerLimit(), 0.0);
  OdGeFlatPoint p;
  EXPECT_TRUE(ray.hasStartPoint(p));
  EXPECT_FALSE(ray.hasEndPoint(p));
  EXPECT_FALSE(ray.isClosed());
  EXPECT_EQ(ray.rayImpl()->storedDirection().x, 2.0);  // kept with its length

  // other points to the locals declared below and owns nothing. at is read only when meets is
  // true.
  struct Case {
    const char* name;
    const OdGeLinearEnt2d* other;
    bool meets;
    OdGeFlatPoint at;
  };
  const OdGeLine2d ahead(OdGeFlatPoint(3, -1), OdGeFlatVector(0, 1));
  const OdGeLine2d behind(OdGeFlatPoint(-3, -1), OdGeFlatVector(0, 1));
  // This ray lies 1e-12 from the first one and runs the same way, so they nearly coincide. It
  // still counts as no meeting, because proportional directions give no single point.
  const OdGeRay2d parallel(OdGeFlatPoint(0, 1e-12), OdGeFlatVector(4, 0));
  const OdGeRay2d crossing(OdGeFlatPoint(1, 3), OdGeFlatVector(0, -1));
  const OdGeRay2d away(OdGeFlatPoint(1, 3), OdGeFlatVector(0, 1));
  const OdGeLineSeg2d shortSeg(OdGeFlatPoint(5, 1), OdGeFlatPoint(5, 2));
  const Case cases[] = {
      {"line ahead", &ahead, true, {3, 0}},
      {"line behind the base point", &behind, false, {}},
      {"proportional directions", &parallel, false, {}},
      {"ray crossing", &crossing, true, {1, 0}},
      {"ray pointing away", &away, false, {}},
      {"segment missed", &shortSeg, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeFlatPoint x;
    // Both sides limit the result. The line at x = -3 would need parameter -1.5 on the ray, and
    // the segment at x = 5 covers only y from 1 to 2, so it never reaches y = 0.
    EXPECT_EQ(ray.rayImpl()->intersectWith(c.other->linearImpl(), x), c.meets);
    if (c.meets) expectNear(OdGePoint3d(x.x, x.y, 0), OdGePoint3d(c.at.x, c.at.y, 0));
  }
  // A segment made from the ray keeps its base point and direction.
  const OdGeLineSeg2d fromRay(ray);
  // The end is the base point plus the stored direction, (0, 0) + (2, 0), so normalizing the ray's
  // direction would shorten the segment to 1.
  EXPECT_EQ(fromRay.endPoint().x, 2.0);
  // Equality is the linear one: same kind, base point and direction.
  EXPECT_TRUE(ray.isEqualTo(OdGeRay2d(OdGeFlatPoint(0, 0), OdGeFlatVector(2, 0))));
  // Both rays cover the same points, but the direction's length sets the parameter scale, so 1 and
  // 2 are not equal.
  EXPECT_FALSE(ray.isEqualTo(OdGeRay2d(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0))));
  EXPECT_FALSE(ray.isEqualTo(OdGeLine2d(OdGeFlatPoint(0, 0), OdGeFlatVector(2, 0))));
}

TEST(GeSegmentChain2dTest, FlagEqualityAndBulges) {
  OdGeSegmentChain2d chain;
  EXPECT_EQ(chain.entityKind(), static_cast<OdUInt32>(OdGe::kSegmentChain2d));
  EXPECT_TRUE(chain.matchesKind(OdGe::kPolyline2d));
  for (const OdGeFlatPoint& p : {OdGeFlatPoint(0, 0), OdGeFlatPoint(2, 0), OdGeFlatPoint(0, 0)})
    chain.vertices().append(p);
  chain.bulges().append(0.0);
  // 5e-11 is small enough to count as straight, so hasBulges answers false even though the array
  // is not empty.
  chain.bulges().append(5e-11);
  EXPECT_FALSE(chain.hasBulges());
  // The flag alone decides, even when the first and last vertices coincide.
  EXPECT_FALSE(chain.isClosed());
  chain.setClosed(true);
  EXPECT_TRUE(chain.isClosed());

  OdGeSegmentChain2d copy(chain);
  EXPECT_TRUE(copy.isEqualTo(chain));
  // Only the flag differs at this point. It is set back afterwards, so that the next inequality
  // can come from the bulge alone.
  copy.setClosed(false);
  EXPECT_FALSE(copy.isEqualTo(chain));
  copy.setClosed(true);
  copy.bulges()[1] = 0.5;
  EXPECT_TRUE(copy.hasBulges());
  EXPECT_FALSE(copy.isEqualTo(chain));
  EXPECT_FALSE(chain.hasBulges());  // the copy has arrays of its own
}

// Operations the line-like classes send straight to the not-implemented bodies of their bases.
TEST(GeSegmentChain2dTest, RoutedOperationsReportNotImplemented) {
  const OdGeRay2dImpl ray(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0));
  const OdGeLineSeg2dImpl seg(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  // The default polyline, chain and arc are enough, since the expected result is the error and not
  // any geometry.
  const OdGePolyline2dImpl polyline;
  OdGeSegmentChain2dImpl chain;
  const OdGeCircArc2dImpl arc;
  const OdGeFlatPoint p(1, 1);
  OdGePointOnCurve2d onCurve;
  OdGeParamInterval range;
  OdGeFlatPoint s, e;
  // method is the base class whose body answers, while kind belongs to the object the call was
  // made on. The lambdas hold references to the locals above, so the table must not outlive them.
  struct Case {
    const char16_t* method;
    const char16_t* kind;
    std::function<void()> call;
  } cases[] = {
      {u"OdGeCurve2dImpl::getClosestPointTo", u"kRay2d", [&] { ray.getClosestPointTo(p, onCurve); }},
      {u"OdGeCurve2dImpl::isOn", u"kRay2d", [&] { ray.isOn(0.5); }},
      {u"OdGeCurve2dImpl::getSplitCurves", u"kRay2d",
       [&] {
         // The out pointers only complete the call, and nothing is expected in them.
         OdGeCurve2dImpl *a = nullptr, *b = nullptr;
         ray.getSplitCurves(0.5, a, b);
       }},
      {u"OdGeCurve2dImpl::boundBlock", u"kRay2d", [&] { ray.boundBlock(); }},
      {u"OdGeCurve2dImpl::orthoBoundBlock", u"kRay2d", [&] { ray.orthoBoundBlock(range); }},
      {u"OdGeLinearEnt2dImpl::overlap", u"kRay2d",
       [&] {
         OdGeLinearEnt2dImpl* out = nullptr;
         ray.overlap(&seg, out);
       }},
      {u"OdGeCurve2dImpl::getLocalClosestPoints", u"kLineSeg2d", [&] { seg.getLocalClosestPoints(p, onCurve); }},
      {u"OdGeCurve2dImpl::isOn", u"kLineSeg2d", [&] { seg.isOn(0.5); }},
      {u"OdGeCurve2dImpl::getInterval", u"kPolyline2d", [&] { polyline.getInterval(range, s, e); }},
      {u"OdGeCurve2dImpl::getInterval", u"kSegmentChain2d", [&] { chain.getInterval(range, s, e); }},
      {u"OdGeCurve2dImpl::getClosestPointTo", u"kSegmentChain2d", [&] { chain.getClosestPointTo(p, onCurve); }},
      {u"OdGeCurve2dImpl::getInterval", u"kCircArc2d", [&] { arc.getInterval(range, s, e); }},
  };
  for (const Case& c : cases) {
    // The segment chain's kind has no name of its own.
    const std::u16string kind = std::u16string(c.kind) == u"kSegmentChain2d" ? u"???" : c.kind;
    // The call runs here and not while the table is built, so a failure falls inside this loop.
    EXPECT_EQ(geNotImplementedTextOf(c.call), geNotImplementedText(c.method, kind.c_str()));
  }
}
TEST(GeRay2dTest, DefaultAndCopiedRays) {
  // A default ray has a zero direction, and reading it back raises no error.
  const OdGeRay2d empty;
  EXPECT_EQ(empty.entityKind(), static_cast<OdUInt32>(OdGe::kRay2d));
  EXPECT_EQ(empty.rayImpl()->basePoint().x, 0.0);
  EXPECT_EQ(empty.rayImpl()->basePoint().y, 0.0);
  EXPECT_EQ(empty.rayImpl()->direction().lengthSquared(), 0.0);

  const OdGeRay2d ray(OdGeFlatPoint(1, 1), OdGeFlatVector(0, 2));
  const OdGeRay2d copy(ray);
  // The copy has its own implementation object, so equality has to come from the values and not
  // from a shared address.
  EXPECT_NE(copy.impl(), ray.impl());
  EXPECT_TRUE(copy.isEqualTo(ray));
  // (1, 9) is (1, 1) + 4 * (0, 2), well beyond parameter 1, where a segment would have ended. The
  // next point is one unit to the side.
  EXPECT_TRUE(copy.isOn(OdGeFlatPoint(1, 9)));
  EXPECT_FALSE(copy.isOn(OdGeFlatPoint(2, 9)));
}

}  // namespace

}  // namespace geometry_ge_ray_segment_chain_test
