/*
 * Surrounds a pipeline stage with objects a test can set and read directly. TraitsContext supplies
 * the traits, deviations and viewport that a stage asks its context for, and counts the notices it
 * is sent. StampingGeometry goes at the end of the chain: each overridden call first logs the
 * primitive through its base class and then copies the traits from the context, so log and stamps
 * grow in step. SizedImage and MatrixViewport answer with the values they were given and compute
 * nothing.
 */
#pragma once
// Pieces shared by the metafile, clipper and linetype tests: a conveyor context over one traits
// record, a recording geometry that notes the traits in force at every primitive, and a raster
// image of a given size.

#include <functional>
#include <string>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/metafile/OdGiTraitsRecorder.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/gi/GiTestSupport.h"

namespace pipetest {

// A conveyor context whose traits object writes straight into its effective traits record.
class TraitsContext : public OdGiConveyorContext {
 public:
  OdGiContext* contextOfDrawing() override { return giContext; }
  // This and resolvedTraitsRecord() lead to the same object, so a value written through the traits
  // interface is in the resolved record at once, with no step in between.
  OdGiSubEntityTraits& drawableTraits() override { return traits; }
  const OdGiEffectiveTraitsData& resolvedTraitsRecord() const override { return traits.data(); }
  // The data is ignored: the record changes only through the traits member, and a test that
  // expects applied traits to appear in it will not see them.
  void applyTraitsData(const OdGiEffectiveTraitsData&) override {}
  const OdGiDrawableDesc* activeDrawableDescriptor() const override { return nullptr; }
  const OdGiDrawable* activeDrawable() const override { return nullptr; }
  const OdGiViewport* activeViewportInterface() const override { return viewport; }
  OdGsView* activeGsView() const override { return view; }
  void traitsChangedNotice() override {
    // The count goes up before the callback runs, so the callback already sees its own notice
    // included. The callback is optional, and calling an empty std::function would throw.
    ++notices;
    if (onNotice) onNotice();
  }
  bool isAbortRequested() override { return abortRequested; }
  const OdGiPathNode* activeDrawPath() const override { return nullptr; }
  // All three queries return the same object, so model and eye units share one tolerance, 0.01
  // unless a test changes it.
  const OdGiDeviation& deviationSource() const override { return deviation; }
  const OdGiDeviation& deviationInModelUnits() const override { return deviation; }
  const OdGiDeviation& deviationInEyeUnits() const override { return deviation; }
  OdUInt32 drawOptionBits() const override { return optionBits; }
  // Hands out the address of the member, so the caller can replace the pointer as well as read it.
  // It starts as null.
  OdGiEffectiveTraitsData** byBlockTraitsSlot() override { return &byBlock; }

  OdStaticRxObject<OdGiSubEntityTraitsForData> traits;
  gitest::FixedDeviation deviation{0.01};
  // The pointers here are borrowed. Nothing in this class deletes them, so a test must keep the
  // objects alive as long as the context is in use.
  OdGiContext* giContext = nullptr;
  const OdGiViewport* viewport = nullptr;
  OdGsView* view = nullptr;
  OdGiEffectiveTraitsData* byBlock = nullptr;
  OdUInt32 optionBits = 0;
  bool abortRequested = false;
  int notices = 0;
  std::function<void()> onNotice;
};

// The traits in force when a primitive arrived.
struct TraitsStamp {
  OdUInt32 color = 0;
  OdInt32 lineweight = 0;
  OdDbIdStub* layer = nullptr;
  OdInt32 fillType = 0;
  // Compares member by member; layers are equal only when they are the same stub, not when two
  // stubs look alike.
  bool operator==(const TraitsStamp&) const = default;
};

// Logs every primitive with the traits of its context at that moment.
class StampingGeometry : public gitest::RecordingGeometry {
 public:
  // Without a context each stamp keeps its default values, so the class can also serve where
  // traits do not matter.
  explicit StampingGeometry(const OdGiConveyorContext* context = nullptr) : m_context(context) {}
  // stamps[i] belongs to log[i] as long as only primitives overridden below arrive. A test that
  // clears one list must clear the other too, or the indices drift apart.
  std::vector<TraitsStamp> stamps;

