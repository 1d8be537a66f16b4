/*
 * Runs once a drawing is loaded and replaces stored numbers that are not finite, first in the
 * header and then in the records of four tables. Header variables and dimension variables are
 * collected as pairs of a name and a replacement text; each table record is asked for its own
 * text. Every replacement ends in odDbNoteRepair under one repair kind, so the host gets header
 * and record findings in the same form.
 */
#include "database/tables/OdDbNotFiniteNumbers.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbRepairReport.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"

// The header included above declares both kinds extern; without that declaration a namespace-scope
// const would be local to this source and the readers could not link to it.
const OdDbRepairKind kNotFiniteEntityLeftOut{
    "1 entity with a value that is not a finite number is left out: ",
    " entities with a value that is not a finite number are left out, the first ",
    OdDbRepairKind::Detail::kInParentheses, 10};
const OdDbRepairKind kNotFiniteValueTakenAsAbsent{
    "1 table record or header variable holds a value that is not a finite number, taken as absent: ",
    " table records or header variables hold a value that is not a finite number, taken as absent, the first ",
    OdDbRepairKind::Detail::kInParentheses, 20};

namespace {

// The record's kind as a DXF file names its records, blocks by their BLOCK.
OdString recordKind(const OdDbObject* record) {
  // A block record named DOOR is thus noted as BLOCK "DOOR", while other records keep their
  // class's DXF name.
  const OdString kind = record->classDescriptor()->dxfName();
  return kind == OdString(OD_T("BLOCK_RECORD")) ? OdString(OD_T("BLOCK")) : kind;
}

void takeInTable(OdDbDatabase* database, const OdDbObjectId& tableId) {
  OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  // An id that yields no symbol table is passed over, so the remaining tables are still handled.
  if (table.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    if (record.isNull()) continue;
    OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record.get());
    // A trial run that changes nothing: an empty text means all numbers are finite, and the record
    // is never raised to write.
    const OdString taken = impl->takeNotFiniteAsAbsent(false);
    if (taken.isEmpty()) continue;
    record->upgradeToWrite();
    record->requireWritable();
    impl->takeNotFiniteAsAbsent(true);
    odDbNoteRepair(
        database, kNotFiniteValueTakenAsAbsent,
        OdDbRepair{recordKind(record.get()) + OD_T(" \"") + record->recordName() + OD_T("\""), OdString(), taken});
  }
}

}  // namespace

void odDbTakeNotFiniteNumbersAsAbsent(OdDbDatabase* database) {
  if (!database) return;
  OdDbDatabaseImpl* impl = database->impl();
  // Read before the header is changed, so both calls below choose their defaults by the same
  // measurement value.
  const OdInt32 measurement = impl->header().MEASUREMENT;
  OdArray<OdString> names, taken;
  impl->header().takeNotFiniteAsDefault(measurement, true, names, taken);
  odDbTakeNotFiniteDimensionVariables(*impl, measurement, true, names, taken);
  // The two arrays run in parallel: taken[i] describes what names[i] was given.
  for (unsigned i = 0; i < names.length(); ++i)
    odDbNoteRepair(database, kNotFiniteValueTakenAsAbsent,
                   OdDbRepair{OdString(OD_T("header variable $")) + names[i], OdString(), taken[i]});
  // The layer and application records hold no reals.
  const OdDbObjectId tables[] = {database->idOfBlockTable(), database->idOfLinetypeTable(),
                                 database->idOfTextStyleTable(), database->idOfDimStyleTable()};
  for (const OdDbObjectId& tableId : tables) takeInTable(database, tableId);
}
