#pragma once
// The implementation of the raster image definition reactor: the object part and a class version.

#include "database/object/OdDbObjectImpl.h"

class OdDbRasterImageDefReactorImpl : public OdDbObjectImpl {
 public:
  OdInt32 m_classVersion = 2;
};
