// Faces on surfaces closed in one or both directions whose loops cross the seams (a half torus, a
// torus patch whose loop crosses the tube's seam twice, a cylinder whose circles cross its seam
// mid-edge): cut at the seams, stitched along the sides of the parameter box, and meshed closed,
// on the surface, facing out, with their area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "modeler/render/wrFaceTessellator.h"
#include "modeler/render/wrRenderCache.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_seam_stitch_test {

using namespace modelertest;

namespace {

constexpr double kPi = 3.141592653589793;

// The torus of the fixtures: major radius 3, minor 1, about z.
void onTorus(const OdGePoint3d& p, double& distance, OdGeVector3d& normal) {
  const OdGePoint3d core = OdGePoint3d() + OdGeVector3d(p.x, p.y, 0.0).normal() * 3.0;
  distance = std::fabs(p.distanceTo(core) - 1.0);
  normal = (p - core).normal();
}

// Mesh edges (by welded end points) used more than twice.
int overusedEdges(const wrRenderCache& cache) {
  std::map<std::pair<std::tuple<long long, long long, long long>, std::tuple<long long, long long, long long> >, int>
      uses;
  auto key = [](const OdGePoint3d& p) {
    return std::make_tuple(std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6));
  };
  for (const wrFaceMesh& face : cache.faces)
    for (size_t i = 0; i + 2 < face.triangles.size(); i += 3) {
      const auto a = key(face.points[face.triangles[i]]), b = key(face.points[face.triangles[i + 1]]),
                 c = key(face.points[face.triangles[i + 2]]);
      for (auto e : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)}) {
        if (e.second < e.first) std::swap(e.first, e.second);
        if (e.first != e.second) ++uses[e];
      }
    }
  int over = 0;
  for (const auto& entry : uses) over += entry.second > 2;
  return over;
}

}  // namespace

TEST(SeamStitch, FacesAcrossTheSeamsAreCutAndStitched) {
  struct Case {
    const char* file;
    double area;
    bool closed;
    // Distance of a point from the body's surface and the outward normal there.
    void (*surface)(const OdGePoint3d&, double&, OdGeVector3d&);
  };
  const Case cases[] = {
      {"half-torus.sat", 2 * kPi * kPi * 3 * 1 + 2 * kPi, true,
       [](const OdGePoint3d& p, double& d, OdGeVector3d& n) {
         onTorus(p, d, n);
         // The two discs in the plane x = 0 face -x.
         if (std::fabs(p.x) < 1e-9 && d > 1e-9) {
           d = std::max(0.0, OdGeVector3d(0, std::fabs(p.y) - 3.0, p.z).length() - 1.0);
           n = OdGeVector3d(-1, 0, 0);
         }
       }},
      {"torus-patch.sat", kPi / 2 * (3 * kPi - 2), false, onTorus},
      {"cylinder-off-seam.sat", 2 * kPi * 5 * 20 + 2 * kPi * 25, true,
       [](const OdGePoint3d& p, double& d, OdGeVector3d& n) {
         const double r = std::hypot(p.x, p.y);
         d = std::fabs(r - 5.0);
         n = OdGeVector3d(p.x, p.y, 0).normal();
         if (std::fabs(std::fabs(p.z) - 10.0) < 1e-9 && (r < 5.0 - 1e-9 || d < 1e-9)) {
           d = 0.0;
           n = OdGeVector3d(0, 0, p.z > 0 ? 1 : -1);
         }
       }},
  };
  for (const Case& c : cases) {
    const std::string text = fixtureText(c.file);
    ASSERT_FALSE(text.empty()) << c.file;
    OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(text);
    ASSERT_FALSE(body.isNull()) << c.file;
    OdBrBrep brep;
    ASSERT_TRUE(body->fillBrep(brep)) << c.file;
    for (double angle : {15.0, 3.0}) {
      wrRenderSettings settings;
      settings.maxFacetAngle = angle;
      wrRenderCache param;
      wrTessellateBrep(brep, settings, 1e-4, param, nullptr, wrTessellator::kParamSpace);
      const MeshMeasure m = measure(param, 1e-6);
      EXPECT_EQ(param.paramSpaceFaces, param.faces.size()) << c.file;
      EXPECT_EQ(param.stitchedFaces, 1u) << c.file;
      if (c.closed) EXPECT_EQ(m.unpairedEdges, 0u) << c.file << " " << angle;
      EXPECT_EQ(overusedEdges(param), 0) << c.file << " " << angle;
      if (angle == 3.0) EXPECT_NEAR(m.area, c.area, 1e-3 * c.area) << c.file;
      int off = 0, inward = 0;
      for (const wrFaceMesh& face : param.faces) {
        for (const OdGePoint3d& p : face.points) {
          double d;
          OdGeVector3d n;
          c.surface(p, d, n);
          off += d > 1e-9;
        }
        for (size_t t = 0; t + 2 < face.triangles.size(); t += 3) {
          const OdGePoint3d& p = face.points[face.triangles[t]];
          const OdGePoint3d& q = face.points[face.triangles[t + 1]];
          const OdGePoint3d& r = face.points[face.triangles[t + 2]];
          double d;
          OdGeVector3d n;
          c.surface(p + ((q - p) + (r - p)) / 3.0, d, n);
          if ((p - q).crossProduct(r - q).dot(n) <= 0.0) ++inward;
        }
      }
      EXPECT_EQ(off, 0) << c.file << " " << angle;
      EXPECT_EQ(inward, 0) << c.file << " " << angle;
      std::printf("%s angle %g: %u of %zu faces stitched, %llu triangles, area %.6f of %.6f, unpaired %llu\n", c.file,
                  angle, param.stitchedFaces, param.faces.size(), static_cast<unsigned long long>(m.triangles), m.area,
                  c.area, static_cast<unsigned long long>(m.unpairedEdges));
    }
  }
}

}  // namespace modeler_seam_stitch_test
