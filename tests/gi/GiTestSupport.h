/*
 * Gives the graphics-interface tests both ends of a conveyor: a context that supplies traits and
 * deviations, and a receiver that turns each call into a record a test can compare afterwards. The
 * fixture starts the run time before a test body and takes it down in reverse afterwards, so
 * conveyor objects belong inside that span. The receiver copies points and vectors into its log,
 * and the records therefore outlive the arrays of the sender. The context reads its effective
 * traits from a sink that tests may change directly, and no notice is needed for a change to show.
 */
#pragma once
// Shared pieces of the graphics-interface tests: a started run time with the graphics module, a
// receiver that writes every primitive into a log, and a conveyor context with settable traits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/interfaces/OdGiClassRegistration.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace gitest {

// One function-local static serves every test that includes this header, because an inline
// function has a single instance in the whole program. It outlives each start and stop of the run
// time, which is handed its address.
inline OdStaticRxObject<ExSystemServices>& services() {
  static OdStaticRxObject<ExSystemServices> s;
  return s;
}

// A started run time with the graphics interfaces and the graphics module.
class GiModuleTest : public ::testing::Test {
 protected:
  // The order matters: the classes are registered in a started run time, and the module is loaded
  // after them. A failed start leaves this method at once, before anything is registered.
  void SetUp() override {
    ASSERT_TRUE(startObjectRuntime(&services()));
    odGiRegisterLibrary();
    loadGiModule();
  }
  // Undoes SetUp step by step in reverse, so the module goes while its classes are still
  // registered, and the classes go while the run time still stands.
  void TearDown() override {
    releaseGiModule();
    odGiUnregisterLibrary();
    stopObjectRuntime();
  }
};

// Gives text that is stable enough to compare: values within 1e-9 of zero, negative zero included,
// become "0", and the rest keep six significant digits. So -1e-12 gives "0" and 1234567 gives
// "1.23457e+06".
inline std::string num(double v) {
  if (std::fabs(v) < 1e-9) v = 0.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}
inline std::string triple(double x, double y, double z) {
  std::string text("(");
  text.append(num(x)).append(",").append(num(y)).append(",").append(num(z)).append(")");
  return text;
}
inline std::string pt(const OdGePoint3d& p) { return triple(p.x, p.y, p.z); }
inline std::string vec(const OdGeVector3d& v) { return triple(v.x, v.y, v.z); }

// One received primitive.
struct Primitive {
  std::string kind;
  std::vector<OdGePoint3d> points;
  // Runs of a vertex count followed by that many vertex indices, as the shell call delivers them.
  std::vector<OdInt32> faceList;
  // Stays empty unless a shell arrives with edge visibilities; then it has one entry per edge, in
  // face list order.
  std::vector<OdUInt8> edgeVisibility;
  // For meshes and shells this tells only that face normals were supplied; a mesh leaves the
  // vector below at its default.
  bool hasNormal = false;
  OdGeVector3d normal;
  bool hasExtrusion = false;
  OdGeVector3d extrusion;
  // Set by polylines alone. A polyline sent with -1 looks the same as one of the kinds that carry
  // no marker.
  OdInt32 marker = -1;
  OdInt32 arcKind = -1;
  double radius = 0.0;
  double sweep = 0.0;
  OdInt32 rows = 0, columns = 0;
  bool hasEnds = false;
  OdGePoint3d ends[2];
  OdGeEllipArc3d ellipse;
  OdUInt32 flags = 0;
};

