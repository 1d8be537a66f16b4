#pragma once
// What the database asks of layouts, which the layouts library above it builds: the library's entry
// function installs the hooks and its exit removes them. Without them the database holds no layouts:
// the layout operations raise OdError 254, a new or loaded database gets and repairs none.

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbAnnotationScale;
class OdDbDatabase;
class OdDbDictionary;
class OdDbObject;
class OdString;

struct OdDbLayoutHooks {
  // The layout operations of OdDbDatabase that change layouts.
  void (*activateLayout)(OdDbDatabase* database, const OdDbObjectId& layoutId);
  OdDbObjectId (*addLayout)(OdDbDatabase* database, const OdString& name, OdDbObjectId* blockId);
  void (*changeLayoutName)(OdDbDatabase* database, const OdString& oldName, const OdString& newName);
  void (*deleteLayoutByName)(OdDbDatabase* database, const OdString& name);
  // After a drawing is read (OdDbDatabase::relinkLayoutsAndBlocks).
  void (*relinkLayoutsAndBlocks)(OdDbDatabase* database);
  // A layout of a new database, made right after its space block: the model layout for tab order 0,
  // the paper layout of the tab order otherwise; the layout updater is attached before the first.
  void (*createDefaultLayout)(OdDbDatabase* database, const OdDbObjectId& blockId, int tabOrder);
  // A new plot settings validator with its lists built, for the host services to keep.
  OdRxObjectPtr (*newPlotSettingsValidator)();
  // The annotation scale of the current layout's current viewport ("CANNOSCALE" in paper space):
  // false when the layout has no viewport that opens, so the database's own scale stands.
  bool (*currentViewportAnnotationScale)(OdDbDatabase* database, OdRxObjectPtr& scale);
  // Hands the scale to that viewport (its answer ignored); false when there is none.
  bool (*setCurrentViewportAnnotationScale)(OdDbDatabase* database, const OdDbAnnotationScale* scale);
  // Undo of a layout switch: a viewport that is not its layout's current one becomes current; an id
  // of anything else changes nothing.
  void (*restoreCurrentViewport)(OdDbDatabase* database, const OdDbObjectId& viewportId);
  // The current viewport of the current space's layout; null when it names none.
  OdDbObjectId (*currentViewportId)(OdDbDatabase* database);
  // A viewport or viewport record without a sun gets one (not while loading or undoing).
  void (*ensureViewSun)(OdDbObject* view);
  // Before a DWG save to AC1015 or older: one VX record per viewport of the paper-space layout.
  void (*rebuildVxTable)(OdDbDatabase* database);
  // After a DWG load: the viewport is switched on or off as its VX record says.
  void (*switchViewportByVxRecord)(const OdDbObjectId& viewportId, bool on);
  // Before a DXF save to AC1014 or older that keeps round-trip data: every layout leaves the
  // layout dictionary, and the blocks of layouts other than the two spaces are erased.
  void (*takeLayoutsOutForOldDxf)(OdDbDatabase* database);
  // A layout of the name for a paper-space block that has none, as a recovery repairs it; its id.
  OdDbObjectId (*createLayoutForBlock)(OdDbDatabase* database, const OdString& name, const OdDbObjectId& blockId);
};

// Installs the hooks (they must outlive their installation); null puts back the ones without the
// layouts library.
void odDbInstallLayoutHooks(const OdDbLayoutHooks* hooks);
// The installed hooks.
const OdDbLayoutHooks& odDbLayoutHooks();

// The layout dictionary ("ACAD_LAYOUT") of the database, open in the mode; made when missing with
// create, null when missing without. OdError_NotThatKindOfClass when the entry is no dictionary.
OdSmartPtr<OdDbDictionary> odDbOpenLayoutDictionary(OdDbDatabase* database, bool create, OdDb::OpenMode mode);
