#pragma once
// The implementation object of a raster image definition, for the classes built on the definition.

#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbFileDependencyLink.h"
#include "gi/raster/OdGiRasterImage.h"

class OdDbRasterImageDefImpl : public OdDbObjectImpl {
 public:
  double m_width = 1.0, m_height = 1.0;
  double m_pixelX = 1.0, m_pixelY = 1.0;
  OdUInt8 m_units = 0;
  bool m_loaded = true;
  OdGiRasterImagePtr m_image;
  bool m_loadFailed = false;
  OdInt32 m_classVersion = 0;
  OdDbFileDependencyLink m_link{OdString(OD_T("Acad:Image"))};
  OdString m_activeFileName;
};
