#pragma once
// One entry of the layer table: a named set of drawing properties (colour, linetype, lineweight,
// plot style, material, transparency) and states (off, frozen, locked, plottable) that entities
// refer to.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "runtime/strings/OdString.h"

class OdDbLayerTableRecord;
using OdDbLayerTableRecordPtr = OdSmartPtr<OdDbLayerTableRecord>;

class OdDbLayerTableRecord : public OdDbSymbolTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLayerTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbLayerTableRecordPtr newInstance();
  // The record interface of an object; null for another class.
  static OdDbLayerTableRecordPtr tryCast(const OdRxObject* object);

  // Overrides, in slot order.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  // Layer "0" and the current layer refuse to be erased (116).
  OdResult eraseRequestHook(bool erasing) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

  // States.
  bool isFrozen() const;
  void setIsFrozen(bool frozen);
  bool isOff() const;
  void setIsOff(bool off);
  bool isFrozenInNewViewports() const;
  void setIsFrozenInNewViewports(bool frozen);
  bool isLocked() const;
  void setIsLocked(bool locked);
  // False for a layer named "Defpoints" (any case), whatever its stored flag.
  bool isPlottable() const;
  bool isInUse() const;
  // The name begins with "*"; no open check.
  bool isHidden() const;

  // Properties. A null linetype or material reads as the database's "Continuous" or "Global",
  // which the record then keeps.
  OdDbObjectId linetypeObjectId() const;
  void setLinetypeObjectId(const OdDbObjectId& id);
  // Hundredths of a millimetre, or -1 by layer, -2 by block, -3 default.
  int lineWeight() const;
  void setLineWeight(int lineweight);
  OdCmColor color() const;
  OdDbObjectId materialId() const;
  void setMaterialId(const OdDbObjectId& id);

  // Plot style: the name for this layer's colour in a colour-dependent drawing, else the name of
  // the referenced "ACAD_PLOTSTYLENAME" entry.
  OdString plotStyleName() const;
  // 0 when the name is an entry; 26 after a placeholder entry was made for it; 122, 286 or 2 with
  // the reference unchanged.
  OdResult setPlotStyleName(const OdString& name);
  void setPlotStyleNameId(const OdDbObjectId& id);

  // Transparency: method byte and alpha; only "by alpha" values come from the extended data.
  OdUInt32 transparency() const;
  // Keeps the text as the second string of the "AcAecLayerStandard" extended data. OdError 122
  // when the record has no such data and no database.
  void setDescription(const OdString& description);

  // Per-viewport overrides: the override stored for the viewport, else the layer's own value.
  OdCmColor colorForViewport(const OdDbObjectId& viewportId, bool* found = nullptr) const;
  OdDbObjectId linetypeForViewport(const OdDbObjectId& viewportId, bool* found = nullptr) const;
  int lineWeightForViewport(const OdDbObjectId& viewportId, bool* found = nullptr) const;
  OdDbObjectId plotStyleForViewport(const OdDbObjectId& viewportId, bool* found = nullptr) const;
  OdUInt32 transparencyForViewport(const OdDbObjectId& viewportId, bool* found = nullptr) const;
  // Whether any override xrecord holds a live entry.
  bool hasViewportOverrides() const;

 protected:
  ~OdDbLayerTableRecord() override = default;
};
