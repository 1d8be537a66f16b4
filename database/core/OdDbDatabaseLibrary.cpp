// The database library's classes and services, registered in one list.

#include "database/core/OdDbDatabaseLibrary.h"

#include "database/object/OdDbClassRegistration.h"
#include "database/core/OdCrypt.h"
#include "database/entity/OdDbCurve.h"
#include "database/entity/OdDbCurvePE.h"
#include "database/entity/OdDbEvalWatcherPE.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabasePE.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/entity/OdDbEntityHyperlinkPE.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityOverrule.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/object/OdDbIdBuffer.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataIterator.h"
#include "database/filers/OdDbFiler.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "database/filers/OdDwgStreamClasses.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/object/OdDbObject.h"
#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/core/OdDbOtherClassesRegistration.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/core/OdDbProxyExt.h"
#include "database/core/OdDbThreadsCounterReactor.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/header/OdDbSysVarDictionary.h"
#include "database/header/OdDbUnitsFormatter.h"
#include "database/nongraphical/OdDbXrecordRegistration.h"
#include "database/nongraphical/OdDbDataStorageSchema.h"
#include "database/object/OdDbZombie.h"
#include "database/core/OdEditorImpl.h"
#include "database/core/OdEditorReactor.h"
#include "database/nongraphical/OdFileDependencyManager.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxRegistrationPair.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace {

// Storing and removing both go through these constants, so the two keys cannot drift apart. Code
// that looks the broadcaster up by either name depends on the exact spelling.
const OdChar* const kEditorKey = OD_T("OdEditor");
const OdChar* const kEventKey = OD_T("OdRxEvent");

// The extension is built on first use and lives in static storage, so its address stays valid for
// as long as the class descriptor refers to it. Attaching again after a detach reuses the same
// object.
OdStaticRxObject<OdDbDatabasePE>& databasePE() {
  static OdStaticRxObject<OdDbDatabasePE> extension;
  return extension;
}

// The one broadcaster under both of its names.
void storeEditor() {
  // Both keys get the same object, so a reactor added through one name also hears events sent
  // through the other. The local pointer goes at the end of the call, and the registry then keeps
  // the broadcaster alive. The OdEditorImpl class has to be registered first, which its earlier
  // place in the list ensures.
  OdRxObjectPtr editor = OdEditorImpl::createObject();
  systemRegistry()->storeByKey(OdString(kEditorKey), editor.heldObject());
  systemRegistry()->storeByKey(OdString(kEventKey), editor.heldObject());
}
void removeEditor() {
  // Both entries have to go, since either one alone would still hold the broadcaster.
  systemRegistry()->removeByKey(OdString(kEditorKey));
  systemRegistry()->removeByKey(OdString(kEventKey));
}

// Uses the descriptors of both OdDbDatabase and OdDbDatabasePE, so its pair stands after the
// registrations of the two classes. Moved ahead of them, it would call addExtension through a
// descriptor that does not exist yet.
void attachDatabasePE() { OdDbDatabase::desc()->addExtension(OdDbDatabasePE::desc(), &databasePE()); }
// Removal needs only the extension's class, not the object. It has to run while both descriptors
// still exist, so before either class is unregistered.
void detachDatabasePE() { OdDbDatabase::desc()->removeExtension(OdDbDatabasePE::desc()); }

