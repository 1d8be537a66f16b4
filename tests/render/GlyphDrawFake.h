/*
 * Records what a drawable sends to a viewport so that a test can inspect it afterwards. Draw owns
 * the traits, geometry, viewport and context and hands them out through the drawing interfaces.
 * The geometry refers to those same traits and reads the current colour when a primitive arrives,
 * so a drawable has to set its colour before it draws. Points go through the top of the matrix
 * stack before they are stored. Nothing here empties the recorded vectors, so whoever reuses a
 * Draw clears them between drawings.
 */
#pragma once
// A viewport drawing that keeps what a glyph draws in world coordinates: segments (each polyline
// edge) and circles, each with the colour current when it was drawn. The viewport gives a fixed
// pixel density, eye point and view direction; the context a database, a plot flag and glyph sizes.

#include <cmath>
#include <vector>

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace glyphtest {

struct Segment {
  OdGePoint3d from, to;
  OdUInt32 color;
};
struct Circle {
  OdGePoint3d center;
  double radius;
  OdGeVector3d normal;
  OdUInt32 color;
};

class Traits : public OdGiSubEntityTraits {
 public:
  void assignTrueColor(const OdCmRawColor& color) override { current = color; }
  OdCmRawColor currentTrueColor() const override { return current; }
  void assignFillMode(OdInt32 mode) override { fillMode = mode; }
  // Only a null id counts as cleared, and a later non-null id turns the flag off again.
  void assignLinetype(OdDbIdStub* id) override { linetypeCleared = id == nullptr; }
  void assignLineWeight(int weight) override { lineweight = weight; }
  void assignThickness(double value) override { thickness = value; }
  void assignShadowMode(OdUInt32 flags) override { shadow = flags; }
  // A test compares the raw colour with this start value after drawing, which shows whether a
  // glyph put the previous colour back.
  OdCmRawColor current{0xC3000007u};
  OdInt32 fillMode = 0;
  bool linetypeCleared = false;
  int lineweight = -1;
  double thickness = -1.0;
  OdUInt32 shadow = 0;
};

class Geometry : public OdGiViewportGeometry {
 public:
  explicit Geometry(const Traits& traits) : m_traits(traits) {}
  OdGeMatrix3d stackedModelMatrix() const override { return model(); }
  OdGeMatrix3d stackedInverseModelMatrix() const override { return model().inverse(); }
  void stackMatrix(const OdGeMatrix3d& xform) override {
    // Each entry is the full product down to the base, so the top alone maps to world coordinates
    // and a pop brings back the outer matrix.
    stack.push_back(model() * xform);
    ++pushes;
  }
  void unstackMatrix() override {
    if (!stack.empty()) stack.pop_back();
  }
  void drawCircleByCenter(const OdGePoint3d& c, double r, const OdGeVector3d& n) override {
    const OdGeMatrix3d m = model();
    // The radius grows by the length of the matrix's x axis, which fits uniform scaling: radius 3
    // under a scale of 2 is stored as 6.
    circles.push_back({OdGeMatrix3d::transformPoint(m, c), r * m.axisX().length(), OdGeMatrix3d::transformVector(m, n),
                       m_traits.current.rawValue()});
  }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    const OdGeMatrix3d m = model();
    // n points give n - 1 edges, so a count of 0 or 1 records nothing and a closed outline has to
    // repeat its first point.
    for (OdInt32 i = 0; i + 1 < count; ++i)
      segments.push_back({OdGeMatrix3d::transformPoint(m, points[i]), OdGeMatrix3d::transformPoint(m, points[i + 1]),
                          m_traits.current.rawValue()});
  }
  OdGeMatrix3d model() const { return stack.empty() ? base : stack.back(); }

  OdGeMatrix3d base;  // model to world of the drawable
  std::vector<OdGeMatrix3d> stack;
  std::vector<Segment> segments;
  std::vector<Circle> circles;
  // Counts the matrices ever stacked; unstacking does not lower it.
  int pushes = 0;

 private:
  const Traits& m_traits;
};

