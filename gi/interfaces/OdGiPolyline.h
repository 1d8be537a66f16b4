#pragma once
// A lightweight polyline as the conveyor sees it: vertices in a plane, with bulges, widths and a
// thickness. Segment i runs from vertex i to vertex i + 1 (the last of a closed one to vertex 0).

#include "runtime/OdRxClass.h"

class OdGeLineSeg2d;
class OdGeCircArc2d;
class OdGeCircArc3d;
struct OdGeFlatPoint;
struct OdGeVector3d;

class OdGiPolyline : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiPolyline);

  // Kinds of segment (segmentKind).
  enum SegmentKind : OdInt32 { kLine = 0, kArc = 1, kPoint = 2 };

  // Virtual operations in their fixed order.
  virtual OdUInt32 vertexCount() const = 0;
  virtual bool isClosedLoop() const = 0;
  virtual OdGeVector3d planeNormal() const = 0;
  virtual double thicknessValue() const = 0;
  virtual double constantWidthValue() const = 0;
  // Whether any vertex has a non-zero start or end width.
  virtual bool hasVertexWidths() const = 0;
  virtual double elevationValue() const = 0;
  // A SegmentKind; any other value: nothing to draw.
  virtual OdInt32 segmentKind(OdUInt32 index) const = 0;
  // The segment in plane coordinates.
  virtual void lineSegment2d(OdUInt32 index, OdGeLineSeg2d& segment) const = 0;
  // The arc segment in plane coordinates with z = elevation.
  virtual void arcSegment3d(OdUInt32 index, OdGeCircArc3d& arc) const = 0;
  virtual void arcSegment2d(OdUInt32 index, OdGeCircArc2d& arc) const = 0;
  virtual void point2dAt(OdUInt32 index, OdGeFlatPoint& point) const = 0;
  // The widths of the segment that starts at the vertex.
  virtual void widthsAt(OdUInt32 index, double& startWidth, double& endWidth) const = 0;
};

using OdGiPolylinePtr = OdSmartPtr<OdGiPolyline>;
