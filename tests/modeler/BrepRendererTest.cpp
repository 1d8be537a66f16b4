// What the renderer's passes draw: the pass each flag word picks, isolines by surface kind and
// count, markers, a wireframe checked pixel by pixel, the facet settings' triangle counts, and
// models that cannot be drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "modeler/render/OdBrepRenderer.h"
#include "runtime/errors/OdError.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_brep_renderer_test {

using namespace modelertest;

TEST(BrepRenderer, TheFirstFlagInOrderPicksThePass) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(2, 2, 2);
  struct Case {
    OdUInt32 flags;
    bool answer;
    int polylines;
    int shells;
  };
  // Shaded first, then isolines (with or without the request), then loop edges, then edges.
  const Case cases[] = {
      {0, true, 0, 0},     {0x20, false, 0, 0}, {0x02, true, 12, 0}, {0x08, true, 24, 0},
      {0x0A, true, 24, 0}, {0x14, true, 0, 6},  {0x04, true, 0, 6},  {0x01, true, 0, 0},
  };
  for (const Case& c : cases) {
    RecordingDraw draw;
    EXPECT_EQ(body->drawWithFlags(&draw, c.flags, nullptr), c.answer) << c.flags;
    EXPECT_EQ(static_cast<int>(draw.drawn.polylines.size()), c.polylines) << c.flags;
    EXPECT_EQ(draw.drawn.shells, c.shells) << c.flags;
  }
  // An empty body draws nothing and answers true.
  RecordingDraw draw;
  EXPECT_TRUE(newBody()->drawWithFlags(&draw, 0x02, nullptr));
  EXPECT_EQ(draw.drawn.calls(), 0u);
}

TEST(BrepRenderer, EdgesCarryTheirMarkersAndLoopEdgesTheSame) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(2, 2, 2);
  RecordingDraw all;
  body->drawWithFlags(&all, kBrepDrawEdges, nullptr);
  ASSERT_EQ(all.drawn.polylineMarkers.size(), 12u);
  for (size_t k = 0; k < 12; ++k) EXPECT_EQ(all.drawn.polylineMarkers[k], static_cast<OdInt32>(4 * k + 6));
  RecordingDraw loops;
  body->drawWithFlags(&loops, kBrepDrawFaceEdges, nullptr);
  // Every edge twice, once per face, with its own marker.
  std::map<OdInt32, int> uses;
  for (OdInt32 marker : loops.drawn.polylineMarkers) ++uses[marker];
  EXPECT_EQ(uses.size(), 12u);
  for (const auto& entry : uses) EXPECT_EQ(entry.second, 2) << entry.first;
  // A cylinder's two circles: elliptical arcs once each in the edge walk, circles by their centre
  // once per loop (cap and side) in the loop walk.
  OdSmartPtr<OdModelerGeometryImpl> cylinder = newBody();
  cylinder->makeFrustum(2, 1, 1, 1);
  RecordingDraw edgeWalk, loopWalk;
  cylinder->drawWithFlags(&edgeWalk, kBrepDrawEdges, nullptr);
  cylinder->drawWithFlags(&loopWalk, kBrepDrawFaceEdges, nullptr);
  EXPECT_EQ(edgeWalk.drawn.arcs, 2);
  EXPECT_EQ(edgeWalk.drawn.circles, 0);
  EXPECT_EQ(loopWalk.drawn.arcs, 0);
  EXPECT_EQ(loopWalk.drawn.circles, 4);
}

