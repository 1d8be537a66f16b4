// The primitive solids and the planar region: what each builder makes, checked through the model's
// own records (record counts, positions, surfaces) and the consistency of its topology.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AcisTestSupport.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/geometry/Curve.h"
#include "acis/topology/Topology.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGeSurface.h"

namespace {

using acistest::countRecords;

// The cast also finds records of classes derived from the one asked for. The order of the model is
// kept, which the tests rely on when they take the first face. The pointers refer to the model's
// records and are not to be deleted.
template <class Record>
std::vector<Record*> recordsOf(ACIS::File& model) {
  std::vector<Record*> found;
  for (ACIS::ENTITY* e : model.records())
    if (Record* r = dynamic_cast<Record*>(e)) found.push_back(r);
  return found;
}

bool near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) { return a.distanceTo(b) <= tol; }

// A coedge may run against its edge. For an edge from A to B, a forward coedge ends at B and a
// reversed one at A.
OdGePoint3d endOf(ACIS::Coedge* c) {
  ACIS::Edge* e = c->edgeRecord();
  ACIS::Vertex* v = c->isForward() ? e->endVertexRecord() : e->startVertexRecord();
  return v->position();
}

// Every coedge ring closes, partners pair up, each coedge ends where the next starts, each edge's
// curve passes through its vertices at its end parameters, and each vertex lies on the surfaces of
// the faces around it.
void expectConsistent(ACIS::File& model) {
  for (ACIS::Coedge* c : recordsOf<ACIS::Coedge>(model)) {
    // A failed ASSERT leaves only this helper, not the calling test. It guards the pointers that
    // the lines below follow.
    ASSERT_NE(c->next(), nullptr);
    ASSERT_NE(c->edgeRecord(), nullptr);
    EXPECT_EQ(c->next()->previous(), c);
    EXPECT_EQ(c->previous()->next(), c);
    // A coedge has no partner where a single face borders the edge, as along the outline of a
    // planar region.
    if (c->partner()) {
      EXPECT_EQ(c->partner()->edgeRecord(), c->edgeRecord());
    }
    EXPECT_TRUE(near(endOf(c), c->next()->startVertex()->position()));
    ACIS::Loop* loop = c->loopRecord();
    ASSERT_NE(loop, nullptr);
    ACIS::Face* face = loop->faceRecord();
    ASSERT_NE(face, nullptr);
    ACIS::Surface* surface = face->surface();
    ASSERT_NE(surface, nullptr);
    // Checking the start vertex is enough: each coedge ends where the next one starts, so a walk
    // round the ring meets every vertex of it.
    const OdGePoint3d p = c->startVertex()->position();
    OdGePoint3d foot;
    if (ACIS::Cone* cone = dynamic_cast<ACIS::Cone*>(surface)) {
      // The elliptic cone's own foot point is only a guess away from its apex side; its parameters
      // are exact.
      const OdGeSurface* ge = cone->def().geSurface();
      foot = ge->evalPoint(ge->paramOf(p));
    } else {
      ASSERT_TRUE(surface->definition()->projectPoint(p, foot)) << surface->recordTypeName(700);
    }
    // The limit of 1e-5 is looser than the 1e-9 used for matching vertices with each other and
    // with curve ends.
    EXPECT_TRUE(near(p, foot, 1e-5)) << surface->recordTypeName(700) << " misses (" << p.x << ", " << p.y << ", " << p.z
                                     << ")";
  }
  for (ACIS::Edge* e : recordsOf<ACIS::Edge>(model)) {
    ACIS::Curve* curve = e->curve();
    // An edge may have no curve, and then there are no parameters to evaluate.
    if (!curve) continue;
    const ACIS::CurveDef* def = curve->definition();
    EXPECT_TRUE(near(def->evalPoint(e->startParam()), e->startVertexRecord()->position()));
    EXPECT_TRUE(near(def->evalPoint(e->endParam()), e->endVertexRecord()->position()));
  }
}

// Gives one entry per vertex record without merging equal positions, so the size also counts the
// vertices.
std::vector<OdGePoint3d> vertexPositions(ACIS::File& model) {
  std::vector<OdGePoint3d> positions;
  for (ACIS::Vertex* v : recordsOf<ACIS::Vertex>(model)) positions.push_back(v->position());
  return positions;
}

