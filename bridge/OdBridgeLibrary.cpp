#include "bridge/OdBridgeLibrary.h"

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/context/OdGiDefaultContext.h"
#include "bridge/context/OdGiRasterImageLoaderForDbDatabase.h"
#include "bridge/context/OdGsIndirectEntityAccessorForDbDatabase.h"
#include "bridge/pe/OdDbBaseDatabasePEImpl.h"
#include "bridge/pe/OdDbBaseLayerPEImpl.h"
#include "bridge/pe/OdDbBaseLayoutPEImpl.h"
#include "bridge/pe/OdDbTextIterator.h"
#include "bridge/records/OdDbRequiredRecordsCheck.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbRequiredRecords.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "layouts/OdDbLayout.h"
#include "runtime/rx/OdRxRegistrationPair.h"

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

// The database, layout and layer extensions of graphics code.
void attachDatabaseExtensions() {
  OdDbDatabase::desc()->addExtension(OdDbBaseDatabasePE::desc(), &OdDbBaseDatabasePEImpl::instance());
  OdDbLayout::desc()->addExtension(OdDbBaseLayoutPE::desc(), &OdDbBaseLayoutPEImpl::instance());
  OdDbLayerTableRecord::desc()->addExtension(OdDbBaseLayerPE::desc(), &OdDbBaseLayerPEImpl::instance());
}

void detachDatabaseExtensions() {
  if (OdDbLayerTableRecord::desc()) OdDbLayerTableRecord::desc()->removeExtension(OdDbBaseLayerPE::desc());
  if (OdDbLayout::desc()) OdDbLayout::desc()->removeExtension(OdDbBaseLayoutPE::desc());
  if (OdDbDatabase::desc()) OdDbDatabase::desc()->removeExtension(OdDbBaseDatabasePE::desc());
}

constexpr OdRxRegistrationPair kSteps[] = {
    {registerAccessorClass, unregisterAccessorClass},
    ODRX_CLASS_REGISTRATION(OdGiDefaultContext),
    ODRX_CLASS_REGISTRATION(OdGiContextForDbDatabase),
    {attachContextExtensions, detachContextExtensions},
    ODRX_CLASS_REGISTRATION(OdDbBaseDatabasePE),
    ODRX_CLASS_REGISTRATION(OdDbBaseLayoutPE),
    ODRX_CLASS_REGISTRATION(OdDbBaseLayerPE),
    ODRX_CLASS_REGISTRATION(OdDbTextIterator),
    {attachDatabaseExtensions, detachDatabaseExtensions},
    {[] { odDbInstallRequiredRecordsCheck(ensureRequiredRecords); }, [] { odDbInstallRequiredRecordsCheck(nullptr); }},
    {[] { odDbInstallRequiredTableRecordsCheck(ensureRequiredTableRecords); },
     [] { odDbInstallRequiredTableRecordsCheck(nullptr); }},
};

}  // namespace

void odBridgeRegisterLibrary() { runRegistrations(kSteps); }

void odBridgeUnregisterLibrary() { runUnregistrations(kSteps); }