// Isolines by surface kind: counts asked, the primitive each kind draws them with (straight lines,
// circles by their centre or through three points, arcs by their centre), and the faces' markers.
TEST(BrepRenderer, IsolinesFollowTheSurfaceKindAndTheCounts) {
  struct Case {
    const char* name;
    void (*build)(OdModelerGeometryNRImpl&);
    OdUInt32 flags;
    bool withCounts;
    OdUInt32 u, v;
    int polylines;  // -1: more than four
    int circlesByCenter, circlesBy3Points, arcsByCenter;
  };
  const Case cases[] = {
      // Planes draw none unless asked for.
      {"box default", [](OdModelerGeometryNRImpl& b) { b.makeBox(1, 1, 1); }, 0x01, false, 0, 0, 0, 0, 0, 0},
      // A cylinder: the draw's four lines along its height; none around it.
      {"cylinder default", [](OdModelerGeometryNRImpl& b) { b.makeFrustum(2, 1, 1, 1); }, 0x01, false, 0, 0, 4, 0, 0,
       0},
      // An elliptical cylinder counts as a circular one: four straight lines along its height.
      {"elliptical cylinder default", [](OdModelerGeometryNRImpl& b) { b.makeFrustum(2, 1, 0.5, 1); }, 0x01, false, 0,
       0, 4, 0, 0, 0},
      // Asked for (7 and 3, handed to the renderer the other way round): 3 + 1 heights (open) of
      // which the 3 inside the side are circles by their centre, 7 angles (closed) straight along
      // the side, and count + 1 straight lines each way on the two caps, clipped.
      {"cylinder asked", [](OdModelerGeometryNRImpl& b) { b.makeFrustum(2, 1, 1, 1); }, 0x10, true, 7, 3, -1, 3, 0, 0},
      // A sphere: 4 / 2 - 4 / 10 + 1 = 3 circles of latitude through three points, 4 meridians as
      // arcs.
      {"sphere default", [](OdModelerGeometryNRImpl& b) { b.makeSphere(1); }, 0x01, false, 0, 0, 0, 0, 3, 4},
      // A torus: four circles each way.
      {"torus default", [](OdModelerGeometryNRImpl& b) { b.makeTorus(3, 1); }, 0x01, false, 0, 0, 0, 0, 8, 0},
  };
  for (const Case& c : cases) {
    OdSmartPtr<OdModelerGeometryImpl> body = newBody();
    c.build(*body);
    RecordingDraw draw;
    const OdUInt32 counts[2] = {c.u, c.v};
    EXPECT_TRUE(body->drawWithFlags(&draw, c.flags, c.withCounts ? counts : nullptr)) << c.name;
    if (c.polylines >= 0) {
      EXPECT_EQ(static_cast<int>(draw.drawn.polylines.size()), c.polylines) << c.name;
    } else {
      EXPECT_GT(draw.drawn.polylines.size(), 4u) << c.name;
    }
    EXPECT_EQ(draw.drawn.circles, c.circlesByCenter) << c.name;
    EXPECT_EQ(draw.drawn.circlesBy3Points, c.circlesBy3Points) << c.name;
    EXPECT_EQ(draw.drawn.arcsByCenter, c.arcsByCenter) << c.name;
    for (const auto& line : draw.drawn.polylines) EXPECT_EQ(line.size(), 2u) << c.name;
    for (OdInt32 marker : draw.drawn.polylineMarkers) EXPECT_EQ(marker % 4, 1) << c.name;
  }
}

// An isoline setting of nothing draws no isolines where none are asked for, not even the sphere's
// one circle of latitude its count rule would give.
TEST(BrepRenderer, NoIsolinesAskedAndNoneSetDrawsNone) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeSphere(1);
  RecordingDraw draw;
  draw.isolines = 0;
  EXPECT_TRUE(body->drawWithFlags(&draw, kBrepDrawDefaultIsolines, nullptr));
  EXPECT_EQ(draw.drawn.calls(), 0u);
}

