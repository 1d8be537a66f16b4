// The embranchment. Its own receiver is reached only while both outputs are connected; NURBS
// curves and text may be simplified once here so that both receivers get the same pieces.

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeTolerance.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorEmbranchment.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

class OdGiConveyorEmbranchmentImpl;

// The second way out of the embranchment. It holds just a destination; which receiver the sources
// feed depends on both outputs together, so that choice is left to the owner.
class OdGiConveyorSecondOutputImpl : public OdGiConveyorOutput {
 public:
  explicit OdGiConveyorSecondOutputImpl(OdGiConveyorEmbranchmentImpl& owner) : m_owner(owner) {}
  void routeTo(OdGiConveyorGeometry& destination) override {
    // Stored before repointing, because the owner's feedTarget reads this member to choose the new
    // target. In the reverse order the sources would be routed by the old destination.
    m_destination = &destination;
    repointSources();
  }
  OdGiConveyorGeometry& routedTo() override { return *m_destination; }
  virtual void repointSources();

  // Never null: an unconnected output points at the shared empty geometry, so it can be
  // dereferenced without a test and recognised by its address.
  OdGiConveyorGeometry* m_destination = &OdGiEmptyGeometry::defaultInstance();

 private:
  OdGiConveyorEmbranchmentImpl& m_owner;
};

// Compares addresses, not behaviour. Routing an output back to the shared default instance
// disconnects it, while any other receiver, even one that ignores everything, counts as connected.
bool isEmpty(const OdGiConveyorGeometry* g) { return g == &OdGiEmptyGeometry::defaultInstance(); }

// Joins the conveyor node, which keeps the sources and the first destination, with the simplifier,
// which supplies the receiver interface and breaks up curves and text. Most primitives go straight
// through both(); simplified ones come back as polylines and are then duplicated the same way.
class OdGiConveyorEmbranchmentImpl
    : public OdGiConveyorNodeImpl<OdGiConveyorEmbranchmentImpl, OdGiConveyorEmbranchment>,
      public OdGiGeometrySimplifier {
  using Node = OdGiConveyorNodeImpl<OdGiConveyorEmbranchmentImpl, OdGiConveyorEmbranchment>;

 public:
  OdGiConveyorOutput& secondOutput() override { return m_second; }
  // One shared bit is enough: option bits 0x30 with mask 0x20 give true, option bits 0x10 with the
  // same mask give false. Without a context the answer is false, so curves and text stay whole.
  bool simplifiesFor(OdUInt32 mask) const override {
    return Node::m_context && (Node::m_context->drawOptionBits() & mask) != 0;
  }
  void bindConveyorContext(OdGiConveyorContext* context) override {
    // Both bases need the context: the node's copy serves simplifiesFor and the text measuring
    // here, the simplifier's serves its own work. Setting one alone would leave the two out of
    // step.
    Node::m_context = context;
    bindContext(context);
  }
  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void assignDeviationValues(const OdArray<double>& values) override {
    // The qualification matters: an unqualified call would find this override again and recurse
    // without end.
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }

  // Chooses where the sources point. With the second output empty it is the first destination,
  // which may itself be the empty geometry; with just the second connected it is that one; with
  // both it is this stage. Sources keep the result, so it must be worked out again whenever either
  // destination changes. While one output is empty the stage is bypassed, so the conversions and
  // text measuring below do not happen.
  OdGiConveyorGeometry& feedTarget() {
    if (isEmpty(m_second.m_destination)) return *m_destination;
    if (!isEmpty(m_destination)) return static_cast<OdGiGeometrySimplifier&>(*this);
    return *m_second.m_destination;
  }

  OdGiConveyorGeometry& first() { return *m_destination; }
  OdGiConveyorGeometry& second() { return *m_second.m_destination; }

  template <class Send>
  void both(Send send) {
    // The first receiver finishes the primitive before the second sees it. The callable runs
    // twice, so it must not move from or alter what it captured.
    send(first());
    send(second());
  }

  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveLwPolyline(polyline, transform, firstSegment, segmentCount); });
  }
  // Ends here; neither receiver gets it.
  void receiveUnusedPrimitive(OdUInt32, OdUInt32, OdUInt32, OdUInt32, OdUInt32) override {}
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 marker) override {
    both([&](OdGiConveyorGeometry& g) { g.receivePolyline(count, points, normal, extrusion, marker); });
  }
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override {
    both([&](OdGiConveyorGeometry& g) { g.receivePolygon(count, points, normal, extrusion); });
  }
  void receiveInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveInfiniteLine(a, b); });
  }
  void receiveRay(const OdGePoint3d& a, const OdGePoint3d& b) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveRay(a, b); });
  }
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveMesh(rows, columns, vertices, edges, faces, vertexData); });
  }
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    both([&](OdGiConveyorGeometry& g) {
      g.receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
    });
  }
  void receiveCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                              const OdGeVector3d* extrusion) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveCircleBy3Points(a, b, c, extrusion); });
  }
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveCircle(center, radius, normal, extrusion); });
  }
  void receiveArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 kind,
                           const OdGeVector3d* extrusion) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveArcBy3Points(a, b, c, kind, extrusion); });
  }
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& start,
                  double sweep, OdInt32 kind, const OdGeVector3d* extrusion) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveArc(center, radius, normal, start, sweep, kind, extrusion); });
  }
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind,
                            const OdGeVector3d* extrusion) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveEllipticalArc(arc, ends, kind, extrusion); });
  }
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override {
    // The simplifier's pieces return through emitPolylinePoints and receivePolyline, so the curve
    // is broken up once and both receivers get identical points. The base is named explicitly
    // because a plain call would come back to this override.
    if (simplifiesFor(kGiConvertNurbs))
      OdGiGeometrySimplifier::receiveNurbsCurve(curve);
    else
      both([&](OdGiConveyorGeometry& g) { g.receiveNurbsCurve(curve); });
  }
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  // Reached from upstream with a box already supplied, and from receiveText with the box measured
  // there.
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* box) override {
    both([&](OdGiConveyorGeometry& g) {
      g.receiveTextExtended(position, direction, upVector, characters, count, raw, style, extrusion, box);
    });
  }
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override {
    both(
        [&](OdGiConveyorGeometry& g) { g.receiveShape(position, direction, upVector, shapeNumber, style, extrusion); });
  }
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override {
    both([&](OdGiConveyorGeometry& g) {
      g.receiveRasterImage(origin, u, v, image, boundary, boundaryCount, transparency, brightness, contrast, fade);
    });
  }
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveMetafile(origin, u, v, metafile, dcAligned, allowClipping); });
  }
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveInfiniteLineByDirection(base, direction); });
  }
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveRayByDirection(base, direction); });
  }
  void receiveExtents(const OdGePoint3d* box, bool transformable) override {
    both([&](OdGiConveyorGeometry& g) { g.receiveExtents(box, transformable); });
  }
  // Answered here without asking either receiver, as is the point offer that follows.
  OdInt32 queryDownstream() override { return 0; }
  bool offerPointWithBox(OdUInt32, const OdGePoint3d&, const OdGeBoundBlock3d*) override { return false; }
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override {
    both([&](OdGiConveyorGeometry& g) {
      g.receiveFaceShell(vertexCount, vertices, faceListSize, faceList, pointKinds, faces);
    });
  }
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override {
    // Both receivers are given the same flags variable, so the second starts from whatever the
    // first left in it, and the caller sees the combined outcome.
    both([&](OdGiConveyorGeometry& g) { g.receiveBoundingBoxInfo(block, flags); });
  }

  // What the simplifier part makes of a NURBS curve or text goes through the stage's own receiver.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override {
    receivePolyline(count, points, nullptr, nullptr, -1);
  }

 private:
  // Construction merely binds the reference; the owner is not used through it until the output is
  // routed, when the owner is complete.
  OdGiConveyorSecondOutputImpl m_second{*this};
  friend class OdGiConveyorSecondOutputImpl;
};

