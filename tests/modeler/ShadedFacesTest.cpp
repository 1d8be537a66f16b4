// Shaded faces as the traits and the shell calls see them: normals out of the body, each face's
// own colour, material and mapper while it is drawn, and the entity's state put back after it.
#include <gtest/gtest.h>

#include <cmath>

#include "database/color/OdCmColor.h"
#include "gi/interfaces/DummyContext.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_shaded_faces_test {

using namespace modelertest;

namespace {

// Material ids made from handles, so that a test can tell which handle a face's material came from.
class HandleContext : public DummyContext {
 public:
  OdDbIdStub* objectIdForHandle(OdUInt64 handle) const override {
    return reinterpret_cast<OdDbIdStub*>(static_cast<uintptr_t>(0x10000 + handle * 16));
  }
};

OdDbIdStub* fakeId(OdUInt64 handle) {
  return reinterpret_cast<OdDbIdStub*>(static_cast<uintptr_t>(0x10000 + handle * 16));
}

OdCmColor colorOf(OdUInt32 raw) {
  OdCmColor color;
  color.setRawValue(raw);
  return color;
}

}  // namespace

// The normals of every face point out of the body: away from the centre of the convex bodies and
// from the core circle of a torus; the triangles' own (p - q) x (r - q) and the vertex normals of
// curved faces alike.
TEST(ShadedFaces, NormalsPointOutOfTheBody) {
  // Convex bodies are seen from the centre of their points, the torus from its core circle.
  const bool centre = false, core = true;
  struct Case {
    const char* name;
    void (*make)(OdModelerGeometryImpl&);
    bool torus;
  };
  const Case cases[] = {
      {"box", [](OdModelerGeometryImpl& b) { b.makeBox(1, 2, 3); }, centre},
      {"cylinder", [](OdModelerGeometryImpl& b) { b.makeFrustum(2, 1, 1, 1); }, centre},
      {"cone", [](OdModelerGeometryImpl& b) { b.makeFrustum(2, 1, 1, 0); }, centre},
      {"frustum", [](OdModelerGeometryImpl& b) { b.makeFrustum(2, 2, 2, 1); }, centre},
      {"sphere", [](OdModelerGeometryImpl& b) { b.makeSphere(1.5); }, centre},
      {"wedge", [](OdModelerGeometryImpl& b) { b.makeWedge(2, 2, 2); }, centre},
      {"torus", [](OdModelerGeometryImpl& b) { b.makeTorus(3, 1); }, core},
  };
  for (const Case& c : cases) {
    OdSmartPtr<OdModelerGeometryImpl> body = newBody();
    c.make(*body);
    OdBrBrep brep;
    ASSERT_TRUE(body->fillBrep(brep)) << c.name;
    wrRenderCache cache;
    wrTessellateBrep(brep, wrRenderSettings(), 1e-3, cache);
    ASSERT_FALSE(cache.faces.empty()) << c.name;
    OdGeVector3d sum;
    double count = 0.0;
    for (const wrFaceMesh& face : cache.faces)
      for (const OdGePoint3d& p : face.points) {
        sum += p.asVector();
        count += 1.0;
      }
    const OdGePoint3d middleOfPoints = OdGePoint3d() + sum / count;
    auto inside = [&](const OdGePoint3d& p) {
      if (!c.torus) return middleOfPoints;
      const OdGeVector3d radial(p.x, p.y, 0.0);
      return radial.isNegligible() ? OdGePoint3d() : OdGePoint3d() + radial.normal() * 3.0;
    };
    int outward = 0, inward = 0, badVertexNormals = 0;
    for (const wrFaceMesh& face : cache.faces) {
      EXPECT_EQ(face.vertexNormals.empty(), face.planar) << c.name;
      for (size_t t = 0; t + 2 < face.triangles.size(); t += 3) {
        const OdGePoint3d& p = face.points[face.triangles[t]];
        const OdGePoint3d& q = face.points[face.triangles[t + 1]];
        const OdGePoint3d& r = face.points[face.triangles[t + 2]];
        const OdGeVector3d n = (p - q).crossProduct(r - q);
        if (n.length() < 1e-12) continue;
        const OdGePoint3d middle = OdGePoint3d() + (p.asVector() + q.asVector() + r.asVector()) / 3.0;
        (n.dot(middle - inside(middle)) > 0.0 ? outward : inward) += 1;
        EXPECT_GT(n.normal().dot(face.triangleNormal(t / 3).normal()), 0.99) << c.name;
      }
      for (size_t i = 0; i < face.vertexNormals.size(); ++i) {
        const OdGeVector3d& n = face.vertexNormals[i];
        if (std::fabs(n.length() - 1.0) > 1e-9 || n.dot(face.points[i] - inside(face.points[i])) <= 0.0)
          ++badVertexNormals;
      }
    }
    EXPECT_GT(outward, 0) << c.name;
    EXPECT_EQ(inward, 0) << c.name;
    EXPECT_EQ(badVertexNormals, 0) << c.name;
  }
}

