// The geometry of the shared drawings' solids: every edge curve evaluates to finite points on a
// grid of its parameters that lie on the surfaces of the faces either side of it, its ends are its
// vertices, and its NURBS form follows it; every face surface gives a geometry-library surface
// whose grid points its own projection keeps, with unit normals across its derivatives.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AcisTestSupport.h"
#include "acis/geometry/Curve.h"
#include "acis/geometry/CurveDef.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/geometry/SplineSurface.h"
#include "acis/topology/Topology.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeSurface.h"

namespace {

bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The model's edges and the faces of their coedges.
struct Checked {
  int edges = 0, faceSides = 0, surfaces = 0, normals = 0;
};

// The drawings' models are furniture in millimetres (sizes to some thousands): a hundredth of a
// micrometre of an exact surface, the fit tolerance of an approximated one.
constexpr double kOnSurface = 1e-5;
constexpr double kFitted = 1e-3;

double surfaceDistance(ACIS::SurfaceDef* surface, const OdGePoint3d& point, bool& projected) {
  OdGePoint3d foot;
  projected = surface->projectPoint(point, foot);
  return projected ? point.distanceTo(foot) : 0.0;
}

bool isApproximated(ACIS::SurfaceDef* surface) { return dynamic_cast<ACIS::SplineDef*>(surface) != nullptr; }

void checkEdge(ACIS::Edge* edge, Checked& seen) {
  std::unique_ptr<OdGeCurve3d> curve(edge->curveAsGe(1));
  if (!curve) {
    EXPECT_TRUE(edge->curve() == nullptr || edge->isDegenerate());
    return;
  }
  ++seen.edges;
  OdGeParamInterval range;
  curve->getInterval(range);
  ASSERT_TRUE(range.hasBothBounds());
  const OdGePoint3d start = curve->evalPoint(range.lowerLimit());
  const OdGePoint3d end = curve->evalPoint(range.upperLimit());
  if (ACIS::Vertex* v = edge->startVertexRecord()) {
    EXPECT_LT(start.distanceTo(v->position()), kOnSurface) << "start";
  }
  if (ACIS::Vertex* v = edge->endVertexRecord()) {
    EXPECT_LT(end.distanceTo(v->position()), kOnSurface) << "end";
  }

  OdGeNurbCurve3d nurbs;
  const bool hasNurbs = edge->curveAsNurbs(nurbs, 1);
  ACIS::Coedge* first = edge->coedge();
  for (int k = 0; k <= 8; ++k) {
    const double t = range.lowerLimit() + range.length() * k / 8.0;
    const OdGePoint3d p = curve->evalPoint(t);
    ASSERT_TRUE(finite(p)) << "t " << t;
    if (hasNurbs) {
      EXPECT_LT(nurbs.closestPointTo(p).distanceTo(p), kFitted) << "NURBS form, t " << t;
    }
    ACIS::Coedge* coedge = first;
    for (int ring = 0; coedge && ring < 8; ++ring) {
      ACIS::Loop* loop = coedge->loopRecord();
      ACIS::Face* face = loop ? loop->faceRecord() : nullptr;
      ACIS::Surface* surface = face ? face->surface() : nullptr;
      if (surface && surface->definition()) {
        bool projected = false;
        const double d = surfaceDistance(surface->definition(), p, projected);
        if (projected) {
          EXPECT_LT(d, isApproximated(surface->definition()) ? kFitted : kOnSurface)
              << "surface kind " << surface->definition()->geKind() << ", t " << t;
          if (k == 0) ++seen.faceSides;
        }
      }
      coedge = coedge->partner();
      if (coedge == first) break;
    }
  }
}

void checkSurface(ACIS::SurfaceDef* definition, Checked& seen) {
  std::unique_ptr<OdGeSurface> surface(definition->newGeSurface());
  if (!surface) return;
  OdGeParamInterval u, v;
  surface->getEnvelope(u, v);
  // Unbounded directions (planes, cylinder heights) are sampled near the origin of the parameters.
  const double u0 = u.isBoundedBelow() ? u.lowerLimit() : -10.0, u1 = u.isBoundedAbove() ? u.upperLimit() : 10.0;
  const double v0 = v.isBoundedBelow() ? v.lowerLimit() : -10.0, v1 = v.isBoundedAbove() ? v.upperLimit() : 10.0;
  ++seen.surfaces;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const OdGePoint3d p = surface->evalPoint(OdGeFlatPoint(u0 + (u1 - u0) * i / 4.0, v0 + (v1 - v0) * j / 4.0));
      ASSERT_TRUE(finite(p)) << "kind " << definition->geKind();
      bool projected = false;
      const double d = surfaceDistance(definition, p, projected);
      if (projected) {
        EXPECT_LT(d, isApproximated(definition) ? kFitted : kOnSurface) << "kind " << definition->geKind();
      }
    }
}