// A NURBS face ruled in v (degree 2 by 1 over three by two control points, x running 0 to 4 with u
// and y 0 to 3 with v): without a request only lines of constant u, each its iso-curve from one
// side of the face to the other; asked for one line each way, one of constant u and, the open
// direction's one more, one of constant v too.
TEST(BrepRenderer, NurbsIsolinesFollowTheirControlPointsAndIsoCurves) {
  OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(fixtureText("ruled-spline-face.sat"));
  ASSERT_FALSE(body.isNull());
  auto fixedOf = [](const std::vector<OdGePoint3d>& line) {
    const OdGeVector3d span = line.back() - line.front();
    return std::fabs(span.x) < 1e-9 ? 'u' : (std::fabs(span.y) < 1e-9 ? 'v' : '?');
  };
  RecordingDraw plain;
  ASSERT_TRUE(body->drawWithFlags(&plain, kBrepDrawDefaultIsolines, nullptr));
  EXPECT_EQ(plain.drawn.polylines.size(), 3u);
  for (const auto& line : plain.drawn.polylines) {
    EXPECT_EQ(fixedOf(line), 'u');
    EXPECT_NEAR(line.front().y, 0.0, 1e-9);
    EXPECT_NEAR(line.back().y, 3.0, 1e-9);
  }
  RecordingDraw asked;
  const OdUInt32 counts[2] = {1, 1};
  ASSERT_TRUE(body->drawWithFlags(&asked, kBrepDrawIsolines, counts));
  std::string fixed;
  for (const auto& line : asked.drawn.polylines) fixed += fixedOf(line);
  ASSERT_EQ(fixed, "uv");
  EXPECT_NEAR(asked.drawn.polylines[0].front().x, 2.0, 1e-9);
  EXPECT_NEAR(asked.drawn.polylines[1].front().y, 1.5, 1e-9);
}

// The wireframe of a cylinder standing on z, seen along x and rasterised: the isolines at the
// angles of the four quarters are vertical lines at y = -r, 0 and r, the edges two horizontal
// lines at the ends.
TEST(BrepRenderer, CylinderWireframeLightsTheExpectedPixels) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeFrustum(4, 1, 1, 1);
  RecordingDraw draw;
  body->drawWithFlags(&draw, kBrepDrawDefaultIsolines, nullptr);
  body->drawWithFlags(&draw, kBrepDrawEdges, nullptr);
  // 41 x 81 pixels over y in [-1, 1] and z in [-2, 2]: 20 pixels per unit.
  const int width = 41, height = 81;
  std::vector<unsigned char> image(width * height, 0);
  auto plot = [&](double y, double z) {
    const int px = static_cast<int>(std::lround((y + 1.0) * 20.0));
    const int py = static_cast<int>(std::lround((2.0 - z) * 20.0));
    if (px >= 0 && px < width && py >= 0 && py < height) image[py * width + px] = 255;
  };
  for (const auto& line : draw.drawn.polylines)
    for (size_t i = 0; i + 1 < line.size(); ++i)
      for (int s = 0; s <= 100; ++s) {
        const OdGePoint3d p = line[i] + (line[i + 1] - line[i]) * (s / 100.0);
        plot(p.y, p.z);
      }
  // The two circles are drawn as arcs, not polylines: only the isolines are rasterised here.
  EXPECT_EQ(draw.drawn.arcs, 2);
  auto lit = [&](int x, int y) { return image[y * width + x] != 0; };
  for (int y = 1; y < height - 1; ++y) {
    EXPECT_TRUE(lit(0, y)) << y;
    EXPECT_TRUE(lit(20, y)) << y;
    EXPECT_TRUE(lit(40, y)) << y;
    for (int x : {5, 10, 15, 25, 30, 35}) EXPECT_FALSE(lit(x, y)) << x << "," << y;
  }
  if (const char* dump = std::getenv("RASTOVA_MODELER_PGM")) {
    std::ofstream out(dump, std::ios::binary);
    out << "P5\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
}