// Defined after the embranchment because it needs the complete class. Example: with the first
// output at A and the second empty, sources feed A; routing the second to B moves them to the
// stage, and routing it back to the empty geometry returns them to A.
void OdGiConveyorSecondOutputImpl::repointSources() { m_owner.pointSourcesAt(m_owner.feedTarget()); }

// Text leaves in one of three ways: broken up by the simplifier, as plain text when no usable box
// can be had, or as extended text with a box measured once for both receivers.
void OdGiConveyorEmbranchmentImpl::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                               const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count,
                                               bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  if (simplifiesFor(kGiConvertText)) {
    OdGiGeometrySimplifier::receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
    return;
  }
  OdGePoint3d box[2];
  OdGePoint3d end;
  OdGiContext* drawing = Node::m_context ? Node::m_context->contextOfDrawing() : nullptr;
  // Measuring needs both a style and a drawing context. If either is missing, the box keeps its
  // default-constructed corners.
  if (style && drawing) drawing->measureText(*style, characters, count, raw ? 4u : 0u, box[0], box[1], &end);
  // Corners that coincide within the tolerance mean there is no extent worth sending, so the text
  // goes on without a box. Testing the style here also protects the dereference below.
  if (!style || box[0].isEqualTo(box[1], geDefaultTolerance)) {
    both([&](OdGiConveyorGeometry& g) {
      g.receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
    });
    return;
  }
  // Shape fonts keep the measured box. For other fonts it becomes a line box: x runs from 0 to the
  // measured end point and y from the underline to the overline offset at the style's text height.
  // If the end is at x 42 and the offsets are -2 and 11, the box spans (0, -2) to (42, 11).
  // Without a font the measured y values stay, and z is untouched in either case.
  if (!style->isShapeFont()) {
    box[0].x = 0.0;
    box[1].x = end.x;
    if (const OdFont* font = style->font()) {
      box[0].y = font->underlineOffset(style->textHeight());
      box[1].y = font->overlineOffset(style->textHeight());
    }
  }
  // The box lives on this stack frame, so the pointer is valid just for the duration of the call.
  receiveTextExtended(position, direction, upVector, characters, count, raw, style, extrusion, box);
}

OdRxObjectPtr createEmbranchment() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiConveyorEmbranchmentImpl, OdGiConveyorEmbranchment>::createObject());
}

}  // namespace

// Registers createEmbranchment as the class's creator, which lets callers obtain the stage through
// its class description while the implementation stays private to this unit.
ODRX_DEFINE_MEMBERS(OdGiConveyorEmbranchment, OdGiConveyorNode, OD_T("OdGiConveyorEmbranchment"), createEmbranchment, 0,
                    0, 0, OD_T(""), OD_T(""), 0)
