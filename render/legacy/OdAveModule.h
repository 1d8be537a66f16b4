#pragma once
// The legacy render module "VO_Vid": the run-time classes of the older render add-on's lights,
// materials and scenes, the commands that convert them, and the lists of them a drawing holds.

#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxIterator.h"
#include "runtime/rx/OdRxModule.h"

class OdDbDatabase;

class OdAveModule : public OdRxModule {
 public:
  ODRX_DECLARE_MEMBERS(OdAveModule);
  // Each empties the array and fills it.
  virtual void listLights(OdDbDatabase* database, OdArray<OdRxObjectPtr>& lights) = 0;
  virtual void listMaterials(OdDbDatabase* database, OdArray<OdRxObjectPtr>& materials) = 0;
  virtual void listScenes(OdDbDatabase* database, OdArray<OdRxObjectPtr>& scenes) = 0;
};
using OdAveModulePtr = OdSmartPtr<OdAveModule>;

class OdAveModuleImpl : public OdAveModule {
 public:
  void initializeModule() override { startModule(); }
  void uninitializeModule() override { stopModule(); }
  void listLights(OdDbDatabase* database, OdArray<OdRxObjectPtr>& lights) override;
  void listMaterials(OdDbDatabase* database, OdArray<OdRxObjectPtr>& materials) override;
  void listScenes(OdDbDatabase* database, OdArray<OdRxObjectPtr>& scenes) override;
  void startModule();
  void stopModule();
};

// An iterator over the objects; the array's buffer is shared, not copied.
OdRxIteratorPtr newLegacyObjectIterator(const OdArray<OdRxObjectPtr>& objects);
OdRxIteratorPtr legacyLightsIterator(OdDbDatabase* database);
OdRxIteratorPtr newLegacyMaterialIterator(OdDbDatabase* database);

// The entry function of the static module table.
OdRxModule* createLegacyRenderModule(const OdString& moduleName);
