#pragma once
// The line's data: its two end points in world coordinates, over the planar entity's plane and thickness.

#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"

class OdDbLineImpl : public OdDb2dEntityImpl {
 public:
  static OdDbLineImpl* getImpl(const OdDbLine* line) {
    return static_cast<OdDbLineImpl*>(OdDbObjectImpl::getImpl(line));
  }
  OdResult transformPlane(const OdGeMatrix3d& xform) override {
    m_start.transformBy(xform);
    m_end.transformBy(xform);
    return OdDb2dEntityImpl::transformPlane(xform);
  }
  void assignEndPoints(const OdGePoint3d& start, const OdGePoint3d& end) {
    m_start = start;
    m_end = end;
  }

  OdGePoint3d m_start;
  OdGePoint3d m_end;
};