// FACETRES and the facet angle: a higher resolution gives a smaller facet angle and more triangles;
// the cylinder's circles are sampled by the draw's deviation too, which holds its count up at the
// coarse end.
TEST(BrepRenderer, FacetResolutionChangesTheTriangleCounts) {
  wrRenderSettings& shared = modelerRenderSettings();
  const wrRenderSettings saved = shared;
  shared.followFacetResolution = 1;
  struct Row {
    double facetRes;
    OdUInt64 sphere;
    OdUInt64 cylinder;
  };
  std::vector<Row> rows;
  for (double facetRes : {0.01, 0.5, 2.0, 10.0}) {
    Row row{facetRes, 0, 0};
    for (int kind = 0; kind < 2; ++kind) {
      OdSmartPtr<OdModelerGeometryImpl> body = newBody();
      if (kind == 0)
        body->makeSphere(1);
      else
        body->makeFrustum(2, 1, 1, 1);
      body->setFacetResolution(facetRes);
      RecordingDraw draw;
      body->drawWithFlags(&draw, kBrepDrawShaded, nullptr);
      (kind == 0 ? row.sphere : row.cylinder) = draw.drawn.triangles;
    }
    std::printf("FACETRES %5.2f  facet angle %6.3f  sphere %6llu  cylinder %5llu triangles\n", facetRes,
                shared.maxFacetAngle, static_cast<unsigned long long>(row.sphere),
                static_cast<unsigned long long>(row.cylinder));
    rows.push_back(row);
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_GT(rows[i].sphere, rows[i - 1].sphere);
    EXPECT_GE(rows[i].cylinder, rows[i - 1].cylinder);
  }
  // The shaded draw of a body keeps its triangles while the settings hold and makes them anew when
  // they change.
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeSphere(1);
  RecordingDraw first, second, third;
  body->drawWithFlags(&first, kBrepDrawShaded, nullptr);
  const wrRenderCache* cache = body->renderer()->cache();
  ASSERT_NE(cache, nullptr);
  body->drawWithFlags(&second, kBrepDrawShaded, nullptr);
  EXPECT_EQ(body->renderer()->cache(), cache);
  EXPECT_EQ(second.drawn.triangles, first.drawn.triangles);
  shared.maxFacetAngle = 30.0;
  body->drawWithFlags(&third, kBrepDrawShaded, nullptr);
  EXPECT_LT(third.drawn.triangles, first.drawn.triangles);
  shared = saved;
}

// A model whose surface records are gone: faces without surfaces are passed over, the rest draws.
TEST(BrepRenderer, FacesThatCannotBeDrawnArePassedOver) {
  std::string text = fixtureText("box.sat");
  ASSERT_FALSE(text.empty()) << "fixture box.sat";
  // Every plane record loses its data: the reader refuses the model or the faces lose their
  // surfaces; neither may crash or hang.
  std::string broken = text;
  for (size_t at = broken.find("plane-surface"); at != std::string::npos; at = broken.find("plane-surface", at + 1))
    broken.replace(at, 13, "plane-surfacX");
  OdResult read = eOk;
  OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(broken, &read);
  if (!body.isNull()) {
    RecordingDraw draw;
    EXPECT_TRUE(body->drawWithFlags(&draw, kBrepDrawShaded, nullptr));
    RecordingDraw wires;
    EXPECT_TRUE(body->drawWithFlags(&wires, kBrepDrawIsolines, nullptr));
    RecordingDraw edges;
    EXPECT_TRUE(body->drawWithFlags(&edges, kBrepDrawEdges, nullptr));
    EXPECT_EQ(edges.drawn.polylines.size(), 12u);
  } else {
    EXPECT_NE(read, eOk);
  }
}

}  // namespace modeler_brep_renderer_test

