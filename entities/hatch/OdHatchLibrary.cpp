#include "entities/hatch/OdHatchLibrary.h"

#include "database/object/OdDbClassRegistration.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/hatch/OdDbHatch.h"
#include "entities/hatch/OdDbMPolygon.h"
#include "entities/hatch/OdHatchXDataFiler.h"

OdDbEntityPtr rebuildHatchFromReference(OdDbBlockReference* reference, const OdResBuf* acadData);

namespace {

constexpr OdDbBuiltinClass kHatchClasses[] = {ODDB_BUILTIN_CLASS(OdDbHatch)};

}  // namespace

void odDbRegisterHatchLibrary() {
  registerBuiltinClasses(kHatchClasses);
  OdDbHatchPE::rxInit();
  OdDbMPolygon::rxInit();
  HatchXDataFiler::registerClass();
  odDbInstallOldEntityRebuild(rebuildHatchFromReference);
}

void odDbUnregisterHatchLibrary() {
  odDbInstallOldEntityRebuild(nullptr);
  HatchXDataFiler::unregisterClass();
  OdDbMPolygon::rxUninit();
  OdDbHatchPE::rxUninit();
  unregisterBuiltinClasses(kHatchClasses);
}
