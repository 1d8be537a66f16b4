#pragma once
// The part of the world a view shows, as a spatial-index query shape: the visible window of an
// orthographic view extruded along the view direction.
// A perspective view is answered by the shape that meets everything.

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/clip/OdSiShape.h"

class OdGsViewImpl;

class OdGsViewQueryShape : public OdSiShape {
 public:
  // margin widens the window on every side, in eye units.
  explicit OdGsViewQueryShape(const OdGsViewImpl& view, double margin = 0.0);

  // Inside: the whole box is inside the shape.
  bool testBoxFirst(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const override;
  // Meets: some of the box may be inside.
  bool testBoxSecond(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const override;
  OdSiShape* cloneShape() const override { return new OdGsViewQueryShape(*this); }

  bool isEverything() const { return m_everything; }
  const OdGeExtents3d& eyeBox() const { return m_eyeBox; }

 private:
  OdGeExtents3d toEye(const OdGeExtents3d& box) const;

  OdGeMatrix3d m_worldToEye;
  OdGeExtents3d m_eyeBox;
  bool m_everything = false;
};
