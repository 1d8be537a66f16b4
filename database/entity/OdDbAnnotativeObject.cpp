// The annotative setting of objects and the annotation contexts of entities.

#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbClassRegistration.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/errors/OdError.h"

namespace {

// Keeps the annotative flag and the secondary flag in one extended data chain and, for entities,
// keeps the context data per scale in line with the annotative flag. The static calls look up the
// extension on the object's class and pass the work to it. Both writers walk the chain item by
// item through one helper that inserts what is absent, so a new chain and a partial one take the
// same path. For entities the flag is written first and the scale records follow; styles stop
// after the flag.
const OdChar* const kAnnotativeApp = OD_T("AcadAnnotative");

// The entity implementation's store, or null for objects that are no entities.
OdDbContextDataStore* storeOf(const OdDbObject* object) {
  if (!object) return nullptr;
  const OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object);
  // The downcast below holds only for an entity implementation, so this test has to come first. An
  // entity may still answer null here, which setAnnotative takes as having no store yet.
  if (!impl || !impl->isEntityImpl()) return nullptr;
  return static_cast<const OdDbEntityImpl*>(impl)->contextDataStore();
}

bool isBlockReference(const OdDbObject* object) { return isOfBuiltinClass(object, kTypeOfOdDbBlockReference); }

// The expected item after the cursor: matched, the cursor moves onto it; otherwise one is inserted.
using Matcher = bool (*)(const OdResBuf* item, const void* expected);

bool sameString(const OdResBuf* item, const void* expected) {
  const OdResBuf* e = static_cast<const OdResBuf*>(expected);
  // The type code is compared first, so the string is read only from an item of the expected
  // string code.
  return item->typeCode() == e->typeCode() && item->stringValue() == e->stringValue();
}

bool sameShort(const OdResBuf* item, const void* expected) {
  const OdResBuf* e = static_cast<const OdResBuf*>(expected);
  return item->typeCode() == e->typeCode() && item->int16Value() == e->int16Value();
}

// Takes a 16-bit item of whatever value and ignores the expected one, which may therefore be null.
bool anyShort(const OdResBuf* item, const void*) { return item->typeCode() == 1070; }

