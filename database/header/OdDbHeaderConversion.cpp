// Bringing a loaded database to its current form: the parked header variables, the defaults that
// older formats imply, the after-load conversion of the root objects, the classes the drawing
// needs and the version stamp.
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/nongraphical/OdDbVbaProject.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxClass.h"

namespace {

// A null id gives a null pointer without an attempt to open, so callers test the result before
// they use it.
OdDbObjectPtr openRootForWrite(const OdDbObjectId& id) {
  OdDbObjectPtr object;
  if (id.isNull()) return object;
  id.openObject(object, OdDb::kForWrite);
  return object;
}

// A class registered with the run time, or null when its library is not loaded.
OdRxClass* registeredClass(const OdChar* name) {
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return nullptr;
  OdRxObjectPtr entry = classes->itemByKey(OdString(name));
  // The class dictionary holds class descriptors only, and keeps them alive.
  return static_cast<OdRxClass*>(entry.heldObject());
}

// The entities of every block, for a load whose threads left them unconverted.
void convertBlockEntitiesAfterLoad(OdDbDatabase* database, OdInt32 fileFormat, OdInt32 loadedVersion) {
  OdDbObjectPtr object = openRootForWrite(database->idOfBlockTable());
  if (object.isNull()) return;
  OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(object);
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbSymbolTable::desc());
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance()) {
    // Opened for write because the upgrade below works on the entity container held by the
    // record's implementation.
    OdDbSymbolTableRecordPtr record = it->openCurrent(OdDb::kForWrite);
    if (record.isNull()) continue;
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(record.get());
    if (block.isNull()) throw OdError_NotThatKindOfClass(record->classDescriptor(), OdDbBlockTableRecord::desc());
    OdDbBlockTableRecordImpl::getImpl(block.get())->m_entities.propagateLoadUpgrade(fileFormat, loadedVersion);
  }
}

}  // namespace

// Only the listed versions have a release number: 27 gives 25, while 24 gives 0.
OdInt32 maintenanceReleaseOfVersion(OdInt32 version) {
  switch (version) {
    case 21: return 9;
    case 23: return 6;
    case 27: return 25;
    case 29: return 6;
    case 31: return 8;
    default: return 0;
  }
}

// The steps build up with age: a file of version 21 goes through both header steps, one of version
// 23 only through the second, one of version 27 through neither. They come before
// convertLoadedObjects, which reads LUPREC and TEXTSTYLE from the header.
void convertDatabaseAfterLoad(OdDbDatabase* database, OdInt32 fileFormat, OdInt32 loadedVersion) {
  if (loadedVersion <= 21) readHeaderRoundTrip(database);
  if (loadedVersion <= 23) applyVariableDictionaryOfOldFile(database, fileFormat);
  // A load by several threads links its layouts as it goes.
  if (database->impl()->multiThreadingMode() != 2) database->relinkLayoutsAndBlocks();
  convertLoadedObjects(database, fileFormat, loadedVersion);
}

// Shared by both ways in: convertDatabaseAfterLoad calls it after the header and layout steps,
// convertLoadedDatabase without them.
void convertLoadedObjects(OdDbDatabase* database, OdInt32 fileFormat, OdInt32 loadedVersion) {
  OdDbDatabaseImpl* impl = database->impl();
  // Older formats lack these; straight into the header, without notices or undo.
  if (loadedVersion < 19) {
    // Both precisions follow the linear unit precision: with LUPREC 4, DIMDEC and DIMTDEC become
    // 4.
    impl->m_DIMDEC = impl->header().LUPREC;
    impl->m_DIMTDEC = impl->header().LUPREC;
  }
  if (loadedVersion < 23) impl->m_DIMTMOVE = 2;
  const OdDbObjectId styleId = impl->header().TEXTSTYLE;
  // Without a current text style TEXTSIZE keeps its value. A style that is set but cannot be
  // fetched, or is of another class, ends the conversion with an exception.
  if (!styleId.isNull()) {
    OdDbObjectPtr object = styleId.fetchObjectOrThrow(OdDb::kForRead);
    OdSmartPtr<OdDbTextStyleTableRecord> style = OdSmartPtr<OdDbTextStyleTableRecord>::cast(object);
    if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTextStyleTableRecord::desc());
    impl->header().TEXTSIZE = style->priorSize();
  }
  // The variable defaults and TEXTSIZE above are already applied at this point; the root objects
  // and block entities below are left as they are.
  if (!impl->filerController().isNull()) return;  // the load is not complete yet

  OdDbAuditInfo* audit = nullptr;
  {
    // The enclosing braces drop this pointer before the tables are opened. Unlike a table, the
    // dictionary is required: failing to fetch it throws.
    OdDbObjectPtr object = database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite);
    if (OdDbDictionaryPtr::cast(object).isNull())
      throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
    object->notifyStubOnce(fileFormat, loadedVersion, audit);
  }
  // The block table comes first. A null id is skipped in the loop, but an object that opens and is
  // not a symbol table throws.
  const OdDbObjectId tables[] = {
      database->idOfBlockTable(),    database->idOfLayerTable(),  database->idOfTextStyleTable(),
      database->idOfLinetypeTable(), database->idOfViewTable(),   database->idOfUcsTable(),
      database->idOfViewportTable(), database->idOfRegAppTable(), database->idOfDimStyleTable()};
  for (const OdDbObjectId& id : tables) {
    // A table that does not open is skipped.
    OdDbObjectPtr object = openRootForWrite(id);
    if (object.isNull()) continue;
    if (OdSmartPtr<OdDbSymbolTable>::cast(object).isNull())
      throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbSymbolTable::desc());
    object->notifyStubOnce(fileFormat, loadedVersion, audit);
  }
  // Runs last, so the tables have had their own conversion before the entities of the blocks get
  // theirs.
  if (impl->multiThreadingMode() == 2) convertBlockEntitiesAfterLoad(database, fileFormat, loadedVersion);
}

