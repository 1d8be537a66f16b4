/*
 * Stands in for the drawing side of the library so that a test can see what a body draws, and
 * declares the helpers that make and measure bodies. A draw object owns a Drawn record and hands
 * out traits and a geometry that both write into it. The geometry reads the traits at each
 * polyline and shell, so what a body sets counts only if it is set before the drawing call. The
 * counts add up over the life of the draw object unless a test clears them.
 */
#pragma once
// Helpers of the modeler tests: a drawing context that keeps what is drawn, bodies made from the
// primitive builders or from model text, and measures of a tessellation.

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "acis/file/File.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/render/wrRenderCache.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace modelertest {

// The traits in force when a shell was drawn, and the normals it came with.
struct ShellState {
  OdUInt32 color = 0;
  OdDbIdStub* material = nullptr;
  bool hasMapper = false;
  // Holds the last mapper assigned, and so means something only while hasMapper is true.
  OdGiMapper mapper;
  OdInt32 marker = 0;
  // Filled in by the geometry when the shell is drawn, as the traits do not know about normals.
  bool faceNormals = false;
  bool vertexNormals = false;
};

struct Drawn {
  std::vector<ShellState> shellStates;
  std::vector<std::vector<OdGePoint3d>> polylines;
  // One entry for each polyline, at the same index: the marker in force when it was drawn.
  std::vector<OdInt32> polylineMarkers;
  int arcs = 0;
  int circles = 0;  // by centre
  int threePointArcs = 0;
  int circlesBy3Points = 0;
  int arcsByCenter = 0;
  int nurbs = 0;
  int shells = 0;
  OdUInt64 triangles = 0;
  // Each marker assigned, in order, whether or not something was drawn under it.
  std::vector<OdInt32> markers;
  int pushes = 0;
  int pops = 0;
  // Counts drawing calls only: markers and matrix pushes and pops are left out, so a body that
  // sets traits but draws nothing gives 0.
  size_t calls() const {
    return polylines.size() + arcs + circles + threePointArcs + circlesBy3Points + arcsByCenter + nurbs + shells;
  }
};

class RecordingTraits : public OdGiSubEntityTraits {
 public:
  explicit RecordingTraits(Drawn& drawn) : m_drawn(drawn) {}
  void assignSelectionMarker(OdInt32 marker) override {
    m_drawn.markers.push_back(marker);
    m_marker = marker;
  }
  OdInt32 marker() const { return m_marker; }
  void assignTrueColor(const OdCmRawColor& color) override { m_color = color; }
  // Index and true color share m_color, so the one assigned last is the one in force.
  void assignColorIndex(OdUInt16 index) override {
    OdUInt32 word = m_color.rawValue();
    OdCmRawColor::setColorIndex(word, static_cast<OdInt16>(index));
    m_color = OdCmRawColor(word);
  }
  OdCmRawColor currentTrueColor() const override { return m_color; }
  OdUInt16 currentColorIndex() const override { return static_cast<OdUInt16>(m_color.colorIndex()); }
  void assignMaterial(OdDbIdStub* material) override { m_material = material; }
  OdDbIdStub* currentMaterial() const override { return m_material; }
  // The mapper is copied, so the record does not depend on the caller's object after the call.
  // Null clears the flag and leaves the old copy behind it.
  void assignMapper(const OdGiMapper* mapper) override {
    m_hasMapper = mapper != nullptr;
    if (mapper) m_mapper = *mapper;
  }
  const OdGiMapper* currentMapper() const override { return m_hasMapper ? &m_mapper : nullptr; }
  ShellState state() const {
    ShellState state;
    state.color = m_color.rawValue();
    state.material = m_material;
    state.hasMapper = m_hasMapper;
    state.mapper = m_mapper;
    state.marker = m_marker;
    return state;
  }

 private:
  Drawn& m_drawn;
  OdInt32 m_marker = 0;
  OdCmRawColor m_color;
  OdDbIdStub* m_material = nullptr;
  bool m_hasMapper = false;
  OdGiMapper m_mapper;
};

class RecordingGeometry : public OdGiViewportGeometry {
 public:
  RecordingGeometry(Drawn& drawn, RecordingTraits& traits) : m_drawn(drawn), m_traits(traits) {}
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    m_drawn.polylines.emplace_back(points, points + count);
    m_drawn.polylineMarkers.push_back(m_traits.marker());
  }
  void drawEllipticalArc(const OdGeEllipArc3d&, const OdGePoint3d*, OdInt32) override { ++m_drawn.arcs; }
  void drawCircleByCenter(const OdGePoint3d&, double, const OdGeVector3d&) override { ++m_drawn.circles; }
  void drawArcBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&, OdInt32) override {
    ++m_drawn.threePointArcs;
  }
  void drawCircleBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&) override {
    ++m_drawn.circlesBy3Points;
  }
  void drawArcByCenter(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d&, double, OdInt32) override {
    ++m_drawn.arcsByCenter;
  }
  void drawNurbsCurve(const OdGeNurbCurve3d&) override { ++m_drawn.nurbs; }
  void drawShellFaces(OdInt32, const OdGePoint3d*, OdInt32 size, const OdInt32*, const OdGiEdgeData*,
                      const OdGiFaceData* faces, const OdGiVertexData* vertices) override {
    ShellState state = m_traits.state();
    // faces and vertices may be null, or present without normals; both give false.
    state.faceNormals = faces && faces->normals;
    state.vertexNormals = vertices && vertices->normals;
    m_drawn.shellStates.push_back(state);
    ++m_drawn.shells;
    // The face list holds a corner count before the indices of each face, so a triangle takes 4
    // entries: a size of 8 is 2 triangles. The number is right only for shells made of triangles
    // alone.
    m_drawn.triangles += static_cast<OdUInt64>(size) / 4;
  }
  void stackMatrix(const OdGeMatrix3d&) override { ++m_drawn.pushes; }
  void unstackMatrix() override { ++m_drawn.pops; }

 private:
  Drawn& m_drawn;
  RecordingTraits& m_traits;
};

