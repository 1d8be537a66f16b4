/*
 * Supplies forwarding bodies for the receiver interface, so that a stage can sit in a chain and
 * alter only some primitives. Each call reaches the stage's passTarget() through the private
 * target() and goes on with the same arguments, and the two operations that return a value bring
 * the receiver's answer back. No state is kept here: the destination belongs to the derived stage.
 * Operations are forwarded one to one, never through each other, so changing one of them leaves
 * its related forms untouched.
 */
#pragma once
// A conveyor stage that passes every operation on to its destination unchanged, so a stage derived
// from it overrides only what it changes. The stage names itself as Derived and gives
// `OdGiConveyorGeometry& passTarget()`; Base is the geometry class the stage builds on (the plain
// interface, or a class that already implements part of it). The never-produced primitive stays
// dropped, as every stage drops it.

#include "gi/conveyor/OdGiConveyorGeometry.h"

// Derived must be the class that inherits from this template, because target() casts to it
// unchecked, and its passTarget() must be accessible from here. Base has to offer the same virtual
// operations, and its constructors are inherited. The overrides below also replace whatever Base
// implements for these operations, so a stage that wants Base's version must call it explicitly.
template <class Derived, class Base = OdGiConveyorGeometry>
class OdGiConveyorPassThrough : public Base {
 public:
  using Base::Base;

  // A null transform and a segmentCount of 0 go on as they are; their meaning is left to the
  // receiver.
  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override {
    target().receiveLwPolyline(polyline, transform, firstSegment, segmentCount);
  }
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override {
    target().receivePolyline(count, points, normal, extrusion, baseMarker);
  }
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override {
    target().receivePolygon(count, points, normal, extrusion);
  }
  void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override {
    target().receiveInfiniteLine(first, second);
  }
  void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) override { target().receiveRay(first, second); }
  // The arrays are neither copied nor kept; the receiver reads the caller's memory during the
  // call.
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    target().receiveMesh(rows, columns, vertices, edges, faces, vertexData);
  }
  // faceListSize counts list entries, not faces: a quad with a triangular hole is
  // 4,0,1,2,3,-3,4,5,6, which makes 9. A stage that edits the list must pass on a matching size.
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    target().receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
  }
  // Stays in three-point form; a stage that changes circles has to override this and
  // receiveCircle.
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override {
    target().receiveCircleBy3Points(first, second, third, extrusion);
  }
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override {
    target().receiveCircle(center, radius, normal, extrusion);
  }
  // Separate from receiveArc for the same reason: neither form is converted into the other here.
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override {
    target().receiveArcBy3Points(start, middle, end, arcKind, extrusion);
  }
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override {
    target().receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, extrusion);
  }
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override {
    target().receiveEllipticalArc(arc, endPoints, arcKind, extrusion);
  }
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override { target().receiveNurbsCurve(curve); }
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override {
    target().receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
  }
  // Needed although the interface has a default: that default would call receiveText and lose
  // extentsBox. In turn, a stage that overrides only receiveText does not see extended text, which
  // goes straight to the target.
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) override {
    target().receiveTextExtended(position, direction, upVector, characters, count, raw, style, extrusion, extentsBox);
  }
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override {
    target().receiveShape(position, direction, upVector, shapeNumber, style, extrusion);
  }
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override {
    target().receiveRasterImage(origin, u, v, image, boundary, boundaryCount, transparency, brightness, contrast, fade);
  }
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) override {
    target().receiveMetafile(origin, u, v, metafile, dcAligned, allowClipping);
  }
  // Keeps the base and direction form, where the interface default would turn it into two points.
  // A stage that changes infinite lines must therefore override both forms.
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override {
    target().receiveInfiniteLineByDirection(base, direction);
  }
  // The same holds for rays: this call does not pass through the stage's own receiveRay.
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override {
    target().receiveRayByDirection(base, direction);
  }
  // The interface default does nothing, so without this override the extents would end at this
  // stage.
  void receiveExtents(const OdGePoint3d* box, bool transformable) override {
    target().receiveExtents(box, transformable);
  }
  // Returns the answer from downstream; the interface default would report 0 for the whole rest of
  // the chain.
  OdInt32 queryDownstream() override { return target().queryDownstream(); }
  // The result must travel back up, since true tells the producer that it can leave out the coming
  // geometry. The interface default would always say false.
  bool offerPointWithBox(OdUInt32 value, const OdGePoint3d& point, const OdGeBoundBlock3d* block) override {
    return target().offerPointWithBox(value, point, block);
  }
  // Forwarded as a face shell, so pointKinds survives; the interface default would reduce it to
  // receiveShell without them.
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override {
    target().receiveFaceShell(vertexCount, vertices, faceListSize, faceList, pointKinds, faces);
  }
  // flags is passed by reference, so bits set downstream reach the caller: if it enters as 0 and
  // later receivers add 0x1 and 0x8, the caller reads 0x9.
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override {
    target().receiveBoundingBoxInfo(block, flags);
  }

 private:
  // Asked again for each call, so a changed destination takes effect with the next primitive. The
  // cast is resolved at compile time and needs no virtual call. passTarget() must not return this
  // same stage, or a forwarded call would recurse without end.
  OdGiConveyorGeometry& target() { return static_cast<Derived*>(this)->passTarget(); }
};
