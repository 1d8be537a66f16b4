#pragma once
// The data of an underlay reference, shared by its filing, placement and drawing.

#include "database/entity/OdDbEntityImpl.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeScale3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"
#include "underlays/OdDbUnderlayDefinition.h"

class OdDbUnderlayReferenceImpl : public OdDbEntityImpl {
 public:
  explicit OdDbUnderlayReferenceImpl(OdUInt8 contrast = 75, OdUInt8 fade = 25) : m_contrast(contrast), m_fade(fade) {}
  // R12 and older: erased. Up to AC1021 with the round-trip setting on: an inverted clip is saved
  // as its polygon, the user's boundary kept in the round-trip record.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  // The user's boundary of an inverted clip taken back from the round-trip record.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  OdGePoint3d m_position;
  double m_rotation = 0.0;
  OdGeScale3d m_scale;
  OdDbObjectId m_definitionId;
  OdUInt8 m_flags = 0x0B;
  OdArray<OdGeFlatPoint> m_clipBoundary;
  mutable OdArray<OdGeFlatPoint> m_invertedClipCache;
  OdUInt8 m_contrast;
  OdUInt8 m_fade;
};

// The definition of the reference, opened for read; null without one. OdError_NotThatKindOfClass
// for an object of another class.
OdDbUnderlayDefinitionPtr openUnderlayDefinition(const OdDbObjectId& id);
// A two-point boundary ordered so that the first point is the lower left corner; others as they are.
OdArray<OdGeFlatPoint> orderedUnderlayOutline(const OdArray<OdGeFlatPoint>& points);
