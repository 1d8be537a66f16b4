#pragma once
// The entity that shows one underlay definition in a drawing: placed by position, rotation, scale
// and normal, clipped by an optional boundary that keeps the inside or the outside, with display
// adjustments and the per-reference layer switches of the item.

#include "database/entity/OdDbEntity.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeScale3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"
#include "underlays/OdDbUnderlayHost.h"

class OdDbEntityImpl;
class OdDbUnderlayReference;
using OdDbUnderlayReferencePtr = OdSmartPtr<OdDbUnderlayReference>;

class OdDbUnderlayReference : public OdDbEntity {
 public:
  // Registered as "AcDbUnderlayReference", without a creation function.
  ODRX_DECLARE_MEMBERS(OdDbUnderlayReference);
  explicit OdDbUnderlayReference(OdDbEntityImpl* impl);

  enum Flags : OdUInt8 {
    kClipOn = 0x01,
    kUnderlayOn = 0x02,
    kMonochrome = 0x04,
    kAdjustForBackground = 0x08,
    kClipInverted = 0x10
  };

  OdGePoint3d position() const;
  OdGeVector3d normal() const;
  double rotation() const;
  OdGeScale3d scaleFactors() const;
  OdDbObjectId definitionId() const;
  void setDefinitionId(const OdDbObjectId& id);
  OdUInt8 flags() const;
  void setFlags(OdUInt8 flags);
  OdUInt8 contrast() const;
  OdUInt8 fade() const;
  void setContrast(OdUInt8 value);
  void setFade(OdUInt8 value);
  // In the underlay's own plane coordinates: two points are opposite corners of a rectangle.
  OdArray<OdGeFlatPoint> clipBoundary() const;
  // The polygon cached for an inverted clip is made again.
  void setClipBoundary(const OdArray<OdGeFlatPoint>& points);

  // The frame of the normal × translation × rotation about z × axis scaling.
  OdGeMatrix3d placementTransform() const;
  // 136 for a matrix whose axes are not pairwise perpendicular or whose z axis is zero.
  OdResult setPlacementFromMatrix(const OdGeMatrix3d& matrix);
  // The polygon an inverted clip draws: the item's box widened by the boundary, less the boundary.
  const OdArray<OdGeFlatPoint>& effectiveClipPolygon() const;

  // The header's frame setting of the kind is not 0 / is 1; OdError 122 outside a database.
  virtual bool frameShownOnScreen() const;
  virtual bool frameShownInPlot() const;
  // 4 "Not applicable".
  virtual OdResult reservedSevenArgumentOperation(OdInt32, OdInt32, OdInt32, OdInt32, OdInt32, OdInt32, OdInt32) const;

  // The layers of the definition's item, with this reference's switches: 0 without a loaded item.
  OdInt32 layerEntryCount() const;
  // 21 without a definition, 57 when it has no loaded item, or the item's answer; the state is 0
  // for a layer listed in the reference's override data. OdError 68 for a listed entry without text.
  OdResult layerEntryAt(OdInt32 index, OdDbUnderlayLayerEntry& entry) const;
  // Snap points of the item: 21 without a definition, 57 when it has no loaded item.
  OdResult snapPointsWithMatrix(OdInt32 snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                const OdGePoint3d& lastPoint, const OdGeMatrix3d& insertTransform,
                                OdGePoint3dArray& points) const;

  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  bool isSnappableDefault() const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;

 protected:
  ~OdDbUnderlayReference() override = default;
  // The header setting of the frame of the kind.
  virtual OdInt32 frameSetting(OdDbDatabase* database) const = 0;
};

class OdDbDwfReference : public OdDbUnderlayReference {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDwfReference);
  explicit OdDbDwfReference(OdDbEntityImpl* impl) : OdDbUnderlayReference(impl) {}
  static OdRxObjectPtr newPairedObject();
  static OdSmartPtr<OdDbDwfReference> createObject();

 protected:
  OdInt32 frameSetting(OdDbDatabase* database) const override;
};

class OdDbDgnReference : public OdDbUnderlayReference {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDgnReference);
  explicit OdDbDgnReference(OdDbEntityImpl* impl) : OdDbUnderlayReference(impl) {}
  static OdRxObjectPtr newPairedObject();
  static OdSmartPtr<OdDbDgnReference> createObject();

 protected:
  OdInt32 frameSetting(OdDbDatabase* database) const override;
};

class OdDbPdfReference : public OdDbUnderlayReference {
 public:
  ODRX_DECLARE_MEMBERS(OdDbPdfReference);
  explicit OdDbPdfReference(OdDbEntityImpl* impl) : OdDbUnderlayReference(impl) {}
  static OdRxObjectPtr newPairedObject();
  static OdSmartPtr<OdDbPdfReference> createObject();
  // The entity's traits with the attribute flag 0x100.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;

 protected:
  OdInt32 frameSetting(OdDbDatabase* database) const override;
};

// Registers the definition and reference classes (and the host interfaces when nothing has).
void odDbRegisterUnderlayClasses();
void odDbUnregisterUnderlayClasses();
