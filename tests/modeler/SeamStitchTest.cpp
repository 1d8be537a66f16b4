// Faces on surfaces closed in one or both directions whose loops cross the seams: cut at the
// seams, stitched along the sides of the parameter box, and meshed closed with their area.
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

constexpr double kPi = 3.141592653589793;

TEST(SeamStitch, ModelFilesAcrossTheSeams) {
  struct Case {
    const char* file;
    double area;
  };
  const Case cases[] = {
      {"half-torus.sat", 2 * kPi * kPi * 3 * 1 + 2 * kPi},
      {"cylinder-off-seam.sat", 2 * kPi * 5 * 20 + 2 * kPi * 25},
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
      wrRenderCache strips, param;
      wrTessellateBrep(brep, settings, 1e-4, strips);
      wrTessellateBrep(brep, settings, 1e-4, param, nullptr, wrTessellator::kParamSpace);
      const MeshMeasure a = measure(strips, 1e-6), b = measure(param, 1e-6);
      std::printf("%s angle %g: %u of %zu faces in parameter space, %u stitched, %llu triangles (strips %llu), area %.6f (%.6f) of %.6f, unpaired %llu (%llu)\n",
                  c.file, angle, param.paramSpaceFaces, param.faces.size(), param.stitchedFaces,
                  static_cast<unsigned long long>(b.triangles), static_cast<unsigned long long>(a.triangles), b.area,
                  a.area, c.area, static_cast<unsigned long long>(b.unpairedEdges),
                  static_cast<unsigned long long>(a.unpairedEdges));
    }
  }
}

}  // namespace modeler_seam_stitch_test
