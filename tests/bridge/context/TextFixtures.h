#pragma once
// A font whose glyphs are fixed shapes, and receivers that record what text drawing produces.

#include <cmath>
#include <vector>

#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDrawImpl.h"
#include "runtime/services/OdFont.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace bridge_text_fixtures {

// Every character is a stroke from (0, 0) to (0, 10) and a filled square of side 10, followed by a
// shell of one triangle; the advance is 10 and the font is 10 units high.
class StrokeFont : public OdFont {
 public:
  explicit StrokeFont(bool shapeFont) : m_shape(shapeFont) { setKindFlags(shapeFont ? kShapes11 : kTrueType); }

  OdResult readFontStream(OdStreamBuf*) override { return eOk; }
  OdResult emitCharacterGeometry(OdUInt16 code, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                                 const OdTextCharProperties& properties) override {
    codes.push_back(code);
    flags.push_back(properties.flags);
    const OdGePoint3d stroke[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0)};
    const OdGePoint3d square[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0),
                                   OdGePoint3d(0, 10, 0)};
    const OdInt32 faces[4] = {3, 0, 1, 2};
    if (geometry) {
      geometry->receivePolyline(2, stroke, nullptr, nullptr, -1);
      geometry->receivePolygon(4, square, nullptr, nullptr);
      geometry->receiveShell(4, square, 4, faces, nullptr, nullptr, nullptr);
    }
    advance.set(10.0, 0.0);
    return eOk;
  }
  OdResult emitCharacterVariant(OdUInt16 code, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                const OdTextCharProperties& properties) override {
    codes.push_back(code);
    flags.push_back(properties.flags);
    const OdGePoint3d stroke[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0)};
    if (draw && draw->baseGeometry()) draw->baseGeometry()->drawPolylinePoints(2, stroke, nullptr, -1);
    advance.set(10.0, 0.0);
    return eOk;
  }
  double ascentHeight() const override { return 10.0; }
  double descentDepth() const override { return 0.0; }
  int definedCodes(OdArray<OdUInt16>&) const override { return 0; }
  bool definesCharacter(OdUInt16) const override { return true; }
  bool isShapeFont() const override { return m_shape; }

  std::vector<OdUInt16> codes;
  std::vector<OdUInt16> flags;

 private:
  bool m_shape;
};

using Font = OdStaticRxObject<StrokeFont>;

// A style over the font with its fonts marked as loaded.
inline OdGiTextStyle styleWith(OdFont* font, double height = 1.0) {
  OdGiTextStyle style;
  style.assignFonts(OdFontPtr(font), OdFontPtr());
  style.markShapeFont(font->isShapeFont());
  style.assignTextHeight(height);
  style.markFontsLoaded(true);
  return style;
}

// The primitives that reach the end of a conveyor, with the extrusion each curve came with.
class RecordingGeometry : public OdGiEmptyGeometry {
 public:
  struct Curve {
    std::vector<OdGePoint3d> points;
    const OdGeVector3d* extrusion;
  };
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d* extrusion,
                       OdInt32) override {
    polylines.push_back({std::vector<OdGePoint3d>(points, points + count), extrusion});
  }
  void receivePolygon(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*) override { ++polygons; }
  void receiveShell(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
                    const OdGiVertexData*) override {
    ++shells;
  }
  std::vector<Curve> polylines;
  int polygons = 0;
  int shells = 0;
};

// A world draw that records the world points of every polyline drawn through it.
class RecordingDraw : public OdGiTransformed<OdGiWorldDrawImpl> {
 public:
  OdInt32 regenerationKind() const override { return kind; }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    std::vector<OdGePoint3d> world;
    const OdGeMatrix3d m = stackedModelMatrix();
    for (OdInt32 i = 0; i < count; ++i) world.push_back(OdGeMatrix3d::transformPoint(m, points[i]));
    polylines.push_back(world);
    depths.push_back(stackDepth());
  }
  std::vector<std::vector<OdGePoint3d>> polylines;
  std::vector<std::size_t> depths;
  OdInt32 kind = 1;
};

using Draw = OdStaticRxObject<RecordingDraw>;

inline bool near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

}  // namespace bridge_text_fixtures