namespace modeler_brep_renderer_test {

// Silhouettes: the crease edges of the cached triangles whose two triangles face opposite ways
// from the view, drawn from each of the two. A cylinder standing on z seen from +x shows two lines along its height at
// y = -1 and y = 1; seen along its axis, and a box seen along an axis, show none.
TEST(BrepRenderer, SilhouettesAreTheCreasesThatTurnAwayFromTheView) {
  struct Case {
    const char* name;
    bool cylinder;
    OdGeVector3d direction;
    int lines;  // -1: two full-height lines at y = -1 and 1
  };
  const Case cases[] = {
      {"cylinder from the side", true, OdGeVector3d(1, 0, 0), -1},
      {"cylinder from the side, far", true, OdGeVector3d(250, 0, 0), -1},
      {"cylinder along its axis", true, OdGeVector3d(0, 0, 1), 0},
      {"box along z", false, OdGeVector3d(0, 0, 1), 0},
      {"box along x", false, OdGeVector3d(1, 0, 0), 0},
  };
  for (const Case& c : cases) {
    OdSmartPtr<OdModelerGeometryImpl> body = newBody();
    if (c.cylinder)
      body->makeFrustum(4, 1, 1, 1);
    else
      body->makeBox(2, 3, 4);
    RecordingViewportDraw draw;
    draw.viewport.direction = c.direction;
    ASSERT_TRUE(body->drawSilhouettesOf(&draw)) << c.name;
    if (c.lines >= 0) {
      EXPECT_EQ(static_cast<int>(draw.drawn.polylines.size()), c.lines) << c.name;
      continue;
    }
    ASSERT_FALSE(draw.drawn.polylines.empty()) << c.name;
    double length[2] = {0.0, 0.0};
    for (const auto& line : draw.drawn.polylines) {
      ASSERT_EQ(line.size(), 2u) << c.name;
      // Straight up the side, where the side turns away from the viewer.
      EXPECT_NEAR(line[0].x, line[1].x, 1e-9) << c.name;
      EXPECT_NEAR(line[0].y, line[1].y, 1e-9) << c.name;
      EXPECT_NEAR(std::fabs(line[0].y), 1.0, 0.01) << c.name;
      EXPECT_NEAR(line[0].x, 0.0, 0.14) << c.name;
      length[line[0].y > 0] += line[0].distanceTo(line[1]);
    }
    // Each line comes once from each of its two triangles.
    EXPECT_NEAR(length[0], 8.0, 1e-9) << c.name;
    EXPECT_NEAR(length[1], 8.0, 1e-9) << c.name;
    for (OdInt32 marker : draw.drawn.markers) EXPECT_EQ(marker % 4, 1) << c.name;
  }
}

// The cache made for silhouettes goes with the call while caching is off; with caching on it
// stays and the next shaded draw replays it instead of tessellating again.
TEST(BrepRenderer, SilhouetteCacheLivesOnlyWhileCachingIsOn) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeFrustum(4, 1, 1, 1);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrepRendererImpl renderer;
  renderer.attachBrep(&brep);
  RecordingViewportDraw side;
  side.viewport.direction = OdGeVector3d(0, 1, 0);
  EXPECT_TRUE(renderer.drawSilhouettes(&side));
  EXPECT_FALSE(side.drawn.polylines.empty());
  EXPECT_EQ(renderer.cache(), nullptr);
  renderer.turnCacheOn();
  RecordingViewportDraw again;
  again.viewport.direction = OdGeVector3d(0, 1, 0);
  EXPECT_TRUE(renderer.drawSilhouettes(&again));
  EXPECT_EQ(again.drawn.polylines.size(), side.drawn.polylines.size());
  const wrRenderCache* cache = renderer.cache();
  ASSERT_NE(cache, nullptr);
  RecordingDraw shaded;
  renderer.drawBrep(&shaded, kBrepDrawShaded, nullptr);
  EXPECT_EQ(renderer.cache(), cache);
  EXPECT_EQ(shaded.drawn.triangles, cache->triangleCount());
  EXPECT_EQ(shaded.drawn.pushes, 0);
  // Moving the body twice by (1, 0, 0) moves the cached faces by (2, 0, 0) when they are replayed.
  OdGeMatrix3d step;
  step.setTranslation(OdGeVector3d(1, 0, 0));
  renderer.transformCache(step);
  renderer.transformCache(step);
  EXPECT_TRUE(cache->transform.translation().isEqualTo(OdGeVector3d(2, 0, 0)));
  RecordingDraw moved;
  renderer.drawBrep(&moved, kBrepDrawShaded, nullptr);
  EXPECT_EQ(moved.drawn.triangles, cache->triangleCount());
  EXPECT_EQ(moved.drawn.pushes, 1);
  EXPECT_EQ(moved.drawn.pops, 1);
  // A renderer without a B-rep has nothing to show.
  OdBrepRendererImpl empty;
  RecordingViewportDraw none;
  EXPECT_FALSE(empty.drawSilhouettes(&none));
}

