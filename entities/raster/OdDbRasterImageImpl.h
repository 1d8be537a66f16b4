#pragma once
// The data of the raster image entity, which the wipeout shares.

#include "database/entity/OdDbEntityImpl.h"
#include "entities/raster/OdDbImage.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"

class OdDbRasterImageImpl : public OdDbEntityImpl {
 public:
  // R12 and older: erased. R13 to AC1021 with the round-trip setting on: an inverted clip is
  // written as its keyhole polygon, the true boundary kept in the round-trip xrecord.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  // The true boundary of an inverted clip taken back from the round-trip xrecord.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // The inverted clip as one ordinary polygon: the picture's frame joined to the boundary by a cut
  // from the boundary vertex nearest to the frame. Empty for fewer than two boundary points.
  void buildKeyholeBoundary(OdArray<OdGeFlatPoint>& result) const;

  OdInt32 m_classVersion = 0;
  double m_width = 1.0, m_height = 1.0;
  OdGePoint3d m_origin;
  OdGeVector3d m_u{0.0, 0.0, 0.0}, m_v{0.0, 0.0, 0.0};
  OdDbObjectId m_definitionId;
  OdDbObjectId m_reactorId;
  OdArray<OdGeFlatPoint> m_clip;
  // The keyhole polygon of an inverted clip, kept until the entity changes.
  mutable OdArray<OdGeFlatPoint> m_keyhole;
  OdUInt8 m_brightness = 50, m_contrast = 50, m_fade = 0;
  bool m_inverted = false;
  OdUInt8 m_displayOptions = 0;
  bool m_clipEnabled = false;
};
