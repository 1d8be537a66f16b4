#include "hatch/OdHatchLibrary.h"

#include "database/entity/OdDbEntityHooks.h"
#include "database/object/OdDbClassRegistration.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "hatch/OdDbHatch.h"
#include "hatch/OdDbHatchContextData.h"
#include "hatch/OdDbMPolygon.h"
#include "hatch/OdHatchXDataFiler.h"

OdDbEntityPtr rebuildHatchFromReference(OdDbBlockReference* reference, const OdResBuf* acadData);

namespace {

constexpr OdDbBuiltinClass kHatchClasses[] = {ODDB_BUILTIN_CLASS(OdDbHatch)};

// The hooks installed before this library; its own make the context data of hatches and pass every
// other object on to them.
OdDbEntityHooks g_previousHooks;
OdDbEntityHooks g_hatchHooks;

OdDbObjectContextDataPtr contextDataOfHatches(const OdDbObject* object, const OdDbAnnotationScale* context) {
  OdDbObjectContextDataPtr data = hatchContextData(object, context);
  if (!data.isNull() || !g_previousHooks.referenceContextData) return data;
  return g_previousHooks.referenceContextData(object, context);
}

}  // namespace

void odDbRegisterHatchLibrary() {
  registerBuiltinClasses(kHatchClasses);
  OdDbHatchPE::rxInit();
  OdDbMPolygon::rxInit();
  HatchXDataFiler::rxInit();
  odDbInstallOldEntityRebuild(rebuildHatchFromReference);
  odDbRegisterHatchContextDataClasses();
  g_previousHooks = odDbEntityHooks();
  g_hatchHooks = g_previousHooks;
  g_hatchHooks.referenceContextData = contextDataOfHatches;
  odDbInstallEntityHooks(&g_hatchHooks);
}

void odDbUnregisterHatchLibrary() {
  odDbInstallEntityHooks(&g_previousHooks);
  odDbUnregisterHatchContextDataClasses();
  odDbInstallOldEntityRebuild(nullptr);
  HatchXDataFiler::rxUninit();
  OdDbMPolygon::rxUninit();
  OdDbHatchPE::rxUninit();
  unregisterBuiltinClasses(kHatchClasses);
}
