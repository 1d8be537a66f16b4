#pragma once
// A lightweight polyline as the conveyor sees it: vertices in a plane, with bulges, widths and a
// thickness. Segment i runs from vertex i to vertex i + 1 (the last of a closed one to vertex 0).

#include "runtime/rx/OdRxClass.h"

class OdGeLineSeg2d;
class OdGeLineSeg3d;
class OdGeCircArc2d;
class OdGeCircArc3d;
struct OdGeFlatPoint;
struct OdGeVector3d;
struct OdGePoint3d;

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
  // Whether the linetype runs on continuously over the vertices (LWPOLYLINE flag 128); false here.
  virtual bool hasContinuousLinetype() const { return false; }
  virtual double elevationValue() const = 0;
  // A SegmentKind; any other value: nothing to draw.
  virtual OdInt32 segmentKind(OdUInt32 index) const = 0;
  // The segment in plane coordinates.
  virtual void lineSegment2d(OdUInt32 index, OdGeLineSeg2d& segment) const = 0;
  // The segment in world coordinates: the plane segment at the elevation, placed by the normal.
  virtual void lineSegment3d(OdUInt32 index, OdGeLineSeg3d& segment) const;
  // The arc segment in plane coordinates with z = elevation.
  virtual void arcSegment3d(OdUInt32 index, OdGeCircArc3d& arc) const = 0;
  virtual void arcSegment2d(OdUInt32 index, OdGeCircArc2d& arc) const = 0;
  virtual void point2dAt(OdUInt32 index, OdGeFlatPoint& point) const = 0;
  // The widths of the segment that starts at the vertex.
  virtual void widthsAt(OdUInt32 index, double& startWidth, double& endWidth) const = 0;
};

using OdGiPolylinePtr = OdSmartPtr<OdGiPolyline>;

// What the segments of a polyline become, in world coordinates.
class OdGiPolylineSegmentSink {
 public:
  virtual void lineSegment(const OdGePoint3d& from, const OdGePoint3d& to) = 0;
  virtual void arcSegment(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                          const OdGeVector3d& startVector, double sweep) = 0;

 protected:
  ~OdGiPolylineSegmentSink() = default;
};

// Hands the line and arc segments from fromIndex on (segmentCount of them, 0: to the end) to the
// sink, placed in world coordinates by the polyline's normal and elevation; point segments are left
// out.
void odGiPolylineSegments(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount,
                          OdGiPolylineSegmentSink& sink);