  void receivePolyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* nv, const OdGeVector3d* e,
                       OdInt32 m) override {
    // The record is made first and the stamp second, as in the overrides that follow. None of them
    // changes the geometry.
    RecordingGeometry::receivePolyline(n, p, nv, e, m);
    stamp();
  }
  void receivePolygon(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* nv, const OdGeVector3d* e) override {
    RecordingGeometry::receivePolygon(n, p, nv, e);
    stamp();
  }
  void receiveMesh(OdInt32 r, OdInt32 c, const OdGePoint3d* v, const OdGiEdgeData* e, const OdGiFaceData* f,
                   const OdGiVertexData* d) override {
    RecordingGeometry::receiveMesh(r, c, v, e, f, d);
    stamp();
  }
  void receiveShell(OdInt32 n, const OdGePoint3d* v, OdInt32 s, const OdInt32* l, const OdGiEdgeData* e,
                    const OdGiFaceData* f, const OdGiVertexData* d) override {
    RecordingGeometry::receiveShell(n, v, s, l, e, f, d);
    stamp();
  }
  void receiveCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                              const OdGeVector3d* e) override {
    RecordingGeometry::receiveCircleBy3Points(a, b, c, e);
    stamp();
  }
  void receiveCircle(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) override {
    RecordingGeometry::receiveCircle(c, r, n, e);
    stamp();
  }
  void receiveArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 k,
                           const OdGeVector3d* e) override {
    RecordingGeometry::receiveArcBy3Points(a, b, c, k, e);
    stamp();
  }
  void receiveArc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double w, OdInt32 k,
                  const OdGeVector3d* e) override {
    RecordingGeometry::receiveArc(c, r, n, s, w, k, e);
    stamp();
  }
  void receiveEllipticalArc(const OdGeEllipArc3d& a, const OdGePoint3d* p, OdInt32 k, const OdGeVector3d* e) override {
    RecordingGeometry::receiveEllipticalArc(a, p, k, e);
    stamp();
  }
  void receiveRasterImage(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiRasterImage* i,
                          const OdGeFlatPoint* b, OdUInt32 n, bool t, double br, double co, double fa) override {
    RecordingGeometry::receiveRasterImage(o, u, v, i, b, n, t, br, co, fa);
    // The call above has just added this record, so back() is the image. The arguments are put
    // into fields meant for other primitives: n in flags, br in radius and fa in sweep.
    gitest::Primitive& p = log.back();
    p.flags = n;
    p.radius = br, p.sweep = fa;
    // The boundary points follow whatever points the record already holds, with z set to 0. With n
    // equal to 0 the array is not read.
    for (OdUInt32 k = 0; k < n; ++k) p.points.push_back(OdGePoint3d(b[k].x, b[k].y, 0.0));
    stamp();
  }
  void receiveMetafile(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiMetafile* m,
                       bool a, bool b) override {
    RecordingGeometry::receiveMetafile(o, u, v, m, a, b);
    stamp();
  }

 private:
  // Copies the values instead of keeping a reference, because the context's record goes on
  // changing after the primitive has passed. A stamp is added even without a context, which keeps
  // the count right.
  void stamp() {
    TraitsStamp s;
    if (m_context) {
      const OdGiEffectiveTraitsData& t = const_cast<OdGiConveyorContext*>(m_context)->resolvedTraitsRecord();
      s.color = t.color.rawValue();
      s.lineweight = t.lineweight;
      s.layer = t.layer;
      s.fillType = t.fillType;
    }
    stamps.push_back(s);
  }
  const OdGiConveyorContext* m_context;
};

// An image that only has a size and a depth; copies are new images of the same size.
class SizedImage : public OdGiRasterImage {
 public:
  SizedImage(OdUInt32 width, OdUInt32 height, OdUInt32 bits) : m_width(width), m_height(height), m_bits(bits) {}
  OdUInt32 widthInPixels() const override { return m_width; }
  OdUInt32 heightInPixels() const override { return m_height; }
  OdUInt32 bitsPerPixel() const override { return m_bits; }
  // The copy shares nothing with this image. It is built through OdRxObjectImpl, which supplies
  // the reference counting that the returned smart pointer relies on.
  OdRxObjectPtr cloneObject() const override {
    return OdRxObjectPtr(OdRxObjectImpl<SizedImage, OdGiRasterImage>::createObject(m_width, m_height, m_bits));
  }
  static OdGiRasterImagePtr create(OdUInt32 width, OdUInt32 height, OdUInt32 bits) {
    return OdRxObjectImpl<SizedImage, OdGiRasterImage>::createObject(width, height, bits);
  }

 private:
  OdUInt32 m_width, m_height, m_bits;
};

// A viewport whose matrices are given.
class MatrixViewport : public OdGiViewport {
 public:
  // The four matrices are independent and start as identity. No inverse is derived here, so a test
  // that sets modelToEye must also set a matching eyeToModel, and the same goes for the world
  // pair.
  OdGeMatrix3d modelToEye, eyeToModel, worldToEye, eyeToWorld;
  OdGeMatrix3d modelToEyeMatrix() const override { return modelToEye; }
  OdGeMatrix3d eyeToModelMatrix() const override { return eyeToModel; }
  OdGeMatrix3d worldToEyeMatrix() const override { return worldToEye; }
  OdGeMatrix3d eyeToWorldMatrix() const override { return eyeToWorld; }
  // The device area is fixed at 100 by 100 units with its lower left corner at the origin,
  // whatever the matrices are.
  void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override {
    lowerLeft = OdGeFlatPoint(0, 0);
    upperRight = OdGeFlatPoint(100, 100);
  }
};

}  // namespace pipetest
