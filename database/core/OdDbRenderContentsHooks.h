#pragma once
// What a new drawing receives from the library of the rendering objects, which sits above the
// database: its standard visual styles and its default materials. The library installs the hooks
// from its entry function; without them a new drawing has neither.

class OdDbDatabase;
class OdDbViewTableRecord;

struct OdDbRenderContentsHooks {
  // The initial contents of a new database, after its tables and dictionaries exist.
  void (*addStandardRenderObjects)(OdDbDatabase* database);
  // A view record changed or erased since it was opened is closing: its camera follows it.
  // May be null.
  void (*viewRecordClosing)(OdDbViewTableRecord* view) = nullptr;
};

// The hooks must outlive their installation; null puts back the ones that add nothing.
void odDbInstallRenderContentsHooks(const OdDbRenderContentsHooks* hooks);
const OdDbRenderContentsHooks& odDbRenderContentsHooks();
