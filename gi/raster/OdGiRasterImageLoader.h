#pragma once
// Loads image files for the graphics interface (class "OdGiRasterImageLoader"): through a loader
// extension of the loader or of the drawing's context when there is one, else through the raster
// services module.

#include "gi/raster/OdGiRasterImage.h"

class OdGiContext;

class OdGiRasterImageLoaderPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiRasterImageLoaderPE);

  virtual OdGiRasterImagePtr loadImage(const OdString& fileName, OdRxObject* database, OdUInt32 searchHint) = 0;
};

using OdGiRasterImageLoaderPEPtr = OdSmartPtr<OdGiRasterImageLoaderPE>;

class OdGiRasterImageLoader : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiRasterImageLoader);

  // A loader made through the registered class: OdError 254 while the class is not registered,
  // the class-mismatch error when the class makes something else.
  static OdSmartPtr<OdGiRasterImageLoader> createObject();

  // Null when nothing could load the file.
  virtual OdGiRasterImagePtr loadImage(const OdString& fileName, OdGiContext* context, OdUInt32 searchHint);
};

using OdGiRasterImageLoaderPtr = OdSmartPtr<OdGiRasterImageLoader>;