bool hasPosition(const std::vector<OdGePoint3d>& positions, const OdGePoint3d& p, double tol = 1e-9) {
  for (const OdGePoint3d& q : positions)
    if (near(p, q, tol)) return true;
  return false;
}

// The records read from the template; the reader puts an assembly header record first.
int templateRecords(ACIS::File& model) {
  // An empty model gives 0 at once. One is taken off only when exactly one header is present, so
  // the expected counts hold with or without it.
  const int all = model.recordCount();
  return all && countRecords(model, "asmheader") == 1 ? all - 1 : all;
}

// The built model written and read again gives the same bytes: the template text reads whole.
void expectStableText(ACIS::File& model) {
  // The reread model must write the same text as the built one. An empty difference means
  // equality, and both texts pass through withoutDates first so that dates play no part in the
  // comparison.
  const std::string first = acistest::writeModel(model, acistest::textVersion(700));
  ASSERT_FALSE(first.empty());
  ACIS::File again;
  ASSERT_TRUE(acistest::readModel(again, first));
  EXPECT_EQ(acistest::firstDifference(acistest::withoutDates(first),
                                      acistest::withoutDates(acistest::writeModel(again, acistest::textVersion(700)))),
            "");
}

// Seventeen significant digits are enough to get the same double back. The exponent has three
// digits here, so 1e-6 ends in e-007, while the text stream writes the same value with e-07.
TEST(PrimitiveBuilder, FormatsNumbersWithSeventeenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{1.0, "1"},
               {-2.5, "-2.5"},
               {0.1, "0.10000000000000001"},
               {1e-6, "9.9999999999999995e-007"},
               {-3e20, "-3e+020"},
               {std::sqrt(8.0), "2.8284271247461903"}};
  for (const Case& c : cases) EXPECT_STREQ(ACIS::formatTemplateReal(c.value).c_str(), c.text) << c.value;
}

TEST(PrimitiveBuilder, SphereIsOneFaceOnItsSurface) {
  ACIS::File model;
  model.buildSphere(2.5);
  // The count leaves out the assembly header, as do the other expected record totals checked
  // through templateRecords.
  EXPECT_EQ(templateRecords(model), 6);
  EXPECT_EQ(model.version(), 700);
  const std::vector<ACIS::Sphere*> spheres = recordsOf<ACIS::Sphere>(model);
  ASSERT_EQ(spheres.size(), 1u);
  EXPECT_DOUBLE_EQ(spheres[0]->def().radius(), 2.5);
  EXPECT_EQ(countRecords(model, "color-adesk-attrib"), 1);
  expectStableText(model);
}

TEST(PrimitiveBuilder, BoxSpansHalfLengthsAboutTheOrigin) {
  ACIS::File model;
  // The arguments are full lengths, so the corners lie at 1, 2 and 3 on either side of the origin.
  model.buildBox(2, 4, 6);
  EXPECT_EQ(templateRecords(model), 103);
  EXPECT_EQ(countRecords(model, "face"), 6);
  EXPECT_EQ(countRecords(model, "edge"), 12);
  // Each of the twelve edges is used by two faces, once from each side, which gives 24 coedges.
  EXPECT_EQ(countRecords(model, "coedge"), 24);
  EXPECT_EQ(countRecords(model, "color-adesk-attrib"), 18);
  const std::vector<OdGePoint3d> positions = vertexPositions(model);
  ASSERT_EQ(positions.size(), 8u);
  // Steps of two visit only -1 and 1, eight corners in all. With exactly eight vertices, each
  // corner is therefore present once.
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sy = -1; sy <= 1; sy += 2)
      for (int sz = -1; sz <= 1; sz += 2)
        EXPECT_TRUE(hasPosition(positions, OdGePoint3d(sx * 1.0, sy * 2.0, sz * 3.0))) << sx << sy << sz;
  // The first face is the top, forward, on z = 3.
  const std::vector<ACIS::Face*> faces = recordsOf<ACIS::Face>(model);
  ACIS::Plane* top = dynamic_cast<ACIS::Plane*>(faces[0]->surface());
  ASSERT_NE(top, nullptr);
  EXPECT_DOUBLE_EQ(top->def().rootPoint.z, 3.0);
  EXPECT_FALSE(faces[0]->isReversed());
  // The template fixes the order of the faces and their senses: only the first one agrees with its
  // surface.
  for (size_t i = 1; i < faces.size(); ++i) EXPECT_TRUE(faces[i]->isReversed()) << i;
  for (ACIS::Edge* e : recordsOf<ACIS::Edge>(model)) EXPECT_EQ(e->convexity(), "unknown");
  expectConsistent(model);
  expectStableText(model);
}