// The normal at each grid point: a unit vector across both first derivatives (where they do not
// vanish, as at a cone's apex), and for planes and spheres along the closed form's normal line.
void checkNormals(ACIS::SurfaceDef* definition, Checked& seen) {
  std::unique_ptr<OdGeSurface> surface(definition->newGeSurface());
  if (!surface) return;
  OdGeParamInterval u, v;
  surface->getEnvelope(u, v);
  const double u0 = u.isBoundedBelow() ? u.lowerLimit() : -10.0, u1 = u.isBoundedAbove() ? u.upperLimit() : 10.0;
  const double v0 = v.isBoundedBelow() ? v.lowerLimit() : -10.0, v1 = v.isBoundedAbove() ? v.upperLimit() : 10.0;
  const auto* plane = dynamic_cast<ACIS::PlaneDef*>(definition);
  const auto* sphere = dynamic_cast<ACIS::SphereDef*>(definition);
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const OdGeFlatPoint param(u0 + (u1 - u0) * (0.1 + 0.8 * i / 4.0), v0 + (v1 - v0) * (0.1 + 0.8 * j / 4.0));
      OdGeVector3dArray derivatives;
      OdGeVector3d normal;
      const OdGePoint3d p = surface->evalPoint(param, 1, derivatives, normal);
      ASSERT_TRUE(finite(p));
      ++seen.normals;
      EXPECT_NEAR(normal.length(), 1.0, 1e-9) << "kind " << definition->geKind();
      if (plane) {
        EXPECT_NEAR(std::fabs(normal.dot(plane->normal.normal())), 1.0, 1e-9);
      }
      // The geometry library's planes give their normal without derivatives.
      if (derivatives.length() < 2) {
        EXPECT_TRUE(plane) << "kind " << definition->geKind();
        continue;
      }
      const OdGeVector3d du = derivatives[0], dv = derivatives[1];
      if (du.crossProduct(dv).length() < 1e-9 * (1.0 + du.length() * dv.length())) continue;
      EXPECT_NEAR(normal.dot(du.normal()), 0.0, 1e-6) << "kind " << definition->geKind();
      EXPECT_NEAR(normal.dot(dv.normal()), 0.0, 1e-6) << "kind " << definition->geKind();
      if (sphere) {
        EXPECT_NEAR(std::fabs(normal.dot((p - sphere->center()).normal())), 1.0, 1e-9);
      }
    }
}

class CorpusGeometry : public testing::TestWithParam<const char*> {};

TEST_P(CorpusGeometry, CurvesLieOnTheirFacesAndSurfacesEvaluate) {
  const std::string dxf = acistest::drawingBytes(GetParam());
  if (dxf.empty()) GTEST_SKIP() << "the shared drawings are not here";
  const std::vector<std::string> models = acistest::modelsOfDrawing(dxf);
  ASSERT_FALSE(models.empty());
  for (const std::string& bytes : models) {
    ACIS::File model;
    ASSERT_TRUE(acistest::readModel(model, bytes));
    Checked seen;
    for (ACIS::ENTITY* record : model.records()) {
      if (auto* edge = dynamic_cast<ACIS::Edge*>(record)) checkEdge(edge, seen);
      if (auto* surface = dynamic_cast<ACIS::Surface*>(record); surface && surface->definition()) {
        checkSurface(surface->definition(), seen);
        checkNormals(surface->definition(), seen);
      }
    }
    EXPECT_GT(seen.edges, 0);
    EXPECT_GT(seen.faceSides, 0);
    EXPECT_GT(seen.surfaces, 0);
    EXPECT_GT(seen.normals, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, CorpusGeometry,
                         testing::Values("example_r13.dxf", "example_r14.dxf", "example_2000.dxf", "example_2004.dxf",
                                         "example_2007.dxf", "example_2010.dxf", "example_2013.dxf",
                                         "example_2018.dxf"));

}  // namespace
