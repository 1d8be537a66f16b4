#pragma once
// What a drawing receives from the library of the rendering objects, which sits above the
// database: its standard visual styles and its default materials. The library installs the hooks
// from its entry function; without them a drawing has neither.

class OdDbDatabase;
class OdDbViewTableRecord;

struct OdDbRenderContentsHooks {
  // Makes "ACAD_VISUALSTYLE" when missing and adds every standard style it lacks.
  void (*ensureStandardVisualStyles)(OdDbDatabase* database) = nullptr;
  // A new drawing's "ACAD_MATERIAL" with its three default materials; the first becomes current.
  void (*createDefaultMaterials)(OdDbDatabase* database) = nullptr;
  // Adds the default materials that are missing, keeping those present.
  void (*ensureDefaultMaterials)(OdDbDatabase* database) = nullptr;
  // A view record changed or erased since it was opened is closing: its camera follows it.
  void (*viewRecordClosing)(OdDbViewTableRecord* view) = nullptr;
  // A drawing just loaded: each perspective view gets the camera it was saved without, and each
  // camera is brought in step with its view.
  void (*syncViewCameras)(OdDbDatabase* database) = nullptr;
};

// The hooks must outlive their installation; null puts back the ones that add nothing.
void odDbInstallRenderContentsHooks(const OdDbRenderContentsHooks* hooks);
const OdDbRenderContentsHooks& odDbRenderContentsHooks();
