/*
 * Declares a conveyor stage that takes in geometry and keeps nothing of it but a box. Geometry
 * enters through the receive overrides, directly by way of accumulatorGeometry or from the
 * simplifier base, which returns sampled curves to the same overrides. All of them grow m_extents,
 * which callers read, replace or extend through the methods for accumulated extents. The context
 * and the deviation settings should be in place before drawing, because text measuring and curve
 * sampling depend on them.
 */
#pragma once
// The extents accumulator's implementation; built on the geometry simplifier, which turns NURBS
// curves into polylines before they are measured.

#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gi/stages/OdGiExtAccum.h"

// Joins two bases: the conveyor node, which gives the stage its place in a chain, and the
// simplifier, which is the receiver of geometry. Each has a context of its own, so
// bindConveyorContext must set both.
class OdGiExtAccumImpl : public OdGiConveyorNodeImpl<OdGiExtAccumImpl, OdGiExtAccum>, public OdGiGeometrySimplifier {
 public:
  OdGiExtAccumImpl();
  ~OdGiExtAccumImpl() override;
  // Returns the new object in a smart pointer, which holds it for the caller.
  static OdRxObjectPtr pseudoConstructor();

  // The wrapper clears the per-segment option (0x40) and swallows the text notices.
  class OdGiConveyorContextWrapperItl : public OdGiConveyorContextWrapper {
   public:
    // The empty body ends the notice here, so the original context does not hear of text that is
    // merely being measured.
    void threeArgumentNotification(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override {}
    // The other bits pass through from the original context, and they are read anew on each call,
    // so later changes there are seen.
    OdUInt32 drawOptionBits() const override { return OdGiConveyorContextWrapper::drawOptionBits() & ~0x40u; }
  };

  void bindConveyorContext(OdGiConveyorContext* context) override;
  // The deviation settings go to the simplifier and govern how finely curves and wide arcs are
  // sampled, hence how closely the box fits them.
  void passSimplifierSettingA(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void passSimplifierSettingB(const OdArray<double>& values) override { assignDeviationValues(values); }
  // The object is its own receiver, so the reference is valid only as long as the accumulator
  // lives.
  OdGiConveyorGeometry& accumulatorGeometry() override { return *this; }
  bool accumulatedExtents(OdGeExtents3d& extents) const override;
  // This is the one operation that can shrink the box; use it with an empty box to start a new
  // measurement.
  void assignAccumulatedExtents(const OdGeExtents3d& extents) override { m_extents = extents; }
  // The given box joins as it is, with no transformation, so it must be in the same coordinates as
  // the primitives received.
  void addToAccumulatedExtents(const OdGeExtents3d& extents) override { m_extents.includeExtents(extents); }

  // The text measure of the drawing context: minimum, maximum and (optionally) the end position.
  static void measureTextBox(OdGiConveyorContext* context, const OdGiTextStyle& style, const OdChar* characters,
                             OdInt32 count, OdUInt32 flags, OdGePoint3d& minPoint, OdGePoint3d& maxPoint,
                             OdGePoint3d* box, OdGePoint3d* endPosition);

  // The thickness and widths come from the polyline itself, which is why no extrusion is passed.
  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  // The extrusion may be null for a flat primitive, here and in the other receivers that take one.
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  // Construction lines and rays have no extents: the simplifier's do-nothing receivers take them.
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override;
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override;
  // An arcKind of 1 adds the centre to the box, in each of the arc receivers.
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override;
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override;
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override;
  // Sampled as the simplifier samples it, unless its control points lie in the box already.
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) override;
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  // The flag is not used: the two corners are added in either case.
  void receiveExtents(const OdGePoint3d* box, bool transformable) override;
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override;

 private:
  // Takes its own copy of the box, so a caller's box is not changed by the sweep.
  void addSwept(OdGeExtents3d box, const OdGeVector3d* extrusion);
  // Expects the corners in text coordinates and the extrusion in those of the drawing.
  void addTextBox(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                  const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint, const OdGeVector3d* extrusion);

  // Grows with each primitive that has extents, and is not cleared by binding another context.
  OdGeExtents3d m_extents;
  // A member and not a temporary, because the simplifier is given its address and uses it until
  // another context is bound.
  OdGiConveyorContextWrapperItl m_wrapper;
};
