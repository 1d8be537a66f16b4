// Lineweight indexes, symbol-table positions, plot style names by position, the "ACAD" extended
// data chain and polyline segment parameters.

#include "database/annotation/OdDbTableIndexes.h"

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbLayerTableRecordLineweights.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

namespace OdDbTableIndexes {

namespace {

// A table of the database opened for read; OdError_NotThatKindOfClass for another object, the
// open's error when it does not open.
OdSmartPtr<OdDbSymbolTable> openTable(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
  return OdDbSymbolTable::castOrThrow(object.get());
}

// The record's position among those not erased, or 0xFFFF; the walk ends at 0xFFFF records.
OdUInt16 positionOf(const OdDbSymbolTable* table, const OdDbObjectId& id) {
  // 0xFFFF doubles as the answer for a missing record, so the walk stops before a real position
  // could take that value; the highest position returned is 0xFFFE.
  OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true);
  for (OdUInt32 n = 0; !it->isDone() && n < 0xFFFFu; ++n, it->advance()) {
    if (it->currentId() == id) return static_cast<OdUInt16>(n);
  }
  return 0xFFFF;
}

}  // namespace

// Masking keeps the low byte only: 261 is read as index 5, and -1 as 255.
OdInt32 lineweightFromIndex(OdInt32 index) {
  return OdDbLayerLineweights::indexToLineweight(static_cast<OdUInt8>(index & 0xFF));
}

OdInt32 lineweightToIndex(OdInt32 lineweight) { return OdDbLayerLineweights::lineweightToIndex(lineweight); }

// Each call walks the table from its first record, so the cost grows with the position. A negative
// index gives the default id without a walk.
OdDbObjectId symbolTableIdAtIndex(const OdDbSymbolTable* table, OdInt32 index, const OdDbObjectId& defaultId) {
  if (!table) throw OdError(eNullObjectPointer);
  table->requireReadable();
  if (index < 0) return defaultId;
  OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true);
  // Positions count from 0: with three records, index 2 gives the third, while index 3 runs off
  // the end and gives defaultId.
  for (OdInt32 n = 0; !it->isDone(); ++n, it->advance())
    if (n == index) return it->currentId();
  return defaultId;
}

OdDbObjectId linetypeIdAtIndex(OdInt32 index, OdDbDatabase* database, const OdDbObjectId& defaultId) {
  if (!database) throw OdError(eNoDatabase);
  // The temporary smart pointer lives until the end of the full expression, so the table is held
  // for the whole walk.
  return symbolTableIdAtIndex(openTable(database->idOfLinetypeTable()).get(), index, defaultId);
}

OdDbObjectId layerIdAtIndex(OdInt32 index, OdDbDatabase* database, const OdDbObjectId& defaultId) {
  if (!database) throw OdError(eNoDatabase);
  return symbolTableIdAtIndex(openTable(database->idOfLayerTable()).get(), index, defaultId);
}

// Reports a missing record by throwing, unlike linetypeIndexOf and layerIndexOf, which return
// 0xFFFF and leave the test to their caller.
OdUInt16 symbolTableIndexOf(const OdDbSymbolTable* table, const OdDbObjectId& id) {
  if (!table) throw OdError(eNullObjectPointer);
  table->requireReadable();
  const OdUInt16 position = positionOf(table, id);
  if (position == 0xFFFF) throw OdError_InvalidKey();
  return position;
}

OdUInt16 linetypeIndexOf(const OdDbObjectId& id, OdDbDatabase* database) {
  if (!database) throw OdError(eNoDatabase);
  return positionOf(openTable(database->idOfLinetypeTable()).get(), id);
}

OdUInt16 layerIndexOf(const OdDbObjectId& id, OdDbDatabase* database) {
  if (!database) throw OdError(eNoDatabase);
  return positionOf(openTable(database->idOfLayerTable()).get(), id);
}

// A null database gives the null id here, where linetypeIdAtIndex and layerIdAtIndex throw
// eNoDatabase.
OdDbObjectId plotStyleNameIdAtIndex(OdInt32 index, OdDbDatabase* database) {
  if (!database) return OdDbObjectId();
  const OdDbObjectId dictionaryId = database->idOfPlotStyleNameDictionary(false);
  if (dictionaryId.isNull()) return OdDbObjectId();
  OdDbObjectPtr object = dictionaryId.fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<OdDbDictionaryWithDefault> names = OdSmartPtr<OdDbDictionaryWithDefault>::cast(object.get());
  if (names.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionaryWithDefault::desc());
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // number. Negative and too large indexes both end at the dictionary's default entry.
  if (index >= 0 && static_cast<OdUInt32>(index) < names->entryCount()) {
    // The index counts entries in kByItem order; walking in another order could map the same
    // number to another plot style.
    OdDbDictionaryIteratorPtr it = names->makeIterator(OdDbDictionary::kByItem);
    for (OdInt32 n = 0; !it->isDone(); ++n, it->advance())
      if (n == index) return it->entryObjectId();
  }
  return names->defaultId();
}

OdDbObjectPtr newAttribute() {
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  // The class dictionary holds class descriptors only, and keeps them alive.
  const OdRxClass* desc =
      classes.isNull()
          ? nullptr
          : static_cast<const OdRxClass*>(classes->itemByKey(OdString(OD_T("AcDbAttribute"))).heldObject());
  if (!desc) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc->createInstance();
  OdDbObjectPtr attribute = OdSmartPtr<OdDbObject>::cast(made.get());
  // The null test stands first: a factory that returned nothing leaves attribute null, and made is
  // then not dereferenced in the second half of the condition.
  if (attribute.isNull() || !made->classDescriptor()->isDerivedFromClass(desc))
    throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc);
  return attribute;
}

void appendResBufStringChain(OdDbObject* object, OdResBuf* chain) {
  if (!object) throw OdError(eNullObjectPointer);
  const OdString app(OD_T("ACAD"));
  OdResBufPtr head = object->xDataFor(app);
  // Extended data of an application opens with a 1001 group carrying its name, so an object
  // without "ACAD" data gets that head before anything is linked.
  if (head.isNull()) head = OdResBuf::newWithString(1001, app);
  // The new chain goes after the last buffer, which keeps the existing data in front of it; the
  // joined chain is then stored back on the object from its head.
  OdResBuf::lastInChain(head.get())->linkNext(chain);
  object->replaceXData(head.get());
}

// For segment 2 with the curve interval 4 to 8, a point at curve parameter 5 gives 2 + (5 - 4) / 4
// = 2.25. The start of the segment gives 2 and its end 3, which is also the start of segment 3.
bool segmentParameterOf(const OdGeCurve3d& segment, const OdGePoint3d& point, OdInt32 segmentIndex, double& parameter,
                        const OdGeTolerance& tolerance) {
  double onCurve = 0.0;
  // Leaves before parameter is written, so the caller's value survives a miss.
  if (!segment.isOn(point, onCurve, tolerance)) return false;
  OdGeParamInterval interval(1e-12);
  segment.getInterval(interval);
  const double lower = interval.lowerLimit(), upper = interval.upperLimit();
  const double span = upper - lower;
  // A curve without extent puts every point on it at the segment's start.
  parameter = segmentIndex + (span != 0.0 ? (onCurve - lower) / span : 0.0);
  return true;
}

}  // namespace OdDbTableIndexes
