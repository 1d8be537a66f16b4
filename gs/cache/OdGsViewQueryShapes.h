#pragma once
// The part of the world a view shows, as the shape the display asks its children's extents
// against: an oriented box for a parallel view, a frustum for a perspective one, each bounded in
// depth by the view's clipping planes and by the extents of what the view shows, or one of the two
// shared shapes that hold everything or nothing.

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/clip/OdSiShape.h"
#include "gs/OdGsDCRect.h"

class OdGsViewImpl;

namespace OdSi {

// A block: an axis-aligned box while its edges run along the world axes, else a parallelepiped.
class BBox : public OdGeBoundBlock3d, public OdSiShape {
 public:
  BBox() = default;
  BBox(const OdGePoint3d& base, const OdGeVector3d& edge1, const OdGeVector3d& edge2, const OdGeVector3d& edge3);

  // Every corner of the box lies in the block; the four of a box flat in z suffice.
  bool testBoxFirst(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const override;
  // The box and the block are not disjoint.
  bool testBoxSecond(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const override;
  OdSiShape* cloneShape() const override { return new BBox(*this); }
  // Transformed as a parallelepiped, an axis-aligned box again when its edges end up along the axes.
  void adjustShape(const OdGeMatrix3d& matrix) override;
  // Cut to the part that overlaps the extents; unchanged when nothing overlaps.
  void shrinkToExtents(const OdGeExtents3d& extents);
};

// A frustum of up to six planes (bottom, right, top, left, near, far) whose normals point inwards.
class Volume : public OdSiShape {
 public:
  struct Plane {
    OdGePoint3d point;
    OdGeVector3d normal;
    double e = 0.0;  // -(normal . point)
    double distanceTo(const OdGePoint3d& p) const { return normal.x * p.x + normal.y * p.y + normal.z * p.z + e; }
  };

  Volume() = default;
  // The frustum from the eye along the direction: its sides through a rectangle at the near
  // distance (1 when nearer), of the width and height that the two values give (an angle, or the
  // aspect ratio of the other side); the near and far planes at their distances when asked.
  Volume(const OdGePoint3d& eye, const OdGeVector3d& direction, const OdGeVector3d& up, const OdGeVector3d& right,
         double first, double second, bool firstIsAspect, bool secondIsAspect, bool nearOn, double nearDistance,
         bool farOn, double farDistance);

  // Every corner of the box on the inner side of every plane.
  bool testBoxFirst(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const override;
  // The box's corner farthest inwards on the inner side of every plane.
  bool testBoxSecond(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const override;
  OdSiShape* cloneShape() const override;
  void adjustShape(const OdGeMatrix3d& matrix) override;
  void copyFrom(const Volume& other);

  OdUInt32 planeCount() const { return m_count; }
  const Plane& plane(int i) const { return m_planes[i]; }
  bool isPlaneEnabled(int i) const { return m_enabled[i]; }

 private:
  // The plane through three points (normal along (b - a) x (c - a)); disabled when degenerate.
  void setPlaneThrough(int i, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c);
  void setPlane(int i, const OdGePoint3d& point, const OdGeVector3d& normal);
  bool cornersInside(const OdGeExtents3d& box, bool positive, double tolerance) const;

  OdUInt32 m_count = 0;
  Plane m_planes[6];
  bool m_enabled[6] = {false, false, false, false, false, false};
};

}  // namespace OdSi

// The pair of shapes a caller keeps while it queries: the builder fills one and answers the shape
// to query with, which lives as long as the pair (or is one of the shared shapes).
class ViewQueryShapes {
 public:
  void assignBox(const OdGeBoundBlock3d& box);
  // The shape of what the view shows of the extents, within the clip rectangle around the points
  // (eye coordinates) when some are given.
  const OdSiShape* buildForView(const OdGsViewImpl& view, const OdGeExtents3d& extents, OdUInt32 pointCount,
                                const OdGeFlatPoint* points);
  // The same for a rectangle given by device points.
  const OdSiShape* buildForDeviceRect(const OdGsViewImpl& view, const OdGeExtents3d& extents, OdUInt32 pointCount,
                                      const OdGsDCPoint* points);
  const OdSi::BBox& box() const { return m_box; }
  const OdSi::Volume& volume() const { return m_volume; }

 private:
  OdSi::BBox m_box;
  OdSi::Volume m_volume;
};

// Narrows the clip rectangle (eye coordinates; the view's whole field when there are no points) to
// the part of the view that lies on its device's output: the points become its two corners. False
// when nothing changes: the view lies wholly on the output (or wholly off it, where nothing of it
// shows to be narrowed to), or the points miss the part on the output.
bool clipRectToOutput(const OdGsViewImpl& view, OdGeFlatPoint points[], OdUInt32& pointCount);
