// Initialisation and shutdown of the database module.

#include "database/core/OdDbDatabaseModule.h"
#include "entities/OdDbEntitiesLibrary.h"
#include "layouts/OdDbLayoutsLibrary.h"

#include "database/object/OdDbClassRegistration.h"
#include "database/core/OdCrypt.h"
#include "database/entity/OdDbCurve.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabasePE.h"
#include "database/objects/OdDbDatabaseSummaryInfo.h"
#include "database/entity/OdDbEntityHyperlinkPE.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityOverrule.h"
#include "database/objects/OdDbDictionaryIterator.h"
#include "database/object/OdDbIdBuffer.h"
#include "database/objects/OdDbSortentsTable.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataIterator.h"
#include "database/filers/OdDbFiler.h"
#include "fileio/dwg/OdDwgClassRegistration.h"
#include "fileio/dxf/OdDbDxfLoader.h"
#include "fileio/dwg/r18/OdDwgR18Registration.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/object/OdDbObject.h"
#include "database/entity/OdDbObjectContextManager.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/core/OdDbOtherClassesRegistration.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/header/OdDbSysVarDictionary.h"
#include "database/header/OdDbUnitsFormatter.h"
#include "database/objects/OdDbXrecordRegistration.h"
#include "database/objects/OdDbDataStorageSchema.h"
#include "database/object/OdDbZombie.h"
#include "database/core/OdEditorImpl.h"
#include "database/core/OdEditorReactor.h"
#include "database/objects/OdFileDependencyManager.h"
#include "runtime/OdRxDictionary.h"
#include "runtime/OdRxDynamicLinker.h"
#include "runtime/OdStaticRxObject.h"
#include "runtime/OdString.h"
#include "runtime/RxInit.h"
#include "gi/OdGiClassRegistration.h"
#include "gs/OdGsClassRegistration.h"

namespace {

OdDwgModule* g_currentDatabaseModule = nullptr;

OdStaticRxObject<OdDbDatabasePE>& databasePE() {
  static OdStaticRxObject<OdDbDatabasePE> extension;
  return extension;
}

const OdChar* const kDbRootModuleName = OD_T("TD_DbRoot.dll");
const OdChar* const kGiModuleName = OD_T("TD_Gi.dll");
const OdChar* const kEditorKey = OD_T("OdEditor");
const OdChar* const kEventKey = OD_T("OdRxEvent");

}  // namespace

OdDwgModule* currentDatabaseModule() { return g_currentDatabaseModule; }

OdRxModule* createDatabaseModule(const OdString& moduleName) {
  return new OdRxStaticModule<OdDwgModule>(moduleName);
}

OdDwgModule::OdDwgModule() : m_classMap(this) {}

OdDwgModule::~OdDwgModule() {
  if (g_currentDatabaseModule == this) g_currentDatabaseModule = nullptr;
}