// Plane faces go to the shell with one normal per triangle, curved faces with vertex normals.
TEST(ShadedFaces, ShellsCarryTheirNormals) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeFrustum(2, 1, 1, 1);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrepRendererImpl renderer;
  renderer.attachBrep(&brep);
  RecordingDraw draw;
  renderer.drawBrep(&draw, kBrepDrawShaded, nullptr);
  ASSERT_EQ(draw.drawn.shellStates.size(), 3u);
  int planes = 0, curved = 0;
  for (const ShellState& shell : draw.drawn.shellStates) {
    EXPECT_NE(shell.faceNormals, shell.vertexNormals);
    (shell.faceNormals ? planes : curved) += 1;
  }
  EXPECT_EQ(planes, 2);
  EXPECT_EQ(curved, 1);
}

// Faces with colours of their own draw in them (a by-layer or by-block face as that word, which the
// traits resolve); every other face draws in the entity's colour, a true colour included, and the
// entity's colour is back after the draw, from the tessellation and from the cache alike.
TEST(ShadedFaces, FaceColoursApplyAndTheEntityColourComesBack) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(1, 1, 1);
  // The builder's faces carry by-layer colours of their own; these faces start without.
  body->dropColorAttributes();
  struct Coloured {
    OdInt32 face;
    OdUInt32 raw;
  };
  const Coloured coloured[] = {{1, 0xC2FF0000u}, {3, 0xC0000000u}, {4, 0xC3000005u}, {5, 0xC1000000u}};
  for (const Coloured& c : coloured) ASSERT_EQ(body->setSubentityColor(1, c.face, colorOf(c.raw)), eOk) << c.face;
  const OdUInt32 entity = 0xC2123456u;
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrepRendererImpl renderer;
  renderer.attachBrep(&brep);
  renderer.turnCacheOn();
  for (int pass = 0; pass < 2; ++pass) {
    RecordingDraw draw;
    draw.entityTraits()->assignTrueColor(OdCmRawColor(entity));
    renderer.drawBrep(&draw, kBrepDrawShaded, nullptr);
    ASSERT_EQ(draw.drawn.shellStates.size(), 6u) << pass;
    for (size_t i = 0; i < 6; ++i) {
      OdUInt32 expected = entity;
      for (const Coloured& c : coloured)
        if (c.face == static_cast<OdInt32>(i) + 1) expected = c.raw;
      EXPECT_EQ(draw.drawn.shellStates[i].color, expected) << "pass " << pass << " face " << i + 1;
      EXPECT_EQ(draw.drawn.shellStates[i].marker, static_cast<OdInt32>(4 * i + 5));
    }
    EXPECT_EQ(draw.entityTraits()->currentTrueColor().rawValue(), entity) << pass;
  }
  ASSERT_NE(renderer.cache(), nullptr);
  EXPECT_EQ(renderer.cache()->faces.size(), 6u);
}