class RecordingDrawBase : public OdGiCommonDraw {
 public:
  RecordingDrawBase() : m_traits(drawn), m_geometry(drawn, m_traits) {}
  OdGiSubEntityTraits* entityTraits() const override {
    // The interface asks through a const method but wants an object it can write to.
    return const_cast<OdStaticRxObject<RecordingTraits>*>(&m_traits);
  }
  OdGiGeometry* baseGeometry() const override { return const_cast<OdStaticRxObject<RecordingGeometry>*>(&m_geometry); }
  double tessellationDeviation(OdUInt32, const OdGePoint3d&) const override { return deviation; }
  OdUInt32 isolineCount() const override { return isolines; }
  OdGiContext* drawContext() const override { return context; }
  // Declared before m_traits and m_geometry because members are built in declaration order and
  // both are given a reference to it.
  Drawn drawn;
  // Public so that a test can set it before drawing; the same deviation is answered whatever kind
  // and point are asked about.
  double deviation = 0.001;
  OdUInt32 isolines = 4;
  OdGiContext* context = nullptr;

 private:
  OdStaticRxObject<RecordingTraits> m_traits;
  OdStaticRxObject<RecordingGeometry> m_geometry;
};

using RecordingDraw = OdStaticRxObject<RecordingDrawBase>;

// A viewport looking along -direction (the direction points from the target to the eye).
class RecordingViewport : public OdGiViewport {
 public:
  // Both matrices are the identity, so eye and model coordinates are the same here and only
  // direction tells one view from another.
  OdGeMatrix3d modelToEyeMatrix() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d eyeToModelMatrix() const override { return OdGeMatrix3d(); }
  void deviceCorners(OdGeFlatPoint&, OdGeFlatPoint&) const override {}
  OdGeVector3d viewDirectionVector() const override { return direction; }
  OdGeVector3d direction = OdGeVector3d(0, 0, 1);
};

// The viewport twin of RecordingDrawBase: it records into a Drawn of its own, so what is drawn
// here does not show in the counts of the other.
class RecordingViewportDrawBase : public OdGiViewportDraw {
 public:
  RecordingViewportDrawBase() : m_traits(drawn), m_geometry(drawn, m_traits) {}
  OdGiSubEntityTraits* entityTraits() const override {
    return const_cast<OdStaticRxObject<RecordingTraits>*>(&m_traits);
  }
  OdGiViewportGeometry* viewportGeometry() const override {
    return const_cast<OdStaticRxObject<RecordingGeometry>*>(&m_geometry);
  }
  OdGiViewport* currentViewport() const override { return const_cast<OdStaticRxObject<RecordingViewport>*>(&viewport); }
  double tessellationDeviation(OdUInt32, const OdGePoint3d&) const override { return 0.001; }
  Drawn drawn;
  OdStaticRxObject<RecordingViewport> viewport;

 private:
  OdStaticRxObject<RecordingTraits> m_traits;
  OdStaticRxObject<RecordingGeometry> m_geometry;
};

using RecordingViewportDraw = OdStaticRxObject<RecordingViewportDrawBase>;

// A drawing body, without the module: the body's own class needs no registration to work.
inline OdSmartPtr<OdModelerGeometryImpl> newBody() { return OdRxObjectImpl<OdModelerGeometryImpl>::createObject(); }

// The body holding the model text; null when it does not read.
OdSmartPtr<OdModelerGeometryImpl> bodyFromText(const std::string& text, OdResult* result = nullptr);
// The fixture's text from tests/data/modeler; empty when it is missing.
std::string fixtureText(const std::string& name);

struct Counts {
  // coedges counts the uses of edges by loops and so differs from edges, which counts each edge
  // once.
  int lumps = 0, shells = 0, faces = 0, loops = 0, coedges = 0, edges = 0, vertices = 0;
};
// Walks every level with the traversers.
Counts walk(const OdModelerGeometry& body);

// Area of the triangles and the number of mesh edges (by merged end points) used other than twice.
struct MeshMeasure {
  double area = 0.0;
  OdUInt64 triangles = 0;
  OdUInt64 unpairedEdges = 0;
  // The box round the drawn triangles; both stay default points when there are none.
  OdGePoint3d low, high;
};
// The tolerance serves only to match edge ends; area and box use the unrounded points, under the
// cache's transform.
MeshMeasure measure(const wrRenderCache& cache, double weldTolerance);

}  // namespace modelertest
