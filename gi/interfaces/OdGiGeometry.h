#pragma once
// The geometry that drawables draw. Every operation does nothing here; the vectorizers and the
// collectors that listen to drawing (explode, recording, extents) override what they take.
// Only forward declarations: the class is registered without the geometry library's types.

#include "runtime/rx/OdRxClass.h"

class OdGiDrawable;
class OdGiPathNode;
class OdGiPolyline;
class OdGiTextStyle;
class OdGiAbstractClipBoundary;
class OdGeMatrix3d;
class OdGeEllipArc3d;
class OdGeNurbCurve3d;
struct OdGePoint3d;
struct OdGeVector3d;
struct OdGiClipBoundary;
struct OdGiEdgeData;
struct OdGiFaceData;
struct OdGiVertexData;

// How an arc is closed: 0 open, 1 through the centre (sector), 2 by its chord.
enum OdGiArcKind : OdInt32 { kGiArcOpen = 0, kGiArcSector = 1, kGiArcChord = 2 };

class OdGiGeometry : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiGeometry);

  // Virtual operations in their fixed order; callers rely on the slots.
  // The current model-to-world matrix and its inverse; the identity here.
  virtual OdGeMatrix3d stackedModelMatrix() const;
  virtual OdGeMatrix3d stackedInverseModelMatrix() const;
  // Model transforms for the geometry that follows, as a stack.
  virtual void stackMatrix(const OdGeMatrix3d& xform) { (void)xform; }
  // The arbitrary-axis frame of the normal as the model transform.
  virtual void stackMatrixFromNormal(const OdGeVector3d& normal) { (void)normal; }
  virtual void unstackMatrix() {}

  virtual void drawCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third) {
    (void)first, (void)second, (void)third;
  }
  virtual void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
    (void)center, (void)radius, (void)normal;
  }
  virtual void drawArcBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                                OdInt32 arcKind) {
    (void)first, (void)second, (void)third, (void)arcKind;
  }
  // Counter-clockwise about the normal from the start vector; arcKind is an OdGiArcKind.
  virtual void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                               const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind) {
    (void)center, (void)radius, (void)normal, (void)startVector, (void)sweepAngle, (void)arcKind;
  }
  // normal may be null; baseSelectionMarker -1 gives the segments no markers.
  virtual void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                  OdInt32 baseSelectionMarker) {
    (void)count, (void)points, (void)normal, (void)baseSelectionMarker;
  }
  // Closed; filled when the fill mode asks for it.
  virtual void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) { (void)count, (void)points; }
  // Segments fromIndex .. fromIndex + segmentCount - 1 of a lightweight polyline (0: all).
  virtual void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) {
    (void)polyline, (void)fromIndex, (void)segmentCount;
  }
  // rows x columns vertices, row by row. Each data record may be null.
  virtual void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                            const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
    (void)rows, (void)columns, (void)vertices, (void)edges, (void)faces, (void)vertexData;
  }
  // faceList: per face its vertex count (negative for a hole) and the vertex indices.
  virtual void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                              const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                              const OdGiVertexData* vertexData) {
    (void)vertexCount, (void)vertices, (void)faceListSize, (void)faceList, (void)edges, (void)faces, (void)vertexData;
  }
  // length -1: up to the terminating zero. raw: no control sequences are interpreted.
  virtual void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                              const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) {
    (void)position, (void)normal, (void)direction, (void)text, (void)length, (void)raw, (void)style;
  }
  virtual void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                              double height, double widthFactor, double obliqueAngle, const OdChar* text) {
    (void)position, (void)normal, (void)direction, (void)height, (void)widthFactor, (void)obliqueAngle, (void)text;
  }
  // A line infinite both ways through two points.
  virtual void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) { (void)first, (void)second; }
  // A half-line from the origin through the second point.
  virtual void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) { (void)origin, (void)through; }
  virtual void drawNurbsCurve(const OdGeNurbCurve3d& curve) { (void)curve; }
  // endPointOverrides: null, or the two points that replace the arc's computed ends.
  virtual void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides, OdInt32 arcKind) {
    (void)arc, (void)endPointOverrides, (void)arcKind;
  }
  // Draws a drawable inside the one being drawn; nothing here.
  virtual void drawNestedDrawable(const OdGiDrawable* drawable) { (void)drawable; }
  // Clips for the geometry that follows, as a stack. extraBoundary may be null; it is the
  // caller's and lives only for the call (a receiver that keeps it takes a copy). Here the extra
  // boundary is dropped.
  virtual void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                           const OdGiAbstractClipBoundary* extraBoundary) {
    (void)extraBoundary;
    stackClipOutline(boundary);
  }
  virtual void stackClipOutline(const OdGiClipBoundary& boundary) { (void)boundary; }
  virtual void unstackClipOutline() {}
  // A segment given in world coordinates whatever model transform is stacked.
  virtual void drawLineInWorldCoords(const OdGePoint3d* twoPoints) { (void)twoPoints; }
  // The path of the drawables being drawn, innermost node first; null here.
  virtual const OdGiPathNode* activeDrawPath() const { return nullptr; }
};

using OdGiGeometryPtr = OdSmartPtr<OdGiGeometry>;
