#pragma once
// Wide polylines with square, round or diamond ends and mitre, bevel, round or diamond corners,
// broken into small convex polygons and round dots that a device client paints. The union of the
// pieces is the wide line; they overlap where segments meet.

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/base/OdTypes.h"

class OdExExtendedLineWeightStyleClient {
 public:
  // Cap codes: 0 butt, 1 square, 2 round, 3 diamond. Join codes: 0 mitre, 1 bevel, 2 round,
  // 3 diamond.
  OdExExtendedLineWeightStyleClient(double width, OdInt32 joinStyle, OdInt32 capStyle);
  virtual ~OdExExtendedLineWeightStyleClient() = default;

  // Fills a convex polygon of 3 or 4 points; answers success.
  virtual bool drawPolygon(const OdGePoint3d* points, OdInt32 count) = 0;
  // Fills a disc of radius halfWidth around centre; answers success.
  virtual bool drawRoundPart(const OdGePoint3d& centre, const OdGeVector3d& normal, double halfWidth) = 0;

  // False for fewer than two points, missing points, or when a drawing call fails.
  bool drawWidePolyline(const OdGePoint3d* points, OdInt32 count);

  // Unit directions projected onto the drawing plane; false when degenerate.
  bool segmentDirection(const OdGePoint3d& from, const OdGePoint3d& to, OdGeVector3d& direction) const;
  // Outward at the start: from the first point that differs toward the one before it.
  bool startDirection(const OdGePoint3d* points, OdInt32 count, OdGeVector3d& direction) const;
  // Outward at the end: the last non-degenerate segment's direction.
  bool endDirection(const OdGePoint3d* points, OdInt32 count, OdGeVector3d& direction) const;

  double width() const { return m_width; }
  double halfWidth() const { return m_halfWidth; }
  OdInt32 capStyle() const { return m_capStyle; }
  OdInt32 joinStyle() const { return m_joinStyle; }

 private:
  bool drawCap(const OdGePoint3d& point, const OdGeVector3d& direction);
  bool drawJoin(const OdGePoint3d& vertex, const OdGeVector3d& prevDirection, const OdGeVector3d& prevSide,
                const OdGeVector3d& direction, const OdGeVector3d& side);
  bool emit(OdInt32 count);

  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  double m_width;
  double m_halfWidth;
  OdInt32 m_capStyle;
  OdInt32 m_joinStyle;
  OdGePoint3d m_outline[4];
};