// Writes every primitive it receives into its log.
class RecordingGeometry : public OdGiConveyorGeometry {
 public:
  std::vector<Primitive> log;

  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const Primitive& p : log) out.push_back(p.kind);
    return out;
  }
  // The reference points into the log's vector, so it holds only until the next primitive is
  // added. Each receiver below fills its record before returning.
  Primitive& add(const std::string& kind) {
    log.emplace_back();
    log.back().kind = kind;
    return log.back();
  }
  // A null vector clears the flag and leaves the slot untouched, so a test should look at the flag
  // before it trusts the vector.
  static void setVector(bool& has, OdGeVector3d& slot, const OdGeVector3d* v) {
    has = v != nullptr;
    if (v) slot = *v;
  }

  void receiveLwPolyline(const OdGiPolyline&, const OdGeMatrix3d*, OdUInt32, OdUInt32) override { add("lwpolyline"); }
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 marker) override {
    Primitive& p = add("polyline");
    p.points.assign(points, points + count);
    setVector(p.hasNormal, p.normal, normal);
    setVector(p.hasExtrusion, p.extrusion, extrusion);
    p.marker = marker;
  }
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override {
    Primitive& p = add("polygon");
    p.points.assign(points, points + count);
    setVector(p.hasNormal, p.normal, normal);
    setVector(p.hasExtrusion, p.extrusion, extrusion);
  }
  void receiveInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override { add("xline").points = {a, b}; }
  void receiveRay(const OdGePoint3d& a, const OdGePoint3d& b) override { add("ray").points = {a, b}; }
  // The vertices form a full grid, so their number is the product of both counts: 41 by 41 gives
  // 1681 points. Edge and vertex data are not recorded.
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData*,
                   const OdGiFaceData* faces, const OdGiVertexData*) override {
    Primitive& p = add("mesh");
    p.rows = rows, p.columns = columns;
    p.points.assign(vertices, vertices + rows * columns);
    p.hasNormal = faces && faces->normals;
  }
  void receiveShell(OdInt32 count, const OdGePoint3d* vertices, OdInt32 size, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData*) override {
    Primitive& p = add("shell");
    p.points.assign(vertices, vertices + count);
    p.faceList.assign(faceList, faceList + size);
    if (edges && edges->visibilities) {
      OdInt32 edgeCount = 0;
      // The visibility array comes without a length, so it is worked out from the face list. Each
      // step jumps over a count and its indices, and the absolute value lets a negative count work
      // too. For {3,0,1,2,3,0,2,3} the index goes 0, 4, 8 and the sum is 6 edges.
      for (OdInt32 i = 0; i < size; i += 1 + std::abs(faceList[i])) edgeCount += std::abs(faceList[i]);
      p.edgeVisibility.assign(edges->visibilities, edges->visibilities + edgeCount);
    }
    p.hasNormal = faces && faces->normals;
    // Only the first face's normal is kept, which describes the whole shell just when its faces
    // share one direction.
    if (p.hasNormal) p.normal = faces->normals[0];
  }
  void receiveCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                              const OdGeVector3d* extrusion) override {
    Primitive& p = add("circle3p");
    p.points = {a, b, c};
    setVector(p.hasExtrusion, p.extrusion, extrusion);
  }
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override {
    Primitive& p = add("circle");
    p.points = {center};
    p.radius = radius;
    p.hasNormal = true, p.normal = normal;
    setVector(p.hasExtrusion, p.extrusion, extrusion);
  }
  void receiveArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 kind,
                           const OdGeVector3d* extrusion) override {
    Primitive& p = add("arc3p");
    p.points = {a, b, c};
    p.arcKind = kind;
    setVector(p.hasExtrusion, p.extrusion, extrusion);
  }
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& start,
                  double sweep, OdInt32 kind, const OdGeVector3d* extrusion) override {
    Primitive& p = add("arc");
    // The second point is the center moved by the start vector exactly as received; it is not
    // scaled by the radius.
    p.points = {center, center + start};
    p.radius = radius, p.sweep = sweep, p.arcKind = kind;
    p.hasNormal = true, p.normal = normal;
    setVector(p.hasExtrusion, p.extrusion, extrusion);
  }
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind,
                            const OdGeVector3d* extrusion) override {
    Primitive& p = add("ellipse");
    p.ellipse = arc;
    p.arcKind = kind;
    p.hasEnds = ends != nullptr;
    // The end points are optional. Without them the flag is false and both slots keep their
    // default points.
    if (ends) p.ends[0] = ends[0], p.ends[1] = ends[1];
    setVector(p.hasExtrusion, p.extrusion, extrusion);
  }
  void receiveNurbsCurve(const OdGeNurbCurve3d&) override { add("nurbs"); }
  void receiveText(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, const OdChar*, OdInt32, bool,
                   const OdGiTextStyle*, const OdGeVector3d*) override {
    add("text").points = {position};
  }
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, OdInt32,
                    const OdGiTextStyle*, const OdGeVector3d*) override {
    add("shape").points = {position};
  }
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d&, const OdGeVector3d&, const OdGiRasterImage*,
                          const OdGeFlatPoint*, OdUInt32, bool, double, double, double) override {
    add("image").points = {origin};
  }
  void receiveMetafile(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiMetafile*, bool,
                       bool) override {
    add("metafile");
  }
  // The flags arrive by reference but are only read here, so the caller finds its value unchanged.
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d&, OdUInt32& flags) override { add("box").flags = flags; }
};

