/*
 * Reads, stores and removes an entity's own dimension variables in its "ACAD" extended data, and
 * falls back to a dimension style for variables it does not override. Each operation fetches the
 * item chain, finds the opening bracket and walks the (code, value) pairs after it; changes are
 * made in that chain and then handed back to the entity with replaceXData. Reading ends quietly at
 * an item that cannot be a key, while removal throws for one that is not the closing bracket. The
 * effective value comes from the override first, then the given style, then the first style of the
 * entity's database.
 */
#include "database/header/OdDimOverrides.h"

#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"

namespace {

// Extended data of one application holds at most 16 KB, so a walk longer than this follows a
// broken chain.
constexpr int kMaxItems = 1 << 16;

const OdString& acadApp() {
  static const OdString name(OD_T("ACAD"));
  return name;
}

bool isBracket(const OdResBuf* item, const OdChar* text) {
  return item && item->typeCode() == 1002 && item->stringValue().compareWith(text) == 0;
}

// The key item of the pair of the code after the bracket (null when there is none), and the item
// before that key.
const OdResBuf* findKey(const OdResBuf* brace, int groupCode, const OdResBuf** before) {
  const OdResBuf* previous = brace;
  OdResBufPtr key = brace->next();
  // The closing bracket has code 1002, so it ends the walk like other items that are not 1070.
  // Stepping by two items keeps a value that is itself a 1070 item from being taken for a key.
  for (int n = 0; !key.isNull() && key->typeCode() == 1070 && n < kMaxItems; ++n) {
    OdResBufPtr value = key->next();
    if (key->int16Value() == groupCode) {
      if (before) *before = previous;
      // The chain keeps its items.
      return key.heldObject();
    }
    if (value.isNull()) return nullptr;
    previous = value.get();
    key = value->next();
  }
  return nullptr;
}

// The style record of the id, or of the first record of the database's table when the id does not
// open as one; that record must open, and be a dimension style.
OdDbDimStyleTableRecordPtr styleOrFirst(const OdDbObjectId& styleId, OdDbDatabase* database) {
  if (!styleId.isNull()) {
    // An id that does not open, or opens as another class, gives null here and falls through to
    // the first style.
    OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecordPtr::cast(styleId.fetchObject(OdDb::kForRead));
    if (!style.isNull()) return style;
  }
  const OdDbObjectId first = firstLiveStyle(database);
  if (first.isNull()) return OdDbDimStyleTableRecordPtr();
  OdDbObjectPtr object = first.fetchObjectOrThrow(OdDb::kForRead);
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecordPtr::cast(object);
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDimStyleTableRecord::desc());
  return style;
}

}  // namespace

OdDbObjectId firstLiveStyle(OdDbDatabase* database) {
  if (!database) return OdDbObjectId();
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::castOrThrow(database->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbSymbolTableIteratorPtr it = table->makeIterator();
  return it->isDone() ? OdDbObjectId() : it->currentId();
}

OdResBufPtr findDimOverrideList(const OdResBuf* first) {
  // The cast only lets the smart pointer hold the item; nothing changes in this walk, but callers
  // get an item they can edit.
  OdResBufPtr item(const_cast<OdResBuf*>(first));
  for (int n = 0; !item.isNull() && n < kMaxItems; ++n, item = item->next())
    if (isBracket(item.get(), OD_T("{"))) return item;
  return OdResBufPtr();
}

OdResBufPtr findDimOverrideValue(const OdResBuf* brace, int groupCode) {
  if (!brace) return OdResBufPtr();
  const OdResBuf* key = findKey(brace, groupCode, nullptr);
  return key ? key->next() : OdResBufPtr();
}

OdResBufPtr dimOverrideValueOf(int groupCode, const OdDbObject* entity) {
  if (!entity) return OdResBufPtr();
  OdResBufPtr data = entity->xDataFor(acadApp());
  if (data.isNull()) return OdResBufPtr();
  OdResBufPtr brace = findDimOverrideList(data.get());
  return findDimOverrideValue(brace.get(), groupCode);
}

OdResBufPtr dimOverrideValueFor(const OdDbObject* entity, int groupCode) {
  return dimOverrideValueOf(groupCode, entity);
}

void storeDimOverride(OdDbObject* entity, int groupCode, const OdResBuf* value) {
  if (!entity || !value) throw OdError(eInvalidInput);
  OdResBufPtr data = entity->xDataFor(acadApp());
  // An entity without this data starts a new chain, whose first item must be the application name.
  if (data.isNull()) data = OdResBuf::newWithString(1001, acadApp());
  OdResBufPtr brace = findDimOverrideList(data.get());
  if (!brace.isNull()) {
    // A key with no item after it has nothing to overwrite, so it falls through and a complete
    // pair is inserted ahead of it, where the lookup finds it first.
    if (const OdResBuf* key = findKey(brace.get(), groupCode, nullptr); key && !key->next().isNull()) {
      OdResBufPtr old = key->next();
      old->copyContentsFrom(value);
      entity->replaceXData(data.get());
      return;
    }
  } else {
    // The list goes right after the application name, ahead of the application's other items.
    OdResBufPtr marker = OdResBuf::newWithString(1000, OdString(OD_T("DSTYLE")));
    // With the pair added below, a new chain reads 1001 "ACAD", 1000 "DSTYLE", 1002 "{", 1070
    // code, value, 1002 "}".
    brace = OdResBuf::newWithString(1002, OdString(OD_T("{")));
    marker->linkNext(brace.get());
    brace->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))).get());
    data->insertChainAfter(marker.get());
  }
  OdResBufPtr key = OdResBuf::newWithInt16(1070, static_cast<OdInt16>(groupCode));
  // The chain gets its own copy, so the caller's item is not linked into the entity's data.
  OdResBufPtr copy = OdResBuf::createWithTypeCode(value->typeCode());
  copy->copyContentsFrom(value);
  key->linkNext(copy.get());
  brace->insertChainAfter(key.get());
  entity->replaceXData(data.get());
}

