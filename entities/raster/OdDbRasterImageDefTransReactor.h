#pragma once
// The transient object reactor kind of image definitions (a host's reactor that follows a
// definition without being filed with it); registered with the raster classes.

#include "database/object/OdDbObjectReactor.h"

class OdDbRasterImageDefTransReactor : public OdDbObjectReactor {
 public:
  ODRX_DECLARE_MEMBERS(OdDbRasterImageDefTransReactor);
};

ODRX_DEFINE_RTTI_INLINE(OdDbRasterImageDefTransReactor, OdDbObjectReactor, OD_T("OdDbRasterImageDefTransReactor"))
