#pragma once
// The graphics-interface module "TD_Gi.dll": while it runs, the conveyor stages and the other
// implementation classes are registered, and the module-wide services they share exist.

#include "geometry/math/OdGeArrays.h"
#include "gi/stages/OdGiLinetypeDash.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/strings/OdString.h"

class MtAllocatorBank;

class OdGiModuleObject : public OdRxModule {
 public:
  OdGiModuleObject() = default;
  ~OdGiModuleObject() override;

  void initializeModule() override;
  void uninitializeModule() override;

  // The "RasterProcessor" module held while this module runs; null when there is none.
  OdRxModule* rasterProcessorModule() const { return m_rasterProcessor.get(); }

 private:
  OdRxModulePtr m_rasterProcessor;
  bool m_holdsSpatialIndex = false;  // a reference to the spatial index module taken by the start
};

// The spatial index module "DU_VurozedArido.dll", found by name in the program's module table:
// the first load makes it, each load adds one reference. False when the table has no such
// module (nothing is then held).
bool loadSpatialIndexModule();
// Drops one reference; at zero the module is dropped by its name. OdError 254 when none is held.
void releaseSpatialIndexModule();
// The spatial index module held, or null.
OdRxModule* spatialIndexModule();

// The module's entry function (for a static module table).
OdRxModule* odGiCreateModule(const OdString& moduleName);

// Creates the module on first use (through the dynamic linker) and adds one reference.
void loadGiModule();
// Drops one reference and answers how many remain; at zero the module is dropped by its name.
// OdError 254 when no module exists.
int releaseGiModule();

// The module now running, or null.
OdGiModuleObject* currentGiModule();

// False for an empty array; otherwise, leaving out a last point equal to the first, true when more
// than two points remain and their closed polygon does not cross itself.
bool isValidPolygon(const OdGeFlatPointArray& points);

// The module's bank of multithreaded allocators (slot 0 an MtAllocator, slot 1 an MtEnhAllocator);
// null between a module stop and the next start.
MtAllocatorBank* giAllocatorBank();

// One all-zero dash (a dot), used for patterns without a visible element; null while the module
// does not run.
const OdGiLinetypeDashArray* defaultLinetypeDashes();
