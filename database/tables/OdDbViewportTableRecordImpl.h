#pragma once
// The implementation of a viewport record: the view, then the screen place and drawing aids.

#include "database/tables/OdDbAbstractViewTableRecordImpl.h"

class OdDbViewportTableRecord;
class OdDbFiler;

class OdDbViewportTableRecordImpl : public OdDbAbstractViewTableRecordImpl {
 public:
  OdDbViewportTableRecordImpl();

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // Stores the name as it is and lets the owning table sort its index again: viewport records
  // may share a name.
  void renameThroughTable(const OdString& newName) override;

  // After every read: corners outside 0 to 1 or not in order become (0, 0) and (1, 1), reported
  // to the filer's audit info when it has one.
  void validateTileCorners(OdDbFiler* filer, const OdDbObject* object);
  // Whether the corners lie within 0 to 1, the lower left below and left of the upper right.
  bool cornersValid() const;

  // The drawing aids no view can use take their defaults; corners that validateTileCorners is to
  // replace are named.
  void takeUsableOwnValues(OdViewValueFaults& faults) override;
  const char* kindName() const override;

  static OdDbViewportTableRecordImpl* getImpl(const OdDbViewportTableRecord* record);

  OdGeFlatPoint m_lowerLeft{0.0, 0.0};
  OdGeFlatPoint m_upperRight{1.0, 1.0};
  OdGeFlatPoint m_snapBase{0.0, 0.0};
  OdGeFlatPoint m_snapSpacing{0.5, 0.5};
  OdGeFlatPoint m_gridSpacing{0.5, 0.5};
  double m_snapAngle = 0.0;
  OdInt16 m_status = 0;
  OdInt16 m_identifier = 0;
  OdInt16 m_circleZoom = 100;
  OdInt16 m_snapIsoPair = 0;
  void* m_gsView = nullptr;
  bool m_fastZoom = true;
  bool m_ucsIconOn = true;
  bool m_ucsIconAtOrigin = true;
  bool m_gridOn = false;
  bool m_snapOn = false;
  bool m_snapStyle = false;
  bool m_ucsIconBit2 = false;
  OdInt16 m_gridDisplay = 3;
  // Set when a reader made this record because the drawing stored no such view (a file without an
  // "*Active" record, an R12 header without a view size): its view is a new drawing's, which shows
  // nothing of the drawing, and a picture of the saved view shows the extents. Not filed.
  bool m_viewNotStored = false;
  // The ambient colour from before an R2007 save of an older drawing gave the file its own; it
  // comes back once the file is written. Not filed.
  OdCmColor m_ambientColorBeforeSave;
  bool m_ambientColorSetForSave = false;

 protected:
  ~OdDbViewportTableRecordImpl() override;
};
