#pragma once
// The implementation of the raster variables object: the object part and four settings.

#include "database/object/OdDbObjectImpl.h"

class OdDbRasterVariablesImpl : public OdDbObjectImpl {
 public:
  OdInt32 m_classVersion = 0;
  OdInt16 m_imageFrame = 1;
  OdInt16 m_imageQuality = 1;
  OdInt16 m_units = 0;
};
