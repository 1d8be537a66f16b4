/*
 * Declares the state behind the public bound block handle and the operations on it. One flag
 * decides how the two stored points are read, and three directions complete the parallelepiped
 * form. Construction from corners or from sides goes through the same setters used later, so both
 * paths set up the fields alike. The transforms override the general entity interface, and the
 * private helpers serve those transforms and the disjoint test.
 */
#pragma once
// Bounding volume: an axis-aligned box (two corners) or a parallelepiped (centre, three unit
// directions, half-extents).

#include "geometry/entity/OdGeEntity3dImpl.h"
#include "geometry/entity/OdGeImplPool.h"

class OdGeBoundBlock3dImpl : public OdGeEntity3dImpl {
  ODGE_POOLED_IMPL(OdGeBoundBlock3dImpl)
 public:
  // Starts as an empty box that contains no ordinary point until it is set or extended.
  OdGeBoundBlock3dImpl() = default;
  // A virtual call made in a constructor runs this class's own version, so a derived override of
  // the setter is not used here.
  OdGeBoundBlock3dImpl(const OdGePoint3d& a, const OdGePoint3d& b) { setCorners(a, b); }
  OdGeBoundBlock3dImpl(const OdGePoint3d& base, const OdGeVector3d& side1, const OdGeVector3d& side2,
                       const OdGeVector3d& side3) {
    setBaseAndSides(base, side1, side2, side3);
  }
  OdGeBoundBlock3dImpl(const OdGeBoundBlock3dImpl&) = default;
  OdGeBoundBlock3dImpl& operator=(const OdGeBoundBlock3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  OdGeEntity3dImpl& moveBy(const OdGeVector3d& v) override;
  OdGeEntity3dImpl& rotateAbout(double angle, const OdGeVector3d& axis,
                                const OdGePoint3d& basePoint = geOriginPoint) override;
  OdGeEntity3dImpl& reflectIn(const OdGePlane& plane) override;
  OdGeEntity3dImpl& scaleAbout(double factor, const OdGePoint3d& basePoint = geOriginPoint) override;

  virtual void getMinMaxPoints(OdGePoint3d& minimum, OdGePoint3d& maximum) const;
  virtual void getBaseAndSides(OdGePoint3d& base, OdGeVector3d& side1, OdGeVector3d& side2, OdGeVector3d& side3) const;
  // Raises OdError 5 for parallel or coplanar non-zero sides.
  virtual OdGeBoundBlock3dImpl& setBaseAndSides(const OdGePoint3d& base, const OdGeVector3d& side1,
                                                const OdGeVector3d& side2, const OdGeVector3d& side3);
  // The corners are stored unsorted. For box queries, a must not exceed b on any axis, or
  // OdGeExtents3d takes the block as empty.
  virtual OdGeBoundBlock3dImpl& setCorners(const OdGePoint3d& a, const OdGePoint3d& b);
  virtual OdGeBoundBlock3dImpl& extend(const OdGePoint3d& point);
  virtual OdGeBoundBlock3dImpl& swell(double distance);
  virtual bool contains(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isDisjoint(const OdGeBoundBlock3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isBox() const;
  virtual OdGeBoundBlock3dImpl& setToBox(bool toBox);

  OdGePoint3d minPoint() const;
  OdGePoint3d maxPoint() const;
  OdGePoint3d centerPoint() const;

 private:
  void applyLinearMap(const OdGeMatrix3d& m);
  void centreAndHalfExtents(OdGePoint3d& centre, double h[3]) const;
  bool separatesAlongAxis(const OdGeVector3d& axis, const OdGeBoundBlock3dImpl& other, const OdGeVector3d& t,
                          const double hThis[3], const double hOther[3], const OdGeTolerance& tol) const;

  // Must change together with m_first and m_second, since it decides what they mean.
  bool m_isBox = true;
  // The inverted defaults equal the empty corners of OdGeExtents3d, which is how extend recognises
  // a block without content.
  OdGePoint3d m_first{1e20, 1e20, 1e20};  // box: first corner; parallelepiped: centre
  OdGePoint3d m_second{-1e20, -1e20, -1e20};  // box: second corner; parallelepiped: half-extents
  // Holds the coordinate axes in box form; getBaseAndSides and the separating axis test read it in
  // both forms.
  OdGeVector3d m_dir[3] = {geAxisX, geAxisY, geAxisZ};
};