void removeDimOverride(OdDbObject* entity, int groupCode) {
  if (!entity) return;
  OdResBufPtr data = entity->xDataFor(acadApp());
  if (data.isNull()) return;
  OdResBufPtr brace = findDimOverrideList(data.get());
  if (brace.isNull()) return;
  OdResBufPtr previous = brace;
  OdResBufPtr key = brace->next();
  for (int n = 0; !key.isNull() && n < kMaxItems; ++n) {
    if (isBracket(key.get(), OD_T("}"))) return;
    if (key->typeCode() != 1070) throw OdError(eBadDxfSequence);
    OdResBufPtr value = key->next();
    if (value.isNull()) return;
    if (key->int16Value() == groupCode) {
      // Linking past the value drops key and value together. It works for the first pair too,
      // because previous starts at the bracket. Removing the last pair leaves an empty list in
      // place.
      previous->linkNext(value->next().get());
      entity->replaceXData(data.get());
      return;
    }
    previous = value;
    key = value->next();
  }
}

// These tests ask whether a pair is present, not whether its value differs from the style's.
bool hasDimatfitOverride(const OdDbObject* entity) { return !dimOverrideValueOf(289, entity).isNull(); }
bool hasDimldrblkOverride(const OdDbObject* entity) { return !dimOverrideValueOf(341, entity).isNull(); }
bool hasDimsoxdOverride(const OdDbObject* entity) { return !dimOverrideValueOf(175, entity).isNull(); }
bool hasDimtixOverride(const OdDbObject* entity) { return !dimOverrideValueOf(174, entity).isNull(); }
bool hasDimtmoveOverride(const OdDbObject* entity) { return !dimOverrideValueOf(279, entity).isNull(); }
bool hasDimtoflOverride(const OdDbObject* entity) { return !dimOverrideValueOf(172, entity).isNull(); }

OdResBufPtr styleDimVarValue(const OdDbObjectId& styleId, int groupCode, OdDbDatabase* database) {
  OdDbDimStyleTableRecordPtr style = styleOrFirst(styleId, database);
  if (style.isNull()) return OdResBufPtr();
  return OdDbDimStyleTableRecordImpl::getImpl(style.get())->valueByGroupCode(static_cast<OdInt16>(groupCode));
}

OdResBufPtr effectiveDimVarValue(const OdDbObjectId& styleId, int groupCode, const OdDbObject* entity) {
  OdResBufPtr value = dimOverrideValueOf(groupCode, entity);
  if (!value.isNull()) return value;
  // Without an entity there is no database to take a first style from, so an id that does not open
  // as a style then gives null.
  return styleDimVarValue(styleId, groupCode, entity ? entity->residentDatabase() : nullptr);
}