// A face's own material (by handle, through the drawing context) and mapping apply to it alone; the
// other faces take what the entity draws with, and the entity's material and mapper come back.
TEST(ShadedFaces, FaceMaterialsAndMappersApplyPerFace) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(1, 1, 1);
  OdGeMatrix3d mapping;
  mapping.setTranslation(OdGeVector3d(0, 0, 7));
  ASSERT_EQ(body->setFaceMaterial(1, 2, 0x2A), eOk);
  ASSERT_EQ(body->setFaceMaterialMapping(1, 3, mapping, 2, 3, 1), eOk);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrepRendererImpl renderer;
  renderer.attachBrep(&brep);
  renderer.turnCacheOn();
  HandleContext context;
  OdDbIdStub* const entityMaterial = fakeId(0x99);
  OdGiMapper entityMapper;
  entityMapper.projection = 4;
  auto check = [&](RecordingDraw& draw, double mapperZ) {
    ASSERT_EQ(draw.drawn.shellStates.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
      const ShellState& shell = draw.drawn.shellStates[i];
      EXPECT_EQ(shell.material, i == 1 ? fakeId(0x2A) : entityMaterial) << i;
      ASSERT_TRUE(shell.hasMapper) << i;
      if (i == 2) {
        EXPECT_EQ(shell.mapper.projection, 2);
        EXPECT_EQ(shell.mapper.uTiling, 3);
        EXPECT_EQ(shell.mapper.vTiling, 3);
        EXPECT_EQ(shell.mapper.autoTransform, 1);
        EXPECT_NEAR(shell.mapper.transform.translation().z, mapperZ, 1e-12);
      } else {
        EXPECT_EQ(shell.mapper.projection, 4) << i;
      }
    }
    EXPECT_EQ(draw.entityTraits()->currentMaterial(), entityMaterial);
    ASSERT_NE(draw.entityTraits()->currentMapper(), nullptr);
    EXPECT_EQ(draw.entityTraits()->currentMapper()->projection, 4);
  };
  RecordingDraw first;
  first.context = &context;
  first.entityTraits()->assignMaterial(entityMaterial);
  first.entityTraits()->assignMapper(&entityMapper);
  renderer.drawBrep(&first, kBrepDrawShaded, nullptr);
  check(first, 7.0);
  // Moving the body moves the cached faces and the face's mapper with them.
  OdGeMatrix3d up;
  up.setTranslation(OdGeVector3d(0, 0, 1));
  renderer.transformCache(up);
  RecordingDraw replayed;
  replayed.context = &context;
  replayed.entityTraits()->assignMaterial(entityMaterial);
  replayed.entityTraits()->assignMapper(&entityMapper);
  renderer.drawBrep(&replayed, kBrepDrawShaded, nullptr);
  check(replayed, 8.0);
  EXPECT_EQ(replayed.drawn.pushes, 1);
  // A draw without a mapper of its own gets none back after the face that had one.
  RecordingDraw plain;
  renderer.drawBrep(&plain, kBrepDrawShaded, nullptr);
  EXPECT_EQ(plain.entityTraits()->currentMapper(), nullptr);
}

// Faces cached for the silhouettes, without a draw, know no material or mapper: a shaded draw
// that replays them keeps the entity's own instead of clearing them.
TEST(ShadedFaces, FacesCachedForSilhouettesKeepTheEntityMaterial) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeFrustum(2, 1, 1, 1);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrepRendererImpl renderer;
  renderer.attachBrep(&brep);
  renderer.turnCacheOn();
  RecordingViewportDraw viewport;
  viewport.viewport.direction = OdGeVector3d(1, 0, 0);
  ASSERT_TRUE(renderer.drawSilhouettes(&viewport));
  ASSERT_NE(renderer.cache(), nullptr);
  const OdUInt64 cached = renderer.cache()->triangleCount();
  RecordingDraw draw;
  OdDbIdStub* const material = fakeId(0x33);
  OdGiMapper mapper;
  mapper.projection = 3;
  draw.entityTraits()->assignMaterial(material);
  draw.entityTraits()->assignMapper(&mapper);
  renderer.drawBrep(&draw, kBrepDrawShaded, nullptr);
  // The faces were replayed, not made again.
  EXPECT_EQ(draw.drawn.triangles, cached);
  ASSERT_EQ(draw.drawn.shellStates.size(), 3u);
  for (const ShellState& shell : draw.drawn.shellStates) {
    EXPECT_EQ(shell.material, material);
    ASSERT_TRUE(shell.hasMapper);
    EXPECT_EQ(shell.mapper.projection, 3);
  }
}

// A face's own mapping is kept in a cache made without a draw; the faces after it get the
// replaying draw's mapper back, or none when it has none.
TEST(ShadedFaces, OwnMappingsSurviveACacheMadeForSilhouettes) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(1, 1, 1);
  ASSERT_EQ(body->setFaceMaterialMapping(1, 1, OdGeMatrix3d(), 5, 1, 1), eOk);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrepRendererImpl renderer;
  renderer.attachBrep(&brep);
  renderer.turnCacheOn();
  RecordingViewportDraw viewport;
  ASSERT_TRUE(renderer.drawSilhouettes(&viewport));
  for (bool withMapper : {true, false}) {
    RecordingDraw draw;
    OdGiMapper mapper;
    mapper.projection = 3;
    if (withMapper) draw.entityTraits()->assignMapper(&mapper);
    renderer.drawBrep(&draw, kBrepDrawShaded, nullptr);
    ASSERT_EQ(draw.drawn.shellStates.size(), 6u);
    ASSERT_TRUE(draw.drawn.shellStates[0].hasMapper);
    EXPECT_EQ(draw.drawn.shellStates[0].mapper.projection, 5);
    for (size_t i = 1; i < 6; ++i) {
      EXPECT_EQ(draw.drawn.shellStates[i].hasMapper, withMapper) << i;
      if (withMapper) {
        EXPECT_EQ(draw.drawn.shellStates[i].mapper.projection, 3) << i;
      }
    }
    EXPECT_EQ(draw.entityTraits()->currentMapper() != nullptr, withMapper);
  }
}

