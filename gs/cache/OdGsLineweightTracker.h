/*
 * Sits between a source of geometry and its destination as one stage of a conveyor. The owner
 * binds a context and a destination, resets the maximum, lets the primitives run through and then
 * reads the widest index. The context supplies the lineweight and the destination receives the
 * geometry; neither is owned here. The two free functions convert between a lineweight and the
 * index in which the result is kept.
 */
#pragma once
// Passes the geometry being recorded on unchanged and notes the widest standard lineweight in
// force while primitives that show a lineweight arrive (not infinite lines, rays, images or
// metafiles; texts only of shape fonts, whose strokes show it).

#include "gi/conveyor/OdGiConveyorPassThrough.h"

class OdGiConveyorContext;

// Index 1..23 of a standard lineweight in 1/100 mm, 0 for any other value; and back.
OdUInt32 lineweightToIndex(int lineweight);
// Index 0 and indexes above 23 give 0, so a result of 0 cannot be told from "no standard
// lineweight met".
int lineweightFromIndex(OdUInt32 index);

// The class names itself as its base's template argument, and passTarget() supplies the object to
// forward to. Primitives without an override here go through the base and leave the maximum alone.
class OdGsLineweightTracker : public OdGiConveyorPassThrough<OdGsLineweightTracker> {
  using Pass = OdGiConveyorPassThrough<OdGsLineweightTracker>;

 public:
  // Stores bare pointers, so both objects must outlive their use here. The maximum is kept:
  // binding again in the middle of a recording goes on from the widest index so far, and a new
  // recording needs reset() as well.
  void bind(OdGiConveyorContext* context, OdGiConveyorGeometry* destination) {
    m_context = context;
    m_destination = destination;
  }
  OdGiConveyorGeometry* destination() const { return m_destination; }
  // The pointer is not checked, so a destination must be bound before any primitive arrives. A
  // null context is allowed and only turns the noting off.
  OdGiConveyorGeometry& passTarget() { return *m_destination; }
  // Clears the result only; the bound context and destination stay.
  void reset() { m_widest = 0; }
  // This is an index and not a width: 7 stands for 25, that is 0.25 mm. It is 0 when nothing with
  // a standard lineweight was noted.
  OdUInt32 maxLineweightIndex() const { return m_widest; }

  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override;
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override;
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override;
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override;
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override;
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) override;
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override;
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override;

 private:
  // Reads the lineweight at the time of the call, so it must run while the primitive's own traits
  // are still in force.
  void note();
  void noteText(const OdGiTextStyle* style);

  OdGiConveyorContext* m_context = nullptr;
  OdGiConveyorGeometry* m_destination = nullptr;
  // Only grows between two resets.
  OdUInt32 m_widest = 0;
};
