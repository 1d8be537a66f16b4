#include "database/tables/OdDbNotFiniteNumbers.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"

namespace {

// The counted records and variables, and the first with what it took.
struct NotFiniteNote {
  OdUInt32 count = 0;
  OdString first;
  OdString taken;

  void add(int records, const OdString& name, const OdString& value) {
    if (records <= 0) return;
    if (count == 0) {
      first = name;
      taken = value;
    }
    count += static_cast<OdUInt32>(records);
  }
};

// The record's kind as a DXF file names its records, blocks by their BLOCK.
OdString recordKind(const OdDbObject* record) {
  const OdString kind = record->classDescriptor()->dxfName();
  return kind == OdString(OD_T("BLOCK_RECORD")) ? OdString(OD_T("BLOCK")) : kind;
}

void takeInTable(const OdDbObjectId& tableId, NotFiniteNote& note) {
  OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  if (table.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    if (record.isNull()) continue;
    OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record.get());
    const OdString taken = impl->takeNotFiniteAsAbsent(false);
    if (taken.isEmpty()) continue;
    record->upgradeToWrite();
    record->requireWritable();
    impl->takeNotFiniteAsAbsent(true);
    note.add(1, recordKind(record.get()) + OD_T(" \"") + record->recordName() + OD_T("\""), taken);
  }
}

}  // namespace

void odDbTakeNotFiniteNumbersAsAbsent(OdDbDatabase* database) {
  if (!database) return;
  OdDbDatabaseImpl* impl = database->impl();
  NotFiniteNote note;
  const OdInt32 measurement = impl->header().MEASUREMENT;
  OdString name, taken;
  // Each call first: the name it fills is read by the note's text.
  const int variables = impl->header().takeNotFiniteAsDefault(measurement, true, name, taken);
  note.add(variables, OdString(OD_T("header variable $")) + name, taken);
  const int dimensionVariables = odDbTakeNotFiniteDimensionVariables(*impl, measurement, true, name, taken);
  note.add(dimensionVariables, OdString(OD_T("header variable $")) + name, taken);
  // The layer and application records hold no reals.
  const OdDbObjectId tables[] = {database->idOfBlockTable(), database->idOfLinetypeTable(),
                                 database->idOfTextStyleTable(), database->idOfDimStyleTable()};
  for (const OdDbObjectId& tableId : tables) takeInTable(tableId, note);
  if (note.count == 0) return;
  if (OdDbHostAppServices* host = database->appServices())
    host->noteNotFiniteRecords(note.count, note.first, note.taken);
}
