#pragma once
// The user coordinate system kept by view, viewport and UCS records, viewport entities and layouts.

#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/base/OdTypes.h"

struct OdUCSInfo {
  OdGePoint3d m_origin;
  OdGeVector3d m_xAxis{1.0, 0.0, 0.0};
  OdGeVector3d m_yAxis{0.0, 1.0, 0.0};
  // 0: not orthographic; 1 to 6: the orthographic type (16 bits wide in files).
  OdInt32 m_orthoType = 0;
  double m_elevation = 0.0;
  OdDbObjectId m_baseUcsId;
  OdDbObjectId m_namedUcsId;
};
