#pragma once
// The data of a viewport entity: the entity part, the viewport's own UCS and view (OdViInfo), then
// the paper-space rectangle, drawing aids, frozen layers and status.

#include "database/entity/OdDbEntityImpl.h"
#include "database/tables/OdViInfo.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbViewport;
class OdGsView;

class OdDbViewportImpl : public OdDbEntityImpl, public OdViInfo {
 public:
  OdDbViewportImpl();

  static OdDbViewportImpl* getImpl(const OdDbViewport* viewport);

  // OdDbViewportAudit.cpp.
  void auditImpl(OdDbAuditInfo* auditInfo) override;

  // After a file's read: the view's values that no view can use replaced (OdViInfo::takeUsableView)
  // with the drawing aids', each named in the database's warnings.
  void takeUsableValues(const OdDbDatabase* database);

  // Extended data and older file versions.
  void writeXDataDxf(OdDbDxfFiler* filer) const override;
  bool hasXDataForVersion(int version, int filerKind = 0) const override;
  OdResBufPtr xDataForApp(const OdString& appName, int layerNameMode) const override;
  void storeXData(const OdResBuf* chain, OdUInt32 sizeLimit, bool idsAllowed) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // The "MVIEW" group of the "ACAD" extended data, headed by 1001 "ACAD"; frozen layers by handle
  // when asHandles, else by name.
  OdResBufPtr buildMviewData(bool asHandles) const;
  // Adds the ids that are not in the frozen layer list yet, in order.
  void addFrozenLayers(const OdArray<OdDbObjectId>& ids);

  // Status bits.
  bool statusSet(OdUInt32 bits) const { return (m_status & bits) != 0; }
  void setStatus(OdUInt32 bits, bool on) { m_status = on ? (m_status | bits) : (m_status & ~bits); }

  OdDbObjectId m_shadePlotId;
  OdDbObjectId m_viewportHeaderId;
  OdGePoint3d m_paperCenter;
  double m_paperWidth = 0.0;
  double m_paperHeight = 0.0;
  OdGeFlatPoint m_snapBase;
  OdGeFlatVector m_snapIncrements{0.5, 0.5};
  OdGeFlatVector m_gridIncrements{0.0, 0.0};
  double m_snapAngle = 0.0;
  OdInt16 m_circleZoom = 100;
  OdArray<OdDbObjectId> m_frozenLayers;
  OdDbObjectId m_clipEntityId;
  OdUInt32 m_status = 0x88060;
  OdString m_plotStyleSheet;
  bool m_ucsPerViewport = true;
  bool m_ucsAtOrigin = false;
  OdInt16 m_snapIsoPair = 0;
  OdInt16 m_r12Status = -1;
  OdInt16 m_r12Number = -1;
  OdInt16 m_shadePlotMode = 0;
  OdGsView* m_gsView = nullptr;  // not owned, not filed but by page filers
  bool m_numberRefreshPending = false;

 protected:
  ~OdDbViewportImpl() override;
};