// Sub-entity colours read back as they were set; a face's colour also goes to its edges; missing
// sub-entities, other kinds and an empty body are refused.
TEST(ShadedFaces, SubentityColoursAndMaterialsReadBack) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  OdCmColor out;
  EXPECT_EQ(body->setSubentityColor(1, 1, colorOf(0xC3000001u)), eInvalidInput);
  EXPECT_EQ(body->subentityColor(1, 1, out), eInvalidInput);
  body->makeBox(1, 1, 1);
  body->dropColorAttributes();
  EXPECT_EQ(body->subentityColor(1, 1, out), eNotApplicable);
  // Face 1's colour goes to the four edges of its loop.
  ASSERT_EQ(body->setSubentityColor(1, 1, colorOf(0xC2102030u)), eOk);
  int edgesOfFaceOne = 0;
  for (OdInt32 e = 1; e <= 12; ++e) {
    OdCmColor edge;
    if (body->subentityColor(2, e, edge) == eOk && edge.rawValue() == 0xC2102030u) ++edgesOfFaceOne;
  }
  EXPECT_EQ(edgesOfFaceOne, 4);
  struct Case {
    OdInt32 kind, index;
    OdUInt32 raw;
    OdResult result;
  };
  const Case cases[] = {{1, 1, 0xC2102030u, eOk},           {2, 12, 0xC3000003u, eOk},
                        {1, 6, 0xC0000000u, eOk},           {1, 7, 0xC3000001u, eInvalidInput},
                        {3, 1, 0xC3000001u, eInvalidInput}, {2, 0, 0xC3000001u, eInvalidInput}};
  for (const Case& c : cases) {
    EXPECT_EQ(body->setSubentityColor(c.kind, c.index, colorOf(c.raw)), c.result) << c.kind << " " << c.index;
    if (c.result != eOk) continue;
    OdCmColor back;
    ASSERT_EQ(body->subentityColor(c.kind, c.index, back), eOk);
    EXPECT_EQ(back.rawValue(), c.raw);
  }
  // Defaults go only where nothing is set.
  EXPECT_EQ(body->setDefaultColor(colorOf(0xC3000004u)), eOk);
  OdCmColor face2, face1;
  ASSERT_EQ(body->subentityColor(1, 2, face2), eOk);
  EXPECT_EQ(face2.colorIndexValue(), 4);
  ASSERT_EQ(body->subentityColor(1, 1, face1), eOk);
  EXPECT_EQ(face1.rawValue(), 0xC2102030u);

  OdUInt64 handle = 0;
  EXPECT_EQ(body->faceMaterial(1, 1, handle), eDeletedEntry);
  EXPECT_EQ(body->setFaceMaterial(2, 1, 5), eInvalidInput);
  EXPECT_EQ(body->setFaceMaterial(1, 0, 5), eInvalidInput);
  EXPECT_EQ(body->setFaceMaterial(1, 9, 5), eDeletedEntry);
  ASSERT_EQ(body->setFaceMaterial(1, 1, 0x51), eOk);
  EXPECT_EQ(body->setDefaultMaterial(0x77), eOk);
  ASSERT_EQ(body->faceMaterial(1, 1, handle), eOk);
  EXPECT_EQ(handle, 0x51u);
  ASSERT_EQ(body->faceMaterial(1, 2, handle), eOk);
  EXPECT_EQ(handle, 0x77u);
  OdGeMatrix3d mapping, back;
  mapping.setTranslation(OdGeVector3d(1, 2, 3));
  OdUInt8 projection = 0, tiling = 0, automatic = 0;
  EXPECT_EQ(body->faceMaterialMapping(1, 1, back, projection, tiling, automatic), eDeletedEntry);
  ASSERT_EQ(body->setFaceMaterialMapping(1, 1, mapping, 2, 3, 4), eOk);
  ASSERT_EQ(body->faceMaterialMapping(1, 1, back, projection, tiling, automatic), eOk);
  EXPECT_TRUE(back.isEqualTo(mapping));
  EXPECT_EQ(projection, 2);
  EXPECT_EQ(tiling, 3);
  EXPECT_EQ(automatic, 4);
}

// A cylinder's edges: two circles of the true length and the seam line.
TEST(ShadedFaces, EdgeLengthsAreTrue) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeFrustum(2, 1, 1, 1);
  double length = 0.0;
  ASSERT_EQ(body->edgeLengthSum(length), eOk);
  const double circles = 2 * 2 * 3.141592653589793;
  // With or without a seam edge, the circles must not come out short.
  EXPECT_TRUE(std::fabs(length - circles) < 1e-9 || std::fabs(length - circles - 2.0) < 1e-9) << length;
}

}  // namespace modeler_shaded_faces_test
