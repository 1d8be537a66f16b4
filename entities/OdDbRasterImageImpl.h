/*
 * Holds the placement, clipping and display settings of an image entity, and has the entity erased
 * when it is saved to R12.
 */
#pragma once
// The data of the raster image entity, which the wipeout shares.

#include "database/entity/OdDbEntityImpl.h"
#include "entities/OdDbImage.h"
#include "geometry/OdGeFlatPoint.h"
#include "geometry/OdGePoint3d.h"
#include "geometry/OdGeVector3d.h"
#include "runtime/OdArray.h"

class OdDbRasterImageImpl : public OdDbEntityImpl {
 public:
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    eraseWhenSavedToR12(this, object, format, version);
  }

  OdInt32 m_classVersion = 0;
  double m_width = 1.0, m_height = 1.0;
  OdGePoint3d m_origin;
  // Both vectors start at zero, so a new image spans no area until they are set.
  OdGeVector3d m_u{0.0, 0.0, 0.0}, m_v{0.0, 0.0, 0.0};
  OdDbObjectId m_definitionId;
  OdDbObjectId m_reactorId;
  OdArray<OdGeFlatPoint> m_clip;
  OdUInt8 m_brightness = 50, m_contrast = 50, m_fade = 0;
  bool m_inverted = false;
  OdUInt8 m_displayOptions = 0;
  bool m_clipEnabled = false;
};
