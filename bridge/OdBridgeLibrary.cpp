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
#include "database/entity/OdDbExtentsContext.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "gs/cache/OdGsRedirectedIds.h"
#include "layouts/OdDbLayout.h"
#include "runtime/rx/OdRxDLinkerReactor.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxRegistrationPair.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace {

// Entities measured by drawing them use their drawing's fonts and settings.
OdSmartPtr<OdGiContext> extentsContextFor(OdDbDatabase* database) {
  OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
  context->bindDatabase(database, false);
  return OdSmartPtr<OdGiContext>(context.get());
}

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

// The raster loader's interface class comes with the graphics interface module, which a job may
// start after this library: the drawing's loader (which looks for a file beside the drawing) is
// attached to the context's class whenever a module starts or stops and the class has changed, so
// that no image a drawing names is looked for in the job's start folder.
const OdRxClass* g_attachedLoaderClass = nullptr;

void attachRasterLoader() {
  OdRxClass* context = OdGiContextForDbDatabase::desc();
  const OdRxClass* protocol = OdGiRasterImageLoaderPE::desc();
  if (!context || protocol == g_attachedLoaderClass) return;
  // The context's class holds a reference to a class it was extended for: it stays to be removed.
  if (g_attachedLoaderClass) context->removeExtension(g_attachedLoaderClass);
  if (protocol) context->addExtension(protocol, &OdGiRasterImageLoaderForDbDatabase::instance());
  g_attachedLoaderClass = protocol;
}

class RasterLoaderAttacher : public OdStaticRxObject<OdRxDLinkerReactor> {
 public:
  void moduleLoaded(OdRxModule*) override { attachRasterLoader(); }
  void moduleUnloaded(const OdString&) override { attachRasterLoader(); }
};

RasterLoaderAttacher& rasterLoaderAttacher() {
  static RasterLoaderAttacher attacher;
  return attacher;
}

void attachContextExtensions() {
  OdRxClass* context = OdGiContextForDbDatabase::desc();
  context->addExtension(OdGiIndirectEntityAccessor::desc(), &OdGsIndirectEntityAccessorForDbDatabase::instance());
  attachRasterLoader();
  if (OdRxDynamicLinker* linker = dynamicLinker()) linker->addReactor(&rasterLoaderAttacher());
}

void detachContextExtensions() {
  if (OdRxDynamicLinker* linker = dynamicLinker()) linker->removeReactor(&rasterLoaderAttacher());
  OdRxClass* context = OdGiContextForDbDatabase::desc();
  if (!context) return;
  if (g_attachedLoaderClass) context->removeExtension(g_attachedLoaderClass);
  g_attachedLoaderClass = nullptr;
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

// The graphics cache finds what a redirected id stands for as the database does.
OdDbIdStub* resolveRedirectedId(OdDbIdStub* id) {
  OdDbObjectId resolved(id);
  resolved.resolveRedirection();
  return resolved.stub();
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
    {[] { odDbInstallExtentsContextFactory(extentsContextFor); }, [] { odDbInstallExtentsContextFactory(nullptr); }},
    {[] { odGsSetIdResolver(resolveRedirectedId); }, [] { odGsSetIdResolver(nullptr); }},
};

}  // namespace

void odBridgeRegisterLibrary() { runRegistrations(kSteps); }

void odBridgeUnregisterLibrary() { runUnregistrations(kSteps); }