TEST(PrimitiveBuilder, WedgeSlopesDownToThePositiveX) {
  ACIS::File model;
  model.buildWedge(2, 2, 2);
  EXPECT_EQ(templateRecords(model), 80);
  EXPECT_EQ(countRecords(model, "face"), 5);
  EXPECT_EQ(countRecords(model, "edge"), 9);
  const std::vector<OdGePoint3d> positions = vertexPositions(model);
  EXPECT_EQ(positions.size(), 6u);
  // These are the corners of a box of side 2 without the two at x = 1, z = 1.
  for (const OdGePoint3d& p : {OdGePoint3d(-1, -1, 1), OdGePoint3d(-1, 1, 1), OdGePoint3d(1, 1, -1),
                               OdGePoint3d(1, -1, -1), OdGePoint3d(-1, -1, -1), OdGePoint3d(-1, 1, -1)})
    EXPECT_TRUE(hasPosition(positions, p)) << p.x << " " << p.y << " " << p.z;
  const std::vector<ACIS::Face*> faces = recordsOf<ACIS::Face>(model);
  ACIS::Plane* slope = dynamic_cast<ACIS::Plane*>(faces[0]->surface());
  ASSERT_NE(slope, nullptr);
  // The slope falls from z = 1 at x = -1 to z = -1 at x = 1, so its normal leans equally towards x
  // and z.
  EXPECT_TRUE(slope->def().normal.isEqualTo(OdGeVector3d(1, 0, 1) / std::sqrt(2.0)));
  int sloped = 0;
  for (ACIS::Edge* e : recordsOf<ACIS::Edge>(model)) {
    EXPECT_DOUBLE_EQ(e->startParam(), 0.0);
    // Parameters start at 0 and run along the length, so the end parameter is the edge length. The
    // two slanted edges measure sqrt(4 + 4) = sqrt(8); the other seven measure 2.
    if (std::fabs(e->endParam() - std::sqrt(8.0)) < 1e-12) ++sloped;
  }
  EXPECT_EQ(sloped, 2);
  expectConsistent(model);
  expectStableText(model);
}

// The limit itself belongs to the cone: a top radius of 1e-6 gives two faces, 2e-6 still gives
// three. Zero and negative radii also end in an apex.
TEST(PrimitiveBuilder, FrustumBecomesConeForTinyTopRadius) {
  struct Case {
    double top;
    int records;
    int faces;
  } cases[] = {{1.0, 30, 3}, {2e-6, 30, 3}, {1e-6, 24, 2}, {-1e-6, 24, 2}, {0.0, 24, 2}};
  for (const Case& c : cases) {
    // The trace adds the top radius to failures reported from inside the shared helpers, which
    // otherwise could not be told apart by case.
    SCOPED_TRACE(c.top);
    ACIS::File model;
    model.buildFrustum(4.0, 2.0, 1.0, c.top);
    EXPECT_EQ(templateRecords(model), c.records);
    EXPECT_EQ(countRecords(model, "face"), c.faces);
    const std::vector<ACIS::Cone*> cones = recordsOf<ACIS::Cone>(model);
    ASSERT_EQ(cones.size(), 1u);
    const ACIS::EllipseDef& base = cones[0]->def().baseEllipse;
    // The base radii are 2 and 1, so the ratio is 0.5 whatever the top radius.
    EXPECT_DOUBLE_EQ(base.minorRadius() / base.majorRadius(), 0.5);
    if (c.records == 24) {
      // The height of 4 is centred on the origin, which puts the apex at z = 2.
      EXPECT_TRUE(hasPosition(vertexPositions(model), OdGePoint3d(0, 0, 2)));
    }
    expectConsistent(model);
    expectStableText(model);
  }
}