class Viewport : public OdGiViewport {
 public:
  OdGeMatrix3d modelToEyeMatrix() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d eyeToModelMatrix() const override { return OdGeMatrix3d(); }
  void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override {
    lowerLeft = OdGeFlatPoint(0, 0);
    upperRight = OdGeFlatPoint(800, 600);
  }
  // The same density holds at any point, so at 100 pixels per unit a 20 pixel size is 0.2 units.
  void pixelDensityAt(const OdGePoint3d&, OdGeFlatPoint& out, bool) const override { out = density; }
  OdGePoint3d eyePoint() const override { return eye; }
  OdGeVector3d viewDirectionVector() const override { return direction; }
  OdRxObject* viewportObjectRef() const override { return colors; }
  OdGeFlatPoint density{100.0, 100.0};
  // The view's contextual colours; none by default.
  OdRxObject* colors = nullptr;
  OdGePoint3d eye{0.0, 0.0, 1000.0};
  OdGeVector3d direction{0.0, 0.0, 1.0};
};

class Context : public DummyContext {
 public:
  OdRxObject* drawingDatabase() const override { return database; }
  bool plotGenerationFlag() const override { return plotting; }
  OdUInt32 kindSettingA(OdUInt32 kind) const override { return kind == 1 ? cameraGlyph : lightGlyph; }
  OdRxObject* database = nullptr;
  bool plotting = false;
  OdUInt32 cameraGlyph = 50;
  OdUInt32 lightGlyph = 0;
};

// Made as OdStaticRxObject<Draw>.
class Draw : public OdGiViewportDraw {
 public:
  Draw() : geometry(traits) {}
  OdInt32 regenerationKind() const override { return regeneration; }
  // The interface getters are const but return mutable pointers, hence the casts here and below;
  // the Draw itself must not be a const object.
  OdGiSubEntityTraits* entityTraits() const override { return const_cast<OdStaticRxObject<Traits>*>(&traits); }
  OdGiContext* drawContext() const override {
    return hasContext ? const_cast<OdStaticRxObject<Context>*>(&context) : nullptr;
  }
  OdGiViewport* currentViewport() const override { return const_cast<OdStaticRxObject<Viewport>*>(&viewport); }
  OdGiViewportGeometry* viewportGeometry() const override { return const_cast<OdStaticRxObject<Geometry>*>(&geometry); }
  OdStaticRxObject<Traits> traits;
  OdStaticRxObject<Geometry> geometry;
  OdStaticRxObject<Viewport> viewport;
  OdStaticRxObject<Context> context;
  OdInt32 regeneration = kGiRegenStandardDisplay;
  bool hasContext = true;

  // The largest distance of any drawn point from a centre, in world units.
  double reach(const OdGePoint3d& centre) const {
    double r = 0.0;
    // The point of a segment farthest from a centre is one of its ends, so the ends are enough.
    for (const Segment& s : geometry.segments) r = std::max({r, s.from.distanceTo(centre), s.to.distanceTo(centre)});
    // Centre distance plus radius is exact for a circle around the centre or with the centre in
    // its plane, and otherwise an upper bound.
    for (const Circle& c : geometry.circles) r = std::max(r, c.center.distanceTo(centre) + c.radius);
    return r;
  }
  std::size_t drawn() const { return geometry.segments.size() + geometry.circles.size(); }
};

// The world drawing that comes first; it draws nothing itself.
class WorldDraw : public OdGiWorldDraw {
 public:
  OdInt32 regenerationKind() const override { return regeneration; }
  OdInt32 regeneration = kGiRegenStandardDisplay;
};

// Packs a colour in the form of the recorded raw values, so the two compare directly: rgb(255, 52,
// 0) is 0xC2FF3400.
inline OdUInt32 rgb(OdUInt8 r, OdUInt8 g, OdUInt8 b) {
  return 0xC2000000u | (OdUInt32(r) << 16) | (OdUInt32(g) << 8) | b;
}

}  // namespace glyphtest
