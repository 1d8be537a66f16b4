#include "bridge/OdBridgeLibrary.h"

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/context/OdGiDefaultContext.h"
#include "bridge/context/OdGiRasterImageLoaderForDbDatabase.h"
#include "bridge/context/OdGsIndirectEntityAccessorForDbDatabase.h"
#include "runtime/OdRxRegistrationPair.h"

namespace {

// The accessor's interface class belongs to the graphics system; it is registered here only while
// nothing else has registered it.
bool g_ownsAccessorClass = false;

void registerAccessorClass() {
  g_ownsAccessorClass = OdGiIndirectEntityAccessor::desc() == nullptr;
  if (g_ownsAccessorClass) OdGiIndirectEntityAccessor::rxInit();
}

void unregisterAccessorClass() {
  if (g_ownsAccessorClass) OdGiIndirectEntityAccessor::rxUninit();
  g_ownsAccessorClass = false;
}

// The raster loader's interface comes with the graphics interface module; when it is not loaded
// yet, images are loaded by the graphics library's own fallback.
void attachContextExtensions() {
  OdRxClass* context = OdGiContextForDbDatabase::desc();
  context->addExtension(OdGiIndirectEntityAccessor::desc(), &OdGsIndirectEntityAccessorForDbDatabase::instance());
  if (OdGiRasterImageLoaderPE::desc())
    context->addExtension(OdGiRasterImageLoaderPE::desc(), &OdGiRasterImageLoaderForDbDatabase::instance());
}

void detachContextExtensions() {
  OdRxClass* context = OdGiContextForDbDatabase::desc();
  if (!context) return;
  if (OdGiRasterImageLoaderPE::desc()) context->removeExtension(OdGiRasterImageLoaderPE::desc());
  context->removeExtension(OdGiIndirectEntityAccessor::desc());
}

constexpr OdRxRegistrationPair kSteps[] = {
    {registerAccessorClass, unregisterAccessorClass},
    ODRX_CLASS_REGISTRATION(OdGiDefaultContext),
    ODRX_CLASS_REGISTRATION(OdGiContextForDbDatabase),
    {attachContextExtensions, detachContextExtensions},
};

}  // namespace

void odBridgeRegisterLibrary() { runRegistrations(kSteps); }

void odBridgeUnregisterLibrary() { runUnregistrations(kSteps); }