TEST(PrimitiveBuilder, FrustumEllipsesKeepTheRatioAtBothEnds) {
  ACIS::File model;
  model.buildFrustum(2.0, 2.0, 1.0, 1.0);
  const std::vector<ACIS::Edge*> edges = recordsOf<ACIS::Edge>(model);
  ASSERT_EQ(edges.size(), 2u);
  for (ACIS::Edge* e : edges) {
    const ACIS::CurveDef* def = e->curve()->definition();
    const double z = def->evalPoint(0.0).z;
    // The base lies below the origin with major radius 2, the top above it with 1. The minor radii
    // follow from the same ratio: 1 and 0.5.
    const double major = z < 0 ? 2.0 : 1.0;
    EXPECT_TRUE(near(def->evalPoint(0.0), OdGePoint3d(major, 0, z)));
    // A quarter turn reaches the end of the minor axis. The absolute value accepts either
    // direction of travel, since the two ellipses may run opposite ways.
    EXPECT_NEAR(std::fabs(def->evalPoint(M_PI / 2).y), major * 0.5, 1e-12);
    // The edge is a closed ellipse, so its parameter runs through the full turn of 2 pi.
    EXPECT_DOUBLE_EQ(e->endParam(), 6.2831853071795862);
  }
  expectConsistent(model);
}

// The poles are where the tube meets the axis, at z = sqrt(r * r - R * R): for radii 1 and 2 that
// is sqrt(3). A horn would have both at 0, yet the model keeps two vertices, at 0.000001 above and
// below. A ring has none.
TEST(PrimitiveBuilder, TorusTakesTheTemplateOfItsClass) {
  struct Case {
    double major, minor;
    int records;  // 0: nothing built
    double pole;  // z of the upper pole, 0 when there are none
  } cases[] = {
      {2, 1, 5, 0},  // ring
      {1, 2, 15, std::sqrt(3.0)},  // outer spindle
      {-1, 2, 15, std::sqrt(3.0)},  // inner spindle
      {1, 1, 15, 0.000001},  // horn
      {-2, 1, 0, 0},  // apple-less: nothing
      {0, 1, 0, 0},  // no class
      {2, -1, 0, 0},  // negative tube
      {-1, 1, 0, 0},  // r = |R| with R < 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << " " << c.minor);
    ACIS::File model;
    model.buildTorus(c.major, c.minor);
    EXPECT_EQ(templateRecords(model), c.records);
    // A refused torus leaves no records, so there is nothing to look at and no text to compare.
    if (!c.records) continue;
    EXPECT_EQ(countRecords(model, "face"), 1);
    const std::vector<ACIS::Torus*> tori = recordsOf<ACIS::Torus>(model);
    ASSERT_EQ(tori.size(), 1u);
    // The sign of the major radius is kept, so an inner spindle still reports -1.
    EXPECT_DOUBLE_EQ(tori[0]->def().majorRadiusValue(), c.major);
    const std::vector<OdGePoint3d> positions = vertexPositions(model);
    if (c.pole == 0) {
      EXPECT_TRUE(positions.empty());
    } else {
      ASSERT_EQ(positions.size(), 2u);
      EXPECT_TRUE(hasPosition(positions, OdGePoint3d(0, 0, c.pole), 1e-12));
      EXPECT_TRUE(hasPosition(positions, OdGePoint3d(0, 0, -c.pole), 1e-12));
    }
    expectStableText(model);
  }
}

TEST(PrimitiveBuilder, HornTorusWritesTheMajorRadiusTwice) {
  ACIS::File model;
  // Just inside the horn band on the ring side: a tube radius above the major radius would be an
  // outer spindle.
  model.buildTorus(1.0, 1.0 - 5e-11);
  const std::vector<ACIS::Torus*> tori = recordsOf<ACIS::Torus>(model);
  ASSERT_EQ(tori.size(), 1u);
  // The tube radius passed in is 5e-11 short of 1. This comparison allows only a few units in the
  // last place, so it passes only if the major radius was stored in its place.
  EXPECT_DOUBLE_EQ(tori[0]->def().minorRadiusValue(), 1.0);
}