namespace {

// The conversion meter runs for the whole of the body, which may throw.
template <class Body>
void underConversionMeter(OdDbDatabase* database, Body body) {
  OdDbConversionMeter& meter = database->impl()->conversionMeter();
  meter.bind(database->impl());
  meter.meterBegin(OdString());
  try {
    body();
  } catch (...) {
    // Ends the meter on the failing path too, then passes the same exception on; the call after
    // the handler covers normal completion.
    meter.meterEnd();
    throw;
  }
  meter.meterEnd();
}

}  // namespace

void convertDatabaseVersion(OdDbDatabase* database, OdInt32 targetVersion, OdInt32 fileFormat, bool afterLoad) {
  if (!database) throw OdError(eNullObjectPointer);
  // Taken before the body runs, because registerClassesAndStamp replaces the database's version.
  // For a file loaded as 21 with target 31, the conversion still gets 21 and the stamp becomes 31
  // with release 8.
  const OdInt32 current = database->currentFileVersion();
  underConversionMeter(database, [&] {
    if (afterLoad)
      convertDatabaseAfterLoad(database, fileFormat, current);
    else
      convertDatabaseBeforeSave(database, fileFormat, targetVersion);
    registerClassesAndStamp(database, targetVersion);
  });
}

// For a load that needs only the object conversion; it has no target parameter and stamps the
// current version.
void convertLoadedDatabase(OdDbDatabase* database, OdInt32 fileFormat) {
  if (!database) throw OdError(eNullObjectPointer);
  const OdInt32 loaded = database->currentFileVersion();
  underConversionMeter(database, [&] {
    convertLoadedObjects(database, fileFormat, loaded);
    registerClassesAndStamp(database, OdDb::kDwgVersionCurrent);
  });
}

void registerClassesAndStamp(OdDbDatabase* database, OdInt32 targetVersion) {
  // Targets up to 16 register no classes and only get the stamp at the end.
  if (targetVersion > 16) {
    OdDbHostAppServices* host = database->appServices();
    // Without host services the round-trip classes are left out.
    const bool keepRoundTrip = host && host->saveRoundTrip();
    // Polylines, hatches and layouts belong to libraries above the database: found by name.
    OdRxClass* const polyline = registeredClass(OD_T("AcDbPolyline"));
    OdRxClass* const hatch = registeredClass(OD_T("AcDbHatch"));
    OdRxClass* const layout = registeredClass(OD_T("AcDbLayout"));
    // Five is the most that can be collected: target 21 with round trip adds three classes here
    // and two below, and target 19 with round trip reaches five as well.
    OdRxClass* toRegister[5] = {};
    int count = 0;
    if (targetVersion == 19) {
      toRegister[count++] = OdDbXrecord::desc();
      if (keepRoundTrip) {
        toRegister[count++] = polyline;
        toRegister[count++] = hatch;
      }
    } else if (targetVersion == 21) {
      toRegister[count++] = OdDbXrecord::desc();
      toRegister[count++] = polyline;
      toRegister[count++] = hatch;
    }
    // Target 23 takes these two whatever the host says; 19 and 21 need the round-trip setting. For
    // a target such as 27 the list stays empty.
    if (targetVersion == 23 || ((targetVersion == 19 || targetVersion == 21) && keepRoundTrip)) {
      toRegister[count++] = OdDbPlaceHolder::desc();
      toRegister[count++] = layout;
    }
    for (int i = 0; i < count; ++i) OdDbDatabaseImpl::registerClassEntry(database, toRegister[i], false);

    OdDbObjectPtr object = database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForRead);
    OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(object);
    if (named.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
    // Independent of the list above: applies to any target over 16, but only when the dictionary
    // has this entry.
    if (named->hasName(OdString(OD_T("ACAD_VBA"))))
      OdDbDatabaseImpl::registerClassEntry(database, OdDbVbaProject::desc(), false);
  }
  // Comes last, so an exception in the registration leaves the former version in place.
  database->setCurrentFileVersion(targetVersion, maintenanceReleaseOfVersion(targetVersion));
}