// Each entry pairs a setup function with the one that undoes it, and the order is part of the
// contract. A base class comes before the classes derived from it, as OdDbObject does before
// OdDbEntity and OdDbEntity before OdDbCurve, and a step that uses a class comes after that class.
// Teardown goes the other way: removeEditor runs while OdEditorImpl is still registered, and
// OdRxEvent goes last of all. A new entry therefore belongs after everything it relies on, and
// whatever relies on it belongs further down.
constexpr OdRxRegistrationPair kDatabaseLibrary[] = {
    // The event broadcaster classes and the broadcaster.
    ODRX_CLASS_REGISTRATION(OdRxEvent),
    ODRX_CLASS_REGISTRATION(OdEditor),
    ODRX_CLASS_REGISTRATION(OdRxEventImpl),
    ODRX_CLASS_REGISTRATION(OdEditorImpl),
    {storeEditor, removeEditor},
    // The abstract roots, the other bases, the built-in class table, then the classes after it.
    ODRX_CLASS_REGISTRATION(OdDbObject),
    ODRX_CLASS_REGISTRATION(OdDbEntity),
    {odDbRegisterEntityOverruleClasses, odDbUnregisterEntityOverruleClasses},
    ODRX_CLASS_REGISTRATION(OdDbCurve),
    ODRX_CLASS_REGISTRATION(OdDbCurvePE),
    ODRX_CLASS_REGISTRATION(OdDbEvalWatcherPE),
    {odDbRegisterSymbolTableBases, odDbUnregisterSymbolTableBases},
    {odDbRegisterViewBaseClasses, odDbUnregisterViewBaseClasses},
    ODRX_CLASS_REGISTRATION(OdDbIdBuffer),
    ODRX_CLASS_REGISTRATION(OdDbSortentsTable),
    {registerDatabaseClasses, unregisterDatabaseClasses},
    {odDbRegisterLinetypeClasses, odDbUnregisterLinetypeClasses},
    {odDbRegisterOtherObjectClasses, odDbUnregisterOtherObjectClasses},
    {odDbRegisterProxyClasses, odDbUnregisterProxyClasses},
    {odDbRegisterProxyExtensions, odDbUnregisterProxyExtensions},
    {odDbRegisterZombieClasses, odDbUnregisterZombieClasses},
    {odDbRegisterObjectCoreClasses, odDbUnregisterObjectCoreClasses},
    {odDbRegisterXrecordClasses, odDbUnregisterXrecordClasses},
    ODRX_CLASS_REGISTRATION(OdDbDatabase),
    ODRX_CLASS_REGISTRATION(OdDbDatabaseReactor),
    ODRX_CLASS_REGISTRATION(OdDbObjectIterator),
    ODRX_CLASS_REGISTRATION(OdRxEventReactor),
    ODRX_CLASS_REGISTRATION(OdEditorReactor),
    {odDbRegisterAnnotationClasses, odDbUnregisterAnnotationClasses},
    ODRX_CLASS_REGISTRATION(OdFileDependencyInfo),
    ODRX_CLASS_REGISTRATION(OdFileDependencyManager),
    // The services every drawing object files and copies through.
    {odDbRegisterFilerClasses, odDbUnregisterFilerClasses},
    {odDbRegisterFilerImplClasses, odDbUnregisterFilerImplClasses},
    {odDwgRegisterStreamClasses, odDwgUnregisterStreamClasses},
    {odDbRegisterDxfLoadClasses, odDbUnregisterDxfLoadClasses},
    {odDbRegisterDataStorageClasses, odDbUnregisterDataStorageClasses},
    ODRX_CLASS_REGISTRATION(OdResBuf),
    ODRX_CLASS_REGISTRATION(OdXDataIterator),
    ODRX_CLASS_REGISTRATION(OdDbDictionaryIterator),
    ODRX_CLASS_REGISTRATION(OdDbIdMapping),
    ODRX_CLASS_REGISTRATION(OdDbIdMappingIter),
    ODRX_CLASS_REGISTRATION(OdDbIdMappingImpl),
    ODRX_CLASS_REGISTRATION(OdDbIdMappingIterImpl),
    // The decryption service class, without a creation function.
    ODRX_CLASS_REGISTRATION(OdCrypt),
    ODRX_CLASS_REGISTRATION(OdDbDatabasePE),
    {attachDatabasePE, detachDatabasePE},
    {odDbRegisterSummaryInfoClasses, odDbUnregisterSummaryInfoClasses},
    {odDbAttachHyperlinkPE, odDbDetachHyperlinkPE},
    // The host services' run-time classes and the units formatter.
    {odDbRegisterHostAppServicesClasses, odDbUnregisterHostAppServicesClasses},
    {odDbRegisterInputTrackerClasses, odDbUnregisterInputTrackerClasses},
    {registerDbUnitsFormatterClass, unregisterDbUnitsFormatterClass},
    // System variables by name.
    {registerDimensionSysvars, unregisterSysVarDictionaries},
    {odDbRegisterMatchPropertiesClass, odDbUnregisterMatchPropertiesClass},
    // Last in, first out: the modeler hears of worker threads while the module is up.
    {odDbAddThreadsCounterReactor, odDbRemoveThreadsCounterReactor},
};

}  // namespace

// Has to run before a database is filled, because makeObject throws for a class whose descriptor
// is still null.
void odDbRegisterDatabaseLibrary() { runRegistrations(kDatabaseLibrary); }

// Works from the same list as registration, so an entry added there is undone without a change
// here. Objects of these classes should be gone by now, since their descriptors are removed along
// with the services they file and copy through.
void odDbUnregisterDatabaseLibrary() { runUnregistrations(kDatabaseLibrary); }