// Returns the item the cursor stands on afterwards. With the cursor on "{" and a 0 behind it,
// expecting the format 1 inserts the 1 between them, and the 0 is then met as the flag. Without
// insertion a mismatch leaves the cursor where it was.
OdResBufPtr step(const OdResBufPtr& cursor, Matcher matches, const OdResBufPtr& expected, bool insert = true) {
  OdResBufPtr next = cursor->next();
  if (!next.isNull() && matches(next.get(), expected.get())) return next;
  if (!insert) return cursor;
  cursor->insertChainAfter(expected.get());
  return expected;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The annotative setting.

ODRX_DEFINE_RTTI(OdDbAnnotativeObjectPE, OdRxObject, OD_T("OdDbAnnotativeObjectPE"))
ODRX_DEFINE_RTTI(OdDbPaperOrientationPE, OdRxObject, OD_T("OdDbPaperOrientationPE"))

OdDbAnnotativeObjectPEPtr OdDbAnnotativeObjectPE::queryFor(const OdRxObject* object) {
  // Without a registered interface class there is nothing to query by, so the answer is null, as
  // for a null object.
  if (!object || !desc()) return OdDbAnnotativeObjectPEPtr();
  // The interface query walks the class and its bases for an attached extension.
  return OdDbAnnotativeObjectPEPtr::cast(object);
}

bool OdDbAnnotativeObjectPE::annotativeOf(const OdDbObject* object) {
  OdDbAnnotativeObjectPEPtr extension = queryFor(object);
  return !extension.isNull() && extension->isAnnotative(object);
}

OdResult OdDbAnnotativeObjectPE::switchAnnotative(OdDbObject* object, bool flag) {
  // queryFor gives null for a null object too, so without this test the caller would get
  // eNotImplementedYet instead of the error.
  if (!object) throw OdError(eNullObjectPointer);
  OdDbAnnotativeObjectPEPtr extension = queryFor(object);
  return extension.isNull() ? eNotImplementedYet : extension->setAnnotative(object, flag);
}

bool OdDbAnnotativeObjectPE::secondaryFlagOf(const OdDbObject* object) {
  OdDbAnnotativeObjectPEPtr extension = queryFor(object);
  return !extension.isNull() && extension->fetchSecondaryFlag(object);
}

OdResult OdDbAnnotativeObjectPE::switchSecondaryFlag(OdDbObject* object, bool flag) {
  if (!object) throw OdError(eNullObjectPointer);
  OdDbAnnotativeObjectPEPtr extension = queryFor(object);
  return extension.isNull() ? eNotImplementedYet : extension->assignSecondaryFlag(object, flag);
}

// A new chain for true becomes 1001, 1000, "{", 1, 1, "}". An existing { 1, 0, 1 } becomes { 1, 1,
// 1 }: the flag changes and the secondary flag stays.
void OdDbAnnotativeObjectPE::setAnnotativeXData(OdDbObject* object, bool flag) {
  if (!object) throw OdError(eNullObjectPointer);
  OdDbDatabase* db = object->residentDatabase();
  if (!db) throw OdError(eNoDatabase);
  const OdString app(kAnnotativeApp);
  OdResBufPtr head = object->xDataFor(app);
  if (head.isNull()) head = OdResBuf::newWithString(1001, app);
  OdResBufPtr cursor = head;
  cursor = step(cursor, sameString, OdResBuf::newWithString(1000, OdString(OD_T("AnnotativeData"))));
  cursor = step(cursor, sameString, OdResBuf::newWithString(1002, OdString(OD_T("{"))));
  cursor = step(cursor, sameShort, OdResBuf::newWithInt16(1070, 1));
  cursor = step(cursor, anyShort, OdResBuf::newWithInt16(1070, flag ? 1 : 0));
  // A matched item still holds its old value; only an inserted one already has the new flag.
  cursor->setInt16Value(flag ? 1 : 0);
  // Passes over a secondary flag when there is one. Otherwise the cursor stays on the annotative
  // flag, and the closing brace is looked for right after it.
  cursor = step(cursor, anyShort, OdResBufPtr(), false);
  step(cursor, sameString, OdResBuf::newWithString(1002, OdString(OD_T("}"))));
  OdXDataLookups::registerApp(db, app);
  object->replaceXData(head.get());
}

bool OdDbAnnotativeObjectPEImpl::isAnnotative(const OdDbObject* object) const {
  return object && OdDbObjectImpl::getImpl(object)->isAnnotativeImpl();
}

OdResult OdDbAnnotativeObjectPEImpl::setAnnotative(OdDbObject* object, bool flag) {
  if (!object) throw OdError(eNullObjectPointer);
  if (isBlockReference(object)) return eOk;
  OdDbContextDataStore* store = storeOf(object);
  // Only switching on may make a store; switching off an entity that has none ends in
  // eNotImplementedYet below.
  if (!store && flag && OdDbObjectImpl::getImpl(object)->isEntityImpl()) {
    // An entity of a kind that keeps data per scale gets its store when it first becomes annotative.
    OdSmartPtr<OdDbAnnotationScale> current = OdDbObjectContexts::currentAnnotationScale(object);
    if (!current.isNull() && !OdDbObjectContexts::annotativeFor(object).isNull()) {
      static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(object))->resetScaleMap();
      // Read again because the pointer was null before the reset; it may still be null.
      store = storeOf(object);
    }
  }
  if (!store) return eNotImplementedYet;
  // Throws for an object outside a database, before the records are removed or added.
  setAnnotativeXData(object, flag);
  const OdString scales(kAnnotationScalesCollection);
  if (!flag) {
    store->removeAllData(scales, true);
    return eOk;
  }
  // Existing records are kept, so switching on twice adds no second one.
  if (store->dataCount(scales) != 0) return eOk;
  OdSmartPtr<OdDbAnnotationScale> current = OdDbObjectContexts::currentAnnotationScale(object);
  (void)OdDbObjectContexts::addContext(object, current.get());
  // Says that the flag was written; the result of adding the record is not passed on.
  return eOk;
}