// Fixed deviations per kind.
class FixedDeviation : public OdGiDeviation {
 public:
  explicit FixedDeviation(double value = 0.0) : m_value(value) {}
  // Kind and point are ignored, so one number answers for every request. A test may change the
  // public value between calls.
  double toleranceFor(OdUInt32, const OdGePoint3d&) const override { return m_value; }
  double m_value;
};

// A traits sink that keeps what it is given.
class KeepingTraits : public OdStaticRxObject<OdGiSubEntityTraits> {
 public:
  void assignTrueColor(const OdCmRawColor& color) override { trueColor = color; }
  OdCmRawColor currentTrueColor() const override { return trueColor; }
  void assignColorIndex(OdUInt16 index) override { colorIndex = index; }
  OdUInt16 currentColorIndex() const override { return colorIndex; }
  void assignFillMode(OdInt32 mode) override { fillMode = mode; }
  OdInt32 currentFillMode() const override { return fillMode; }
  // Unlike the other traits, markers are appended rather than replaced, which lets a test check
  // their order and repeats.
  void assignSelectionMarker(OdInt32 marker) override { markers.push_back(marker); }
  void assignDrawFlags(OdUInt32 flags) override { drawFlags = flags; }
  OdUInt32 currentDrawFlags() const override { return drawFlags; }
  void assignSecondaryColor(const OdCmRawColor& color) override { secondary = color; }
  OdCmRawColor currentSecondaryColor() const override { return secondary; }
  void assignLineWeight(int lw) override { lineweight = lw; }
  int currentLineWeight() const override { return lineweight; }

  // These initial values are what the getters return until something is assigned.
  OdCmRawColor trueColor{0xC3000007u};
  OdCmRawColor secondary{0xC2000000u};
  OdUInt16 colorIndex = 7;
  OdInt32 fillMode = 2;
  OdUInt32 drawFlags = 0;
  int lineweight = 0;
  std::vector<OdInt32> markers;
};

// A conveyor context whose effective traits follow the keeping traits sink at every notice.
class TestConveyorContext : public OdGiConveyorContext {
 public:
  OdGiContext* contextOfDrawing() override { return giContext; }
  OdGiSubEntityTraits& drawableTraits() override { return traits; }
  // The record is refreshed on each read, so a test that writes to the sink directly sees the
  // change here at once. Only the fill type and draw flags are carried over; other fields keep
  // their defaults. Every call returns the same object, so a reference held from before changes
  // with the next read.
  const OdGiEffectiveTraitsData& resolvedTraitsRecord() const override {
    m_record.fillType = traits.fillMode;
    m_record.drawFlags = traits.drawFlags;
    return m_record;
  }
  void applyTraitsData(const OdGiEffectiveTraitsData&) override {}
  const OdGiDrawableDesc* activeDrawableDescriptor() const override { return nullptr; }
  const OdGiDrawable* activeDrawable() const override { return nullptr; }
  const OdGiViewport* activeViewportInterface() const override { return nullptr; }
  OdGsView* activeGsView() const override { return nullptr; }
  // Counts the notices and does nothing else.
  void traitsChangedNotice() override { ++notices; }
  bool isAbortRequested() override { return false; }
  const OdGiPathNode* activeDrawPath() const override { return nullptr; }
  // All three deviation sources share one object, so setting its value changes the tolerance in
  // model and eye units alike.
  const OdGiDeviation& deviationSource() const override { return deviation; }
  const OdGiDeviation& deviationInModelUnits() const override { return deviation; }
  const OdGiDeviation& deviationInEyeUnits() const override { return deviation; }
  OdUInt32 drawOptionBits() const override { return optionBits; }

  KeepingTraits traits;
  FixedDeviation deviation;
  OdGiContext* giContext = nullptr;
  OdUInt32 optionBits = 0;
  int notices = 0;

 private:
  // Mutable because the const getter above rewrites it on each call.
  mutable OdGiEffectiveTraitsData m_record;
};

}  // namespace gitest