TEST(PrimitiveBuilder, TriangleInPlaneGivesOneFaceRegion) {
  ACIS::File model;
  ASSERT_TRUE(acistest::buildTriangleRegion(model, 5.0));
  EXPECT_EQ(countRecords(model, "face"), 1);
  EXPECT_EQ(countRecords(model, "loop"), 1);
  // Three coedges for three edges: no edge is shared between faces, unlike the box with two
  // coedges for each.
  EXPECT_EQ(countRecords(model, "coedge"), 3);
  EXPECT_EQ(countRecords(model, "edge"), 3);
  EXPECT_EQ(countRecords(model, "vertex"), 3);
  EXPECT_EQ(countRecords(model, "straight-curve"), 3);
  EXPECT_EQ(model.faceList().size(), 1u);
  EXPECT_EQ(model.edgeList().size(), 3u);
  EXPECT_EQ(model.vertexList().size(), 3u);
  const std::vector<ACIS::Plane*> planes = recordsOf<ACIS::Plane>(model);
  ASSERT_EQ(planes.size(), 1u);
  // Parallel accepts both directions, so the test does not depend on which way the plane's normal
  // points.
  EXPECT_TRUE(planes[0]->def().normal.isParallelTo(OdGeVector3d(0, 0, 1)));
  EXPECT_DOUBLE_EQ(planes[0]->def().rootPoint.z, 5.0);
  expectConsistent(model);
  const std::vector<OdGePoint3d> positions = vertexPositions(model);
  EXPECT_TRUE(hasPosition(positions, OdGePoint3d(4, 0, 5)));
  EXPECT_EQ(model.modelKind(), 3);
}

TEST(PrimitiveBuilder, RegionFromArcAndChord) {
  // The half circle runs from (2, 0, 0) over (0, 2, 0) to (-2, 0, 0), and the chord leads back
  // from there, so the two curves close a ring.
  OdGeCircArc3d arc(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 2.0, 0.0, M_PI);
  OdGeLineSeg3d chord(OdGePoint3d(-2, 0, 0), OdGePoint3d(2, 0, 0));
  OdArray<OdGeCurve3d*> curves;
  // The array holds addresses of local curves, which must live until the region has been built.
  curves.append(&arc);
  curves.append(&chord);
  ACIS::File model;
  ASSERT_TRUE(model.buildPlanarRegion(curves));
  // A circular arc is stored as an ellipse curve, the same record kind that serves for ellipses.
  EXPECT_EQ(countRecords(model, "ellipse-curve"), 1);
  EXPECT_EQ(countRecords(model, "straight-curve"), 1);
  expectConsistent(model);
}

TEST(PrimitiveBuilder, RegionRefusesCurvesOffOnePlane) {
  // The four segments form a closed chain in order, so what rules them out is the point (0, 0, 7),
  // which lies off the plane of the other three.
  OdGeLineSeg3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  OdGeLineSeg3d b(OdGePoint3d(4, 0, 0), OdGePoint3d(0, 3, 0));
  OdGeLineSeg3d c(OdGePoint3d(0, 3, 0), OdGePoint3d(0, 0, 7));
  OdGeLineSeg3d d(OdGePoint3d(0, 0, 7), OdGePoint3d(0, 0, 0));
  OdArray<OdGeCurve3d*> curves;
  for (OdGeCurve3d* curve : {static_cast<OdGeCurve3d*>(&a), static_cast<OdGeCurve3d*>(&b),
                             static_cast<OdGeCurve3d*>(&c), static_cast<OdGeCurve3d*>(&d)})
    curves.append(curve);
  ACIS::File model;
  // The box is there so that the zero count below means something: a refused region empties the
  // model instead of leaving the earlier solid in it.
  model.buildBox(1, 1, 1);
  EXPECT_FALSE(model.buildPlanarRegion(curves));
  EXPECT_EQ(model.recordCount(), 0);
  // An empty list of curves is refused as well, and the model stays empty.
  EXPECT_FALSE(model.buildPlanarRegion(OdArray<OdGeCurve3d*>()));
  EXPECT_EQ(model.recordCount(), 0);
}

}  // namespace