OdResult OdDbAnnotativeObjectPEImpl::unsupportedFlagQuery(const OdDbObject*, bool& flag) const {
  flag = false;
  return eNotImplementedYet;
}

bool OdDbAnnotativeObjectPEImpl::fetchSecondaryFlag(const OdDbObject* object) const {
  if (!object) return false;
  OdResBufPtr item = object->xDataFor(OdString(kAnnotativeApp));
  // Counted from the application name at 0: 1 is "AnnotativeData", 2 "{", 3 the format, 4 the
  // annotative flag, 5 the secondary flag. In a chain without one, 5 is "}", whose code 1002 gives
  // false.
  for (int n = 0; n < 5 && !item.isNull(); ++n) item = item->next();
  return !item.isNull() && item->typeCode() == 1070 && item->int16Value() == 1;
}

OdResult OdDbAnnotativeObjectPEImpl::assignSecondaryFlag(OdDbObject* object, bool flag) {
  if (!object) throw OdError(eNullObjectPointer);
  const OdString app(kAnnotativeApp);
  OdResBufPtr head = object->xDataFor(app);
  if (head.isNull()) head = OdResBuf::newWithString(1001, app);
  OdResBufPtr cursor = head;
  cursor = step(cursor, sameString, OdResBuf::newWithString(1000, OdString(OD_T("AnnotativeData"))));
  cursor = step(cursor, sameString, OdResBuf::newWithString(1002, OdString(OD_T("{"))));
  cursor = step(cursor, sameShort, OdResBuf::newWithInt16(1070, 1));
  // An annotative flag already there keeps its value; a missing one is inserted as 1, so that the
  // next item is the secondary flag. { 1, 0 } set to true becomes { 1, 0, 1 }.
  cursor = step(cursor, anyShort, OdResBuf::newWithInt16(1070, 1));
  cursor = step(cursor, anyShort, OdResBuf::newWithInt16(1070, flag ? 1 : 0));
  cursor->setInt16Value(flag ? 1 : 0);
  step(cursor, sameString, OdResBuf::newWithString(1002, OdString(OD_T("}"))));
  object->replaceXData(head.get());
  return eOk;
}

OdResult OdDbAnnotativeObjectPEImpl::unsupportedOperation(OdDbObject*) { return eNotImplementedYet; }

// Skips the inherited store check, which would refuse records that are not entities. Failures come
// as exceptions, not as a result.
OdResult OdDbAnnotativeStylePE::setAnnotative(OdDbObject* object, bool flag) {
  setAnnotativeXData(object, flag);
  return eOk;
}

OdStaticRxObject<OdDbAnnotativeObjectPEImpl>& odDbAnnotativeEntityPE() {
  // Built on the first call and the same object afterwards, so its address can be shared by
  // several classes.
  static OdStaticRxObject<OdDbAnnotativeObjectPEImpl> extension;
  return extension;
}

OdStaticRxObject<OdDbAnnotativeStylePE>& odDbAnnotativeStylePE() {
  static OdStaticRxObject<OdDbAnnotativeStylePE> extension;
  return extension;
}

void odDbAttachAnnotativePE(OdRxClass* kind, OdDbAnnotativeObjectPE* extension) {
  if (kind && OdDbAnnotativeObjectPE::desc()) kind->addExtension(OdDbAnnotativeObjectPE::desc(), extension);
}

void odDbDetachAnnotativePE(OdRxClass* kind) {
  // Works only while the interface class is registered, so detaching has to come before that class
  // is taken away.
  if (kind && OdDbAnnotativeObjectPE::desc()) kind->removeExtension(OdDbAnnotativeObjectPE::desc());
}