// What the cache keeps per triangle edge: a plane face's inner edges are hidden and its outline
// is a boundary; a curved face's inner edges are creases, each with the triangle across it.
TEST(BrepRenderer, CachedEdgesAreClassifiedWithTheirNeighbours) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeFrustum(4, 1, 1, 1);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  wrRenderCache cache;
  wrTessellateBrep(brep, wrRenderSettings(), 1e-3, cache);
  int planes = 0, curved = 0;
  for (const wrFaceMesh& face : cache.faces) {
    const size_t edges = face.triangles.size();
    ASSERT_EQ(face.edgeFlags.size(), edges);
    ASSERT_EQ(face.neighbours.size(), edges);
    int counts[3] = {0, 0, 0};
    for (size_t e = 0; e < edges; ++e) {
      const OdUInt8 flag = face.edgeFlags.at(e);
      ASSERT_LE(flag, 2);
      ++counts[flag];
      const OdInt32 across = face.neighbours.at(e);
      EXPECT_EQ(across == 0, flag == 1) << e;
      if (across == 0) continue;
      // The triangle across names this one back.
      const size_t t = e / 3, other = static_cast<size_t>(across - 1);
      bool back = false;
      for (size_t k = 0; k < 3; ++k) back = back || face.neighbours.at(3 * other + k) == static_cast<OdInt32>(t + 1);
      EXPECT_TRUE(back) << e;
    }
    if (face.planar) {
      ++planes;
      EXPECT_EQ(face.triangleNormals.size(), 1u);
      EXPECT_EQ(counts[2], 0);
      EXPECT_EQ(face.edgeFlags.packing(), wrPackedFlags::kOneBit);
    } else {
      ++curved;
      // Creases between the facets; the diagonals inside a facet are smooth.
      EXPECT_GT(counts[2], 0);
      EXPECT_GT(counts[0], 0);
      EXPECT_EQ(face.edgeFlags.packing(), wrPackedFlags::kTwoBits);
    }
    EXPECT_GT(counts[1], 0);
  }
  EXPECT_EQ(planes, 2);
  EXPECT_EQ(curved, 1);
}

TEST(BrepRenderer, CompactArraysPickTheirWidthAndPacking) {
  struct WidthCase {
    OdUInt64 count;
    wrCompactIndexArray::Width width;
  };
  const WidthCase widths[] = {{0, wrCompactIndexArray::k8},      {254, wrCompactIndexArray::k8},
                              {255, wrCompactIndexArray::k16},   {65534, wrCompactIndexArray::k16},
                              {65535, wrCompactIndexArray::k32}, {5000000, wrCompactIndexArray::k32}};
  for (const WidthCase& c : widths) {
    wrCompactIndexArray array;
    array.reset(3, c.count);
    EXPECT_EQ(array.width(), c.width) << c.count;
    const OdInt32 largest = static_cast<OdInt32>(c.count);
    array.set(2, largest);
    EXPECT_EQ(array.at(2), largest) << c.count;
    EXPECT_EQ(array.at(0), 0);
    EXPECT_THROW(array.at(3), OdError);
    EXPECT_THROW(array.set(3, 1), OdError);
    array.erase(0, 2);
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array.at(0), largest);
    EXPECT_THROW(array.erase(1, 1), OdError);
  }
  struct PackCase {
    std::vector<OdUInt8> flags;
    wrPackedFlags::Packing packing;
    size_t bytes;
  };
  const PackCase packs[] = {{{1, 0, 2}, wrPackedFlags::kTwoBits, 1},
                            {{1, 0, 1}, wrPackedFlags::kOneBit, 1},
                            {{2, 1, 0, 2, 1}, wrPackedFlags::kTwoBits, 2},
                            {{1, 1, 1, 1, 1, 1, 1, 1, 0}, wrPackedFlags::kOneBit, 2}};
  for (const PackCase& c : packs) {
    wrPackedFlags packed;
    packed.pack(c.flags);
    EXPECT_EQ(packed.packing(), c.packing);
    EXPECT_EQ(packed.byteCount(), c.bytes);
    std::vector<OdUInt8> back;
    packed.unpack(back);
    EXPECT_EQ(back, c.flags);
    EXPECT_THROW(packed.at(c.flags.size()), OdError);
  }
}

}  // namespace modeler_brep_renderer_test
