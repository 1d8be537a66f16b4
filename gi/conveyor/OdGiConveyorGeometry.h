#pragma once
// The receiver of drawing primitives that every conveyor stage and every device output implements.
// No reference count: it lives as long as the object that contains it. Only forward declarations,
// so that every stage and output can include it cheaply.

#include "runtime/base/OdTypes.h"

class OdGeMatrix3d;
class OdGeEllipArc3d;
class OdGeNurbCurve3d;
class OdGeBoundBlock3d;
class OdGiPolyline;
class OdGiTextStyle;
class OdGiRasterImage;
class OdGiMetafile;
struct OdGePoint3d;
struct OdGeVector3d;
struct OdGeFlatPoint;
struct OdGiEdgeData;
struct OdGiFaceData;
struct OdGiVertexData;

// Flags amended on a bounding-block notice (receiveBoundingBoxInfo) on its way down the chain.
enum OdGiBoundingBoxFlags : OdUInt32 {
  kGiBoxTransformed = 0x1,  // the block went through a transform
  kGiBoxShapeChanged = 0x2,  // the transform is not a rotation with uniform scale
  kGiBoxFlattened = 0x4,  // the transform can flatten or project the block
  kGiBoxDropAll = 0x8,  // a clipper drops everything that follows
  kGiBoxDropAllToo = 0x10
};

class OdGiConveyorGeometry {
 public:
  // Virtual operations in their fixed order; stages and outputs rely on the slots.
  virtual ~OdGiConveyorGeometry() = default;

  // A lightweight polyline whole; transform may be null. segmentCount 0 means all segments.
  virtual void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                                 OdUInt32 segmentCount) = 0;
  // Never produced by this system; stages drop it.
  virtual void receiveUnusedPrimitive(OdUInt32, OdUInt32, OdUInt32, OdUInt32, OdUInt32) {}
  // normal and extrusion may be null; baseMarker -1 is none.
  virtual void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                               const OdGeVector3d* extrusion, OdInt32 baseMarker) = 0;
  virtual void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                              const OdGeVector3d* extrusion) = 0;
  virtual void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) = 0;
  virtual void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) = 0;
  // rows x columns vertices, row by row; every record may be null.
  virtual void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                           const OdGiFaceData* faces, const OdGiVertexData* vertexData) = 0;
  // faceList: per face a signed vertex count (negative: a hole of the face before) and the indices;
  // faceListSize counts its entries.
  virtual void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                            const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                            const OdGiVertexData* vertexData) = 0;
  virtual void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                                      const OdGeVector3d* extrusion) = 0;
  virtual void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                             const OdGeVector3d* extrusion) = 0;
  // arcKind: 0 open, 1 sector, 2 chord.
  virtual void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end,
                                   OdInt32 arcKind, const OdGeVector3d* extrusion) = 0;
  virtual void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                          const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                          const OdGeVector3d* extrusion) = 0;
  // endPoints: null, or the two exact end points of the arc.
  virtual void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                                    const OdGeVector3d* extrusion) = 0;
  virtual void receiveNurbsCurve(const OdGeNurbCurve3d& curve) = 0;
  virtual void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion) = 0;
  // extentsBox: null, or minimum and maximum of the text in text units. Here: dropped.
  virtual void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction,
                                   const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count, bool raw,
                                   const OdGiTextStyle* style, const OdGeVector3d* extrusion,
                                   const OdGePoint3d* extentsBox);
  virtual void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                            OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) = 0;
  // Neutral adjustments are brightness 50, contrast 50, fade 0.
  virtual void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                  const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                                  bool transparency, double brightness, double contrast, double fade) = 0;
  virtual void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                               const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) = 0;
  // Here: the line through base and base + direction.
  virtual void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction);
  virtual void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction);
  // box: minimum then maximum. Transform stages transform it only when transformable.
  virtual void receiveExtents(const OdGePoint3d* box, bool transformable) { (void)box, (void)transformable; }
  // A question to the receivers downstream; 0 here.
  virtual OdInt32 queryDownstream() { return 0; }
  // True: the geometry that is about to come is not needed.
  virtual bool offerPointWithBox(OdUInt32 value, const OdGePoint3d& point, const OdGeBoundBlock3d* block) {
    (void)value, (void)point, (void)block;
    return false;
  }
  // pointKinds: one byte per vertex or null. Here: a shell without edge and vertex data.
  virtual void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                const OdInt32* faceList, const OdUInt8* pointKinds, const OdGiFaceData* faces);
  // Announces the bounding block of what follows; flags is an OdGiBoundingBoxFlags word.
  virtual void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) { (void)block, (void)flags; }
};
