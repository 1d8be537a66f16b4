#pragma once
// The implementation of a spatial filter: the clip data in the order it is kept, the caches and
// the flags.

#include "database/nongraphical/OdDbFilter.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbSpatialFilter;

class OdDbSpatialFilterImpl : public OdDbFilterImpl {
 public:
  OdDbSpatialFilterImpl() = default;

  static OdDbSpatialFilterImpl* getImpl(const OdDbSpatialFilter* filter);

  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // The clip boundary part.
  OdGeVector3d m_normal{0.0, 0.0, 0.0};
  OdGePoint3d m_origin{0.0, 0.0, 0.0};
  OdGeFlatPointArray m_points;
  OdGeMatrix3d m_toClipSpace;
  OdGeMatrix3d m_inverseBlockTransform;
  double m_frontClip = 1e300;
  double m_backClip = 1e300;
  bool m_clipFront = false;
  bool m_drawBoundary = false;
  bool m_clipBack = false;

  mutable OdGeExtents3d m_extents;
  mutable bool m_extentsValid = false;
  bool m_inverted = false;
  mutable OdGeFlatPointArray m_invertedCache;
  bool m_enabled = true;

 protected:
  ~OdDbSpatialFilterImpl() override = default;
};
