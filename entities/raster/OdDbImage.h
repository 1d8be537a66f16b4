#pragma once
// The abstract root of the raster-image-like entities. It holds nothing itself: the derived class
// hands in its implementation object.

#include "database/entity/OdDbEntity.h"

class OdDbEntityImpl;

class OdDbImage : public OdDbEntity {
 public:
  // Registered as "AcDbImage" under "AcDbEntity", without a creation function.
  ODRX_DECLARE_MEMBERS(OdDbImage);

  explicit OdDbImage(OdDbEntityImpl* impl);

 protected:
  ~OdDbImage() override = default;
};

using OdDbImagePtr = OdSmartPtr<OdDbImage>;

// The save conversion of the image-like entities: an object saved to "AC1009" or older is erased,
// as those versions cannot hold it; later versions run the entity conversion of the implementation.
void eraseWhenSavedToR12(OdDbEntityImpl* impl, OdDbObject* object, int format, int version);
