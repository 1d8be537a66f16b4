// The spatial filter: one extents measurement per primitive through an inner accumulator, then the
// primitive goes whole, with the arguments it came with, to the destination its box chooses.

#include <cmath>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/conveyor/OdGiConveyorConnector.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gi/stages/OdGiExtAccum.h"
#include "gi/stages/OdGiSpatialFilter.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// An output that only stores where it is routed.
class StoringOutput : public OdGiConveyorOutput {
 public:
  void routeTo(OdGiConveyorGeometry& destination) override { m_destination = &destination; }
  OdGiConveyorGeometry& routedTo() override { return *m_destination; }
  OdGiConveyorGeometry* m_destination = &OdGiEmptyGeometry::defaultInstance();
};

class OdGiSpatialFilterImpl : public OdGiConveyorNodeImpl<OdGiSpatialFilterImpl, OdGiSpatialFilter>,
                              public OdGiGeometrySimplifier {
  using Node = OdGiConveyorNodeImpl<OdGiSpatialFilterImpl, OdGiSpatialFilter>;

 public:
  enum Side { kInside = 1, kCrossing = 2, kOutside = 3 };

  OdGiSpatialFilterImpl() : m_accum(odGiCreateStage<OdGiExtAccum>()) { m_accum->inputSide().attachSource(m_connector); }
  ~OdGiSpatialFilterImpl() override { m_accum->inputSide().detachSource(m_connector); }

  OdGiConveyorOutput& outputSide() override { return m_main; }
  OdGiConveyorOutput& crossingOutput() override { return m_crossing; }
  OdGiConveyorOutput& outsideOutput() override { return m_outside; }

  bool isEmptyFilter() const { return !rectangleValid() && !m_lowerOn && !m_upperOn; }
  bool rectangleValid() const { return m_min.x <= m_max.x && m_min.y <= m_max.y; }
  OdGiConveyorGeometry& feedTarget() {
    return isEmptyFilter() ? *m_outside.m_destination : static_cast<OdGiConveyorGeometry&>(*this);
  }

  void assignFilter(const OdGeFlatPoint& minimum, const OdGeFlatPoint& maximum, bool lowerOn, double lowerZ,
                    bool upperOn, double upperZ) override {
    m_min = minimum, m_max = maximum;
    m_lowerOn = lowerOn, m_lowerZ = lowerZ, m_upperOn = upperOn, m_upperZ = upperZ;
    pointSourcesAt(feedTarget());
  }
  void filter(OdGeFlatPoint& minimum, OdGeFlatPoint& maximum, bool& lowerOn, double& lowerZ, bool& upperOn,
              double& upperZ) const override {
    minimum = m_min, maximum = m_max;
    lowerOn = m_lowerOn, lowerZ = m_lowerZ, upperOn = m_upperOn, upperZ = m_upperZ;
  }
  bool simplifiesFor(OdUInt32 mask) const override {
    return Node::m_context && (Node::m_context->drawOptionBits() & mask) != 0;
  }
  void bindConveyorContext(OdGiConveyorContext* context) override {
    Node::m_context = context;
    m_accum->bindConveyorContext(context);
    bindContext(context);
  }
  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void assignDeviationValues(const OdArray<double>& values) override {
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }

  Side classify(const OdGeExtents3d& box) const {
    if (!box.isNonEmpty()) return kOutside;
    const OdGePoint3d& lo = box.minPoint();
    const OdGePoint3d& hi = box.maxPoint();
    bool insideX = true, insideY = true, outsideX = false, outsideY = false;
    if (rectangleValid()) {
      insideX = lo.x >= m_min.x && hi.x <= m_max.x;
      outsideX = m_max.x < lo.x || hi.x < m_min.x;
      insideY = lo.y >= m_min.y && hi.y <= m_max.y;
      outsideY = m_max.y < lo.y || hi.y < m_min.y;
    }
    const bool insideZ = (!m_lowerOn || lo.z >= m_lowerZ) && (!m_upperOn || hi.z <= m_upperZ);
    const bool outsideZ = (m_upperOn && m_upperZ < lo.z) || (m_lowerOn && hi.z < m_lowerZ);
    if (insideX && insideY && insideZ) return kInside;
    if (!outsideX && !outsideY && !outsideZ) return kCrossing;
    return kOutside;
  }
  OdGiConveyorGeometry* destinationFor(Side side) const {
    OdGiConveyorGeometry* d = side == kInside     ? m_main.m_destination
                              : side == kCrossing ? m_crossing.m_destination
                                                  : m_outside.m_destination;
    return d == &OdGiEmptyGeometry::defaultInstance() || d == &OdGiEmptyGeometry::unconnectedInstance() ? nullptr : d;
  }
  // Measures what send draws, then sends it to the destination the box chooses.
  template <class Send>
  void dispatch(Send&& send) {
    m_accum->assignAccumulatedExtents(OdGeExtents3d());
    send(m_connector.geometry());
    OdGeExtents3d box;
    m_accum->accumulatedExtents(box);
    if (OdGiConveyorGeometry* d = destinationFor(classify(box))) send(*d);
  }
  template <class Send>
  void toSide(Side side, Send&& send) {
    if (OdGiConveyorGeometry* d = destinationFor(side)) send(*d);
  }

  void receiveLwPolyline(const OdGiPolyline& p, const OdGeMatrix3d* x, OdUInt32 first, OdUInt32 count) override {
    if (simplifiesFor(kGiDecomposeLwPolylines))
      OdGiGeometrySimplifier::receiveLwPolyline(p, x, first, count);
    else
      dispatch([&](OdGiConveyorGeometry& g) { g.receiveLwPolyline(p, x, first, count); });
  }
  void receivePolyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* normal, const OdGeVector3d* e,
                       OdInt32 marker) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receivePolyline(n, p, normal, e, marker); });
  }
  void receivePolygon(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* normal, const OdGeVector3d* e) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receivePolygon(n, p, normal, e); });
  }
  void receiveInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override {
    toSide(kCrossing, [&](OdGiConveyorGeometry& g) { g.receiveInfiniteLine(a, b); });
  }
  void receiveRay(const OdGePoint3d& a, const OdGePoint3d& b) override {
    toSide(kCrossing, [&](OdGiConveyorGeometry& g) { g.receiveRay(a, b); });
  }
  void receiveInfiniteLineByDirection(const OdGePoint3d& a, const OdGeVector3d& d) override {
    toSide(kCrossing, [&](OdGiConveyorGeometry& g) { g.receiveInfiniteLineByDirection(a, d); });
  }
  void receiveRayByDirection(const OdGePoint3d& a, const OdGeVector3d& d) override {
    toSide(kCrossing, [&](OdGiConveyorGeometry& g) { g.receiveRayByDirection(a, d); });
  }
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override {
    toSide(kCrossing, [&](OdGiConveyorGeometry& g) { g.receiveBoundingBoxInfo(block, flags); });
  }
  void receiveExtents(const OdGePoint3d* box, bool transformable) override {
    toSide(kInside, [&](OdGiConveyorGeometry& g) { g.receiveExtents(box, transformable); });
  }
  void receiveMesh(OdInt32 r, OdInt32 c, const OdGePoint3d* v, const OdGiEdgeData* e, const OdGiFaceData* f,
                   const OdGiVertexData* d) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveMesh(r, c, v, e, f, d); });
  }
  void receiveShell(OdInt32 n, const OdGePoint3d* v, OdInt32 size, const OdInt32* list, const OdGiEdgeData* e,
                    const OdGiFaceData* f, const OdGiVertexData* d) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveShell(n, v, size, list, e, f, d); });
  }
  void receiveFaceShell(OdInt32 n, const OdGePoint3d* v, OdInt32 size, const OdInt32* list, const OdUInt8* kinds,
                        const OdGiFaceData* f) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveFaceShell(n, v, size, list, kinds, f); });
  }
  void receiveCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                              const OdGeVector3d* e) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveCircleBy3Points(a, b, c, e); });
  }
  void receiveCircle(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveCircle(c, r, n, e); });
  }
  void receiveArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 kind,
                           const OdGeVector3d* e) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveArcBy3Points(a, b, c, kind, e); });
  }
  void receiveArc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double sweep,
                  OdInt32 kind, const OdGeVector3d* e) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveArc(c, r, n, s, sweep, kind, e); });
  }
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind,
                            const OdGeVector3d* e) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveEllipticalArc(arc, ends, kind, e); });
  }
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override {
    if (!simplifiesFor(kGiDecomposeNurbsInFilter)) {
      dispatch([&](OdGiConveyorGeometry& g) { g.receiveNurbsCurve(curve); });
      return;
    }
    if (curve.numControlPoints() <= 0) return;
    OdGeExtents3d box;
    for (int i = 0; i < curve.numControlPoints(); ++i) box.includePoint(curve.controlPointAt(i));
    const Side side = classify(box);
    if (side == kCrossing)
      OdGiGeometrySimplifier::receiveNurbsCurve(curve);
    else
      toSide(side, [&](OdGiConveyorGeometry& g) { g.receiveNurbsCurve(curve); });
  }
  void receiveText(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const OdChar* text,
                   OdInt32 count, bool raw, const OdGiTextStyle* style, const OdGeVector3d* e) override {
    if (simplifiesFor(kGiDecomposeTextInFilter))
      OdGiGeometrySimplifier::receiveText(p, d, u, text, count, raw, style, e);
    else
      dispatch([&](OdGiConveyorGeometry& g) { g.receiveText(p, d, u, text, count, raw, style, e); });
  }
  void receiveTextExtended(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const OdChar* text,
                           OdInt32 count, bool raw, const OdGiTextStyle* style, const OdGeVector3d* e,
                           const OdGePoint3d* box) override {
    if (!box || !OdGeExtents3d(box[0], box[1]).isNonEmpty()) {
      receiveText(p, d, u, text, count, raw, style, e);
      return;
    }
    OdGeMatrix3d frame;
    frame.setFromAxes(p, d, u, OdGeVector3d());
    const OdGePoint3d corners[4] = {OdGeMatrix3d::transformPoint(frame, OdGePoint3d(box[0].x, box[0].y, 0)),
                                    OdGeMatrix3d::transformPoint(frame, OdGePoint3d(box[1].x, box[0].y, 0)),
                                    OdGeMatrix3d::transformPoint(frame, OdGePoint3d(box[1].x, box[1].y, 0)),
                                    OdGeMatrix3d::transformPoint(frame, OdGePoint3d(box[0].x, box[1].y, 0))};
    m_accum->assignAccumulatedExtents(OdGeExtents3d());
    m_connector.geometry().receivePolygon(4, corners, nullptr, e);
    OdGeExtents3d measured;
    m_accum->accumulatedExtents(measured);
    toSide(classify(measured),
           [&](OdGiConveyorGeometry& g) { g.receiveTextExtended(p, d, u, text, count, raw, style, e, box); });
  }
  void receiveShape(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, OdInt32 number,
                    const OdGiTextStyle* style, const OdGeVector3d* e) override {
    if (simplifiesFor(kGiDecomposeShapes))
      OdGiGeometrySimplifier::receiveShape(p, d, u, number, style, e);
    else
      dispatch([&](OdGiConveyorGeometry& g) { g.receiveShape(p, d, u, number, style, e); });
  }
  void receiveRasterImage(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 count, bool t, double b,
                          double c, double f) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveRasterImage(o, u, v, image, boundary, count, t, b, c, f); });
  }
  void receiveMetafile(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiMetafile* m,
                       bool a, bool b) override {
    dispatch([&](OdGiConveyorGeometry& g) { g.receiveMetafile(o, u, v, m, a, b); });
  }

 private:
  StoringOutput m_main, m_crossing, m_outside;
  OdGeFlatPoint m_min{1e20, 1e20};
  OdGeFlatPoint m_max{-1e20, -1e20};
  bool m_lowerOn = false, m_upperOn = false;
  double m_lowerZ = 0.0, m_upperZ = 0.0;
  OdGiExtAccumPtr m_accum;
  OdGiConveyorConnector m_connector;
};

OdRxObjectPtr createSpatialFilter() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiSpatialFilterImpl, OdGiSpatialFilter>::createObject());
}

}  // namespace

// Registered under the root object class, as the module's table has it.
ODRX_DEFINE_MEMBERS(OdGiSpatialFilter, OdRxObject, OD_T("OdGiSpatialFilter"), createSpatialFilter, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
