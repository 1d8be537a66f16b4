#pragma once
// The fields of a layout after its plot settings part.
//
// The two viewport lists are up to date exactly when they have the same length: whatever may
// invalidate them makes the lengths differ, and every reader refreshes them first.

#include "database/tables/OdUCSInfo.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "layouts/OdDbPlotSettingsImpl.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbLayout;

class OdDbLayoutImpl : public OdDbPlotSettingsImpl, public OdUCSInfo {
 public:
  enum LayoutFlags : OdUInt16 { kPsltscale = 0x1, kLimcheck = 0x2 };
  enum PendingFlags : OdUInt16 { kTabSelected = 0x1, kAnnounceSwitch = 0x2, kAnnounceTilemode = 0x4 };

  static OdDbLayoutImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbLayoutImpl*>(OdDbObjectImpl::getImpl(object));
  }

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // Whether the layout's block record is its database's model space (false without a database).
  bool isModelLayout() const;

  // Viewport lists.
  // Brings both lists up to date (read check on the layout); returns the implementation.
  static OdDbLayoutImpl* refreshViewportLists(const OdDbLayout* layout);
  // Empties both and gives the current list one null element (read check on the layout).
  static void resetViewportLists(const OdDbLayout* layout);
  // Both lists from the viewports' stored R12 numbers and status values.
  static void rebuildViewportListsFromViewports(const OdDbLayout* layout);
  // Both lists from the drawing's VX table (paper layouts of older files); any OdError resets them.
  static void rebuildViewportListsFromVxTable(const OdDbLayout* layout, OdDbDatabase* database);

  // The paper outline and printable area, each (min x, min y), (min x, max y), (max x, max y),
  // (max x, min y).
  void computePaperOutline(OdGeFlatPoint outline[4], OdGeFlatPoint printable[4]) const;

  // Copies the layout into the header when it becomes current (defined with layout activation).
  void applyToDatabase();

  OdGeFlatPoint m_limitsMin;  // 10
  OdGeFlatPoint m_limitsMax;  // 11
  OdGePoint3d m_insertionBase;  // 12
  OdGePoint3d m_extentsMin;  // 14
  OdGePoint3d m_extentsMax;  // 15
  OdUInt16 m_layoutFlags = kPsltscale;  // 70
  OdUInt16 m_pendingFlags = 0;
  OdInt32 m_tabOrder = 0;  // 71
  OdString m_layoutName;  // 1
  OdDbObjectId m_blockRecordId;  // 330
  OdArray<OdDbObjectId> m_viewportIds;  // block order; the overall viewport first
  OdArray<OdDbObjectId> m_currentViewportIds;  // the current viewport first (331)

 protected:
  ~OdDbLayoutImpl() override = default;
};