void OdDwgModule::initializeModule() {
  g_currentDatabaseModule = this;

  // The modules this one builds on; absent ones are simply not held.
  if (m_dbRootModule.isNull())
    m_dbRootModule = dynamicLinker()->findOrLoadModule(OdString(kDbRootModuleName), true);
  if (m_giModule.isNull()) m_giModule = dynamicLinker()->findOrLoadModule(OdString(kGiModuleName), true);

  odGiRegisterLibrary();
  odGsRegisterLibrary();

  // The event broadcaster classes and the one broadcaster under both of its names.
  OdRxEvent::rxInit();
  OdEditor::rxInit();
  OdRxEventImpl::rxInit();
  OdEditorImpl::rxInit();
  OdRxObjectPtr editor = OdEditorImpl::createObject();
  systemRegistry()->storeByKey(OdString(kEditorKey), editor.heldObject());
  systemRegistry()->storeByKey(OdString(kEventKey), editor.heldObject());

  // The abstract roots, the other bases, the built-in class table, then the classes after it.
  OdDbObject::rxInit();
  OdDbEntity::rxInit();
  odDbRegisterEntityOverruleClasses();
  OdDbCurve::rxInit();
  odDbRegisterSymbolTableBases();
  odDbRegisterViewBaseClasses();
  OdDbIdBuffer::rxInit();
  OdDbSortentsTable::rxInit();
  registerDatabaseClasses();
  odDbRegisterLinetypeClasses();
  odDbRegisterOtherObjectClasses();
  odDbRegisterProxyClasses();
  odDbRegisterZombieClasses();
  odDbRegisterObjectCoreClasses();
  odDbRegisterXrecordClasses();
  OdDbDatabase::rxInit();
  OdDbDatabaseReactor::rxInit();
  OdDbObjectIterator::rxInit();
  OdRxEventReactor::rxInit();
  OdEditorReactor::rxInit();
  OdDbObjectContextManager::rxInit();
  OdDbAnnotationScale::rxInit();
  odDbRegisterContextDataClasses();
  OdFileDependencyInfo::rxInit();
  OdFileDependencyManager::rxInit();

  // The services every drawing object files and copies through.
  odDbRegisterFilerClasses();
  odDwgRegisterFileClasses();
  odDbRegisterDxfLoaderClasses();
  odDbRegisterR18ContainerClasses();
  odDbRegisterDataStorageClasses();
  OdResBuf::rxInit();
  OdXDataIterator::rxInit();
  OdDbDictionaryIterator::rxInit();
  OdDbIdMapping::rxInit();
  OdDbIdMappingIter::rxInit();
  OdDbIdMappingImpl::rxInit();
  OdDbIdMappingIterImpl::rxInit();
  // The decryption service class, without a creation function.
  OdCrypt::rxInit();

  OdDbDatabasePE::rxInit();
  OdDbDatabase::desc()->addExtension(OdDbDatabasePE::desc(), &databasePE());
  odDbRegisterSummaryInfoClasses();
  odDbAttachHyperlinkPE();
  // The host services' run-time classes.
  odDbRegisterHostAppServicesClasses();
  registerDbUnitsFormatterClass();
  // System variables by name.
  registerDimensionSysvars();
  odDbRegisterEntitiesLibrary();
  odDbRegisterLayoutsLibrary();
}

void OdDwgModule::uninitializeModule() {
  odDbUnregisterLayoutsLibrary();
  odDbUnregisterEntitiesLibrary();
  unregisterSysVarDictionaries();
  unregisterDbUnitsFormatterClass();
  odDbUnregisterHostAppServicesClasses();
  OdCrypt::rxUninit();
  odDbDetachHyperlinkPE();
  odDbUnregisterSummaryInfoClasses();
  OdDbDatabase::desc()->removeExtension(OdDbDatabasePE::desc());
  OdDbDatabasePE::rxUninit();
  OdDbIdMappingIterImpl::rxUninit();
  OdDbIdMappingImpl::rxUninit();
  OdDbIdMappingIter::rxUninit();
  OdDbIdMapping::rxUninit();
  OdDbDictionaryIterator::rxUninit();
  OdXDataIterator::rxUninit();
  OdResBuf::rxUninit();
  odDbUnregisterDataStorageClasses();
  odDbUnregisterR18ContainerClasses();
  odDbUnregisterDxfLoaderClasses();
  odDwgUnregisterFileClasses();
  odDbUnregisterFilerClasses();
  OdFileDependencyManager::rxUninit();
  OdFileDependencyInfo::rxUninit();
  odDbUnregisterContextDataClasses();
  OdDbAnnotationScale::rxUninit();
  OdDbObjectContextManager::rxUninit();
  OdEditorReactor::rxUninit();
  OdRxEventReactor::rxUninit();
  OdDbObjectIterator::rxUninit();
  OdDbDatabaseReactor::rxUninit();
  OdDbDatabase::rxUninit();
  odDbUnregisterXrecordClasses();
  odDbUnregisterObjectCoreClasses();
  odDbUnregisterZombieClasses();
  odDbUnregisterProxyClasses();
  odDbUnregisterOtherObjectClasses();
  odDbUnregisterLinetypeClasses();
  unregisterDatabaseClasses();
  OdDbSortentsTable::rxUninit();
  OdDbIdBuffer::rxUninit();
  odDbUnregisterViewBaseClasses();
  odDbUnregisterSymbolTableBases();
  odDbUnregisterEntityOverruleClasses();
  OdDbEntity::rxUninit();
  OdDbCurve::rxUninit();
  OdDbObject::rxUninit();

  systemRegistry()->removeByKey(OdString(kEditorKey));
  systemRegistry()->removeByKey(OdString(kEventKey));
  OdEditorImpl::rxUninit();
  OdRxEventImpl::rxUninit();
  OdEditor::rxUninit();
  OdRxEvent::rxUninit();
  odGsUnregisterLibrary();
  odGiUnregisterLibrary();

  m_giModule = nullptr;
  m_dbRootModule = nullptr;
  g_currentDatabaseModule = nullptr;
}
