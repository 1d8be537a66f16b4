#pragma once
// A tiled model-space viewport: the view, its place on the screen (corners within 0 to 1) and
// its drawing aids. The first record named "*Active" is the current model-space view.

#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/object/OdDbClassGlue.h"

class OdDbViewportTableRecord;
using OdDbViewportTableRecordPtr = OdSmartPtr<OdDbViewportTableRecord>;

class OdDbViewportTableRecord : public OdDbAbstractViewTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbViewportTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbViewportTableRecordPtr newInstance();

  void copyContentsFrom(const OdRxObject* source) override;
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

  OdGeFlatPoint fetchLowerLeftCorner() const;
  // OdError 5 unless both coordinates lie within 0 to 1.
  void setLowerLeftCorner(const OdGeFlatPoint& corner);
  OdGeFlatPoint fetchUpperRightCorner() const;
  void setUpperRightCorner(const OdGeFlatPoint& corner);
  bool isUcsFollowOn() const;
  void setUcsFollowOn(bool on);
  OdInt16 fetchCircleZoomPercent() const;
  void setCircleZoomPercent(OdInt16 percent);
  bool isFastZoomOn() const;
  void setFastZoomOn(bool on);
  bool isUcsIconOn() const;
  void setUcsIconOn(bool on);
  bool isUcsIconAtOrigin() const;
  void setUcsIconAtOrigin(bool on);
  bool isGridOn() const;
  void setGridOn(bool on);
  OdGeFlatPoint fetchGridSpacing() const;
  void setGridSpacing(const OdGeFlatPoint& spacing);
  bool isSnapOn() const;
  void setSnapOn(bool on);
  bool fetchSnapStyle() const;
  void setSnapStyle(bool isometric);
  OdInt16 fetchSnapIsoPair() const;
  void setSnapIsoPair(OdInt16 pair);
  double fetchSnapAngle() const;
  void setSnapAngle(double angle);
  OdGeFlatPoint fetchSnapBase() const;
  void setSnapBase(const OdGeFlatPoint& base);
  OdGeFlatPoint fetchSnapSpacing() const;
  void setSnapSpacing(const OdGeFlatPoint& spacing);
  bool isUcsSavedWithViewport() const;
  void setUcsSavedWithViewport(bool saved);
  bool isGridDisplayBit0Clear() const;
  void setGridDisplayBit0Clear(bool value);
  bool isGridDisplayBit1Set() const;
  void setGridDisplayBit1Set(bool value);
  bool isGridDisplayBit2Clear() const;
  void setGridDisplayBit2Clear(bool value);
  bool isGridDisplayBit3Set() const;
  void setGridDisplayBit3Set(bool value);
  OdInt16 fetchGridMajor() const;
  void setGridMajor(OdInt16 gridMajor);
  // Transient; the setter takes read access only and does not mark the record changed.
  void* fetchGsViewPointer() const;
  void setGsViewPointer(void* view) const;

  // The defaults a new drawing gives its "*Active" record.
  static void applyDefaults(OdDbViewportTableRecord* record, bool metric);
  // The width of a view of that height in the shape of a new drawing's "*Active" record.
  static double defaultWidthFor(double height);
  // The update that runs when the active record's UCS changed.
  static void applyActiveUcsChange(OdDbViewportTableRecord* record, bool suppressFollow);
  // Fits the record's view to the drawing's extents, enlarged by the factor, through the hook the
  // graphics bridge installs; nothing without it.
  static void zoomToExtents(OdDbViewportTableRecord* record, double factor);

  static OdDbViewportTableRecordPtr tryCast(const OdRxObject* object);

 protected:
  ~OdDbViewportTableRecord() override = default;
};

// Fits a record's view to the drawing's extents, enlarged by the factor; the graphics bridge
// installs it (null removes it).
using OdDbViewportRecordZoomHook = void (*)(OdDbViewportTableRecord* record, double factor);
void setViewportRecordZoomHook(OdDbViewportRecordZoomHook hook);
