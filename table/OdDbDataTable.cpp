/*
 * Implements a table stored column by column, with cells that each hold one typed value. A row is
 * not an object: it is the same index taken across all columns, and the row count is that of the
 * first column. Row and column edits therefore work on the columns side by side, checking their
 * arguments before they change anything. For filing, the column's type decides how each of its
 * cells is written, and gaps are filled with blank values. The DWG reader rebuilds the grid from
 * the filed counts, while the DXF reader rebuilds it from the groups it meets.
 */
#include "table/OdDbDataTable.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "table/OdTableLimits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"

ODDB_DEFINE_MEMBERS(OdDbDataTable, OdDbDataTableImpl, OdDbObject, OdDbObject)

namespace {

OdRxObjectPtr newCell() { return OdDbDataCell::createObject(); }
OdRxObjectPtr newColumn() { return OdDbDataColumn::createObject(); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbDataCell, OdRxObject, OD_T("OdDbDataCell"), &newCell, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbDataColumn, OdRxObject, OD_T("OdDbDataColumn"), &newColumn, 0, 0, 0, OD_T(""), OD_T(""), 0)

// ---------------------------------------------------------------------------------------------------
// Cells

OdDbDataCellPtr OdDbDataCell::createObject() { return OdRxObjectImpl<OdDbDataCell>::createObject(); }

void OdDbDataCell::copyContentsFrom(const OdRxObject*) { throw OdError(eNotApplicable); }

// The getters do not convert: asking for a kind other than the stored one throws. The one
// exception is int32Value.
void OdDbDataCell::requireKind(Kind kind) const {
  if (m_kind != kind) throw OdError_InvalidVariantType();
}

// Only the type is reset. The kind and the value stay, so the matching getter still answers, but a
// typed column files such a cell as a blank.
void OdDbDataCell::clearCellType() { m_cellType = kDataCellNone; }

// The other id setters call this one and then replace the type, so their own type must be set
// after the call. All five share one kind and one field, and objectIdValue serves them alike.
void OdDbDataCell::setSoftPointerId(const OdDbObjectId& id) {
  m_kind = Kind::kObjectId;
  m_id = id;
  m_cellType = kDataCellSoftPointerId;
}

void OdDbDataCell::setHardPointerId(const OdDbObjectId& id) {
  setSoftPointerId(id);
  m_cellType = kDataCellHardPointerId;
}

void OdDbDataCell::setSoftOwnerId(const OdDbObjectId& id) {
  setSoftPointerId(id);
  m_cellType = kDataCellSoftOwnerId;
}

void OdDbDataCell::setHardOwnerId(const OdDbObjectId& id) {
  setSoftPointerId(id);
  m_cellType = kDataCellHardOwnerId;
}

void OdDbDataCell::setObjectId(const OdDbObjectId& id) {
  setSoftPointerId(id);
  m_cellType = kDataCellObjectId;
}

// Vectors share the storage of points. The kind alone tells them apart, so point() throws on a
// cell set here.
void OdDbDataCell::setVector(const OdGeVector3d& vector) {
  m_kind = Kind::kVector;
  m_point.set(vector.x, vector.y, vector.z);
  m_cellType = kDataCellVector;
}

void OdDbDataCell::setPoint(const OdGePoint3d& point) {
  m_kind = Kind::kPoint;
  m_point = point;
  m_cellType = kDataCellPoint;
}

void OdDbDataCell::setString(const OdString& text) {
  m_kind = Kind::kString;
  m_string = text;
  m_cellType = kDataCellString;
}

void OdDbDataCell::setDouble(double value) {
  m_kind = Kind::kDouble;
  m_double = value;
  m_cellType = kDataCellDouble;
}

void OdDbDataCell::setInt32(OdInt32 value) {
  m_kind = Kind::kInt32;
  m_int = value;
  m_cellType = kDataCellInt32;
}

// Kept as 1 or 0 in the integer field, which lets int32Value read it too.
void OdDbDataCell::setBool(bool value) {
  m_kind = Kind::kBool;
  m_int = value ? 1 : 0;
  m_cellType = kDataCellBool;
}

OdDbObjectId OdDbDataCell::objectIdValue() const {
  requireKind(Kind::kObjectId);
  return m_id;
}

OdGeVector3d OdDbDataCell::vector() const {
  requireKind(Kind::kVector);
  return OdGeVector3d(m_point.x, m_point.y, m_point.z);
}

OdGePoint3d OdDbDataCell::point() const {
  requireKind(Kind::kPoint);
  return m_point;
}

OdString OdDbDataCell::stringValue() const {
  requireKind(Kind::kString);
  return m_string;
}

double OdDbDataCell::doubleValue() const {
  requireKind(Kind::kDouble);
  return m_double;
}

// A boolean cell is accepted as well and gives 1 or 0. The reverse does not hold: boolValue throws
// on an integer cell.
OdInt32 OdDbDataCell::int32Value() const {
  if (m_kind != Kind::kBool) requireKind(Kind::kInt32);
  return m_int;
}

bool OdDbDataCell::boolValue() const {
  requireKind(Kind::kBool);
  return m_int != 0;
}

OdInt32 OdDbDataCell::cellType() const { return m_cellType; }

// The type passed in is the column's, not the cell's own. A cell of another kind makes the getter
// throw, except that a boolean may stand in an integer column. Any id cell fits any id column, and
// is then filed with the column's kind of reference. A type without a case writes nothing.
void OdDbDataCell::writeDwgValue(OdDbDwgFiler* filer, OdInt32 type) const {
  switch (type) {
    case kDataCellInt32: filer->writeInt32(int32Value()); break;
    case kDataCellDouble: filer->writeDouble(doubleValue()); break;
    case kDataCellString: filer->writeString(stringValue()); break;
    case kDataCellPoint: filer->writePoint3d(point()); break;
    // Both types are filed as the same kind of reference. The reader tells them apart by the
    // column type filed ahead of the cells.
    case kDataCellObjectId:
    case kDataCellHardPointerId: filer->writeHardPointerRef(objectIdValue()); break;
    case kDataCellHardOwnerId: filer->writeHardOwnerRef(objectIdValue()); break;
    case kDataCellSoftOwnerId: filer->writeSoftOwnerRef(objectIdValue()); break;
    case kDataCellSoftPointerId: filer->writeSoftPointerRef(objectIdValue()); break;
    case kDataCellBool: filer->writeBool(boolValue()); break;
    case kDataCellVector: filer->writeVector3d(vector()); break;
    default: break;
  }
}

// Must mirror writeDwgValue case by case, because the value carries no tag: reading a different
// width would shift everything that follows. A type without a case reads nothing and leaves the
// cell as it was.
void OdDbDataCell::readDwgValue(OdDbDwgFiler* filer, OdInt32 type) {
  switch (type) {
    case kDataCellInt32: setInt32(filer->readInt32()); break;
    case kDataCellDouble: setDouble(filer->readDouble()); break;
    case kDataCellString: setString(filer->readString()); break;
    case kDataCellPoint: setPoint(filer->readPoint3d()); break;
    case kDataCellObjectId: setObjectId(filer->readHardPointerRef()); break;
    case kDataCellHardPointerId: setHardPointerId(filer->readHardPointerRef()); break;
    case kDataCellHardOwnerId: setHardOwnerId(filer->readHardOwnerRef()); break;
    case kDataCellSoftOwnerId: setSoftOwnerId(filer->readSoftOwnerRef()); break;
    case kDataCellSoftPointerId: setSoftPointerId(filer->readSoftPointerRef()); break;
    case kDataCellBool: setBool(filer->readBool()); break;
    case kDataCellVector: setVector(filer->readVector3d()); break;
    default: break;
  }
}

// Every type has a group code of its own, and the table's DXF reader derives the cell type from
// that code alone. Plain object ids (331) and hard pointers (340) thus stay distinct here without
// help from the column.
void OdDbDataCell::writeDxfValue(OdDbDxfFiler* filer, OdInt32 type) const {
  switch (type) {
    case kDataCellInt32: filer->writeInt32(93, int32Value()); break;
    case kDataCellDouble: filer->writeDouble(40, doubleValue()); break;
    case kDataCellString: filer->writeString(3, stringValue()); break;
    case kDataCellPoint: filer->writePoint3d(10, point()); break;
    case kDataCellObjectId: filer->writeObjectId(331, objectIdValue()); break;
    case kDataCellHardOwnerId: filer->writeObjectId(360, objectIdValue()); break;
    case kDataCellSoftOwnerId: filer->writeObjectId(350, objectIdValue()); break;
    case kDataCellHardPointerId: filer->writeObjectId(340, objectIdValue()); break;
    case kDataCellSoftPointerId: filer->writeObjectId(330, objectIdValue()); break;
    case kDataCellBool: filer->writeInt16(71, boolValue() ? 1 : 0); break;
    case kDataCellVector: filer->writeVector3d(11, vector()); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------------
// Columns

OdDbDataColumnPtr OdDbDataColumn::createObject() { return OdRxObjectImpl<OdDbDataColumn>::createObject(); }

OdUInt32 OdDbDataColumn::cellCapacity() const { return m_cells.physicalLength(); }
OdUInt32 OdDbDataColumn::cellGrowLength() const { return m_growLength; }

// Changes the number of cells, not just the capacity, and never shrinks. With 3 cells and a count
// of 5 the column gets two slots without a cell; with a count of 2 nothing happens. The new slots
// hold null until they are set, so callers of cellAt must expect that.
void OdDbDataColumn::growCellCount(OdUInt32 count) {
  if (m_cells.length() >= count) return;
  if (OdInt64(count) > odtable::kMaxCells) throw OdError(eInvalidInput);
  m_cells.resize(count);
  m_cells.reserve(count);
}

// Zero is ignored and the earlier length stays.
void OdDbDataColumn::setCellGrowLength(OdUInt32 length) {
  if (length != 0) m_growLength = length;
}

void OdDbDataColumn::setColumnType(OdInt32 type) { m_type = type; }
OdInt32 OdDbDataColumn::columnType() const { return m_type; }
void OdDbDataColumn::setName(const OdString& name) { m_name = name; }
OdString OdDbDataColumn::name() const { return m_name; }

// A null result can mean a row past the end or a slot that holds no cell.
OdDbDataCellPtr OdDbDataColumn::cellAt(OdUInt32 row) const {
  return row < m_cells.length() ? m_cells[row] : OdDbDataCellPtr();
}

// A row past the end is ignored without an error. The table's methods check the row first and
// throw, so the silence concerns direct users of a column. The same holds for insertion and
// removal below.
void OdDbDataColumn::setCellAt(OdUInt32 row, OdDbDataCell* cell) {
  if (row < m_cells.length()) m_cells[row] = cell;
}

void OdDbDataColumn::appendCell(OdDbDataCell* cell) {
  if (OdInt64(m_cells.length()) >= odtable::kMaxCells) throw OdError(eInvalidInput);
  m_cells.append(OdDbDataCellPtr(cell));
}

// The row must already exist: with 3 cells, row 3 is ignored, and adding at the end takes
// appendCell.
void OdDbDataColumn::insertCellAt(OdUInt32 row, OdDbDataCell* cell) {
  if (row < m_cells.length()) m_cells.insertAt(row, OdDbDataCellPtr(cell));
}

void OdDbDataColumn::removeCellAt(OdUInt32 row) {
  if (row < m_cells.length()) m_cells.removeAt(row);
}

OdUInt32 OdDbDataColumn::cellCount() const { return m_cells.length(); }

// ---------------------------------------------------------------------------------------------------
// Table

namespace {

// The spelling depends on the file version: the first is used for files later than R2000, the
// second up to R2000. The first is also the class name given at registration.
const OdChar* const kDataTableMarker = OD_T("AcDbDataTable");
const OdChar* const kOldMarker = OD_T("ACDBDATATABLE");

OdDbDataTableImpl* dataTableImpl(const OdDbDataTable* table) { return OdDbDataTableImpl::getImpl(table); }

// Public methods reach the data through this function or the writable one below, so the open state
// is checked before any field is touched.
const OdDbDataTableImpl* readDataTableImpl(const OdDbDataTable* table) {
  table->requireReadable();
  return dataTableImpl(table);
}

OdDbDataTableImpl* writeDataTableImpl(OdDbDataTable* table) {
  table->requireWritable();
  return dataTableImpl(table);
}

// Fills the new column with as many cells as the first column has, so that all columns stay
// equally long. If the first column holds 4 cells, the new one gets 4 fresh cells; in a table
// without columns it starts empty. It must be called before the column joins the table.
OdDbDataColumnPtr makeColumn(const OdDbDataTableImpl* self, OdInt32 type, const OdString& name) {
  OdDbDataColumnPtr column = OdDbDataColumn::createObject();
  column->setColumnType(type);
  column->setName(name);
  if (!self->m_columns.isEmpty()) {
    const OdUInt32 rows = self->m_columns[0].isNull() ? 0 : self->m_columns[0]->cellCount();
    for (OdUInt32 i = 0; i < rows; ++i) column->appendCell(OdDbDataCell::createObject().get());
  }
  return column;
}

// Only the first column is asked. If that slot is null the table counts as having no rows, even
// when later columns hold cells.
OdUInt32 rowsOf(const OdDbDataTableImpl* self) {
  return self->m_columns.isEmpty() || self->m_columns[0].isNull() ? 0 : self->m_columns[0]->cellCount();
}

// A row needs exactly one entry per column, null columns included, because entry i goes to column
// i.
void requireRowArray(const OdDbDataTableImpl* self, const OdDbDataCellArray& cells) {
  if (cells.length() != self->m_columns.length()) throw OdError(eInvalidInput);
}

// Accepts existing rows only: with 3 rows the valid indexes are 0 to 2, and an empty table has
// none.
void requireRow(const OdDbDataTableImpl* self, OdUInt32 row) {
  if (self->m_columns.isEmpty() || row >= rowsOf(self)) throw OdError(eInvalidInput);
}

}  // namespace

// Up to R12 the table is erased in either format, and up to R14 only in format 1. In the other
// cases the base class decides.
void OdDbDataTableImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (version <= OdDb::kDwgVersionR12 || (version <= OdDb::kDwgVersionR14 && format == 1)) {
    object->setErasedState(true);
    return;
  }
  OdDbObjectImpl::downgradeForSave(object, format, version);
}

// The stored counts are not kept up to date by the editing methods. Both writers call this first,
// so that the filed counts match the columns actually present.
void OdDbDataTableImpl::refreshCounts() {
  m_columnCount = OdInt32(m_columns.length());
  m_rowCount = OdInt32(rowsOf(this));
}

void OdDbDataTable::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kDataTableMarker, OdDbObject::desc(), &newPairedObject, 23, 20, 0,
                                      OD_T("DATATABLE"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbDataTable::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

void OdDbDataTable::rxInitParts() {
  OdDbDataColumn::rxInit();
  OdDbDataCell::rxInit();
}

// Undone in the reverse order of rxInitParts.
void OdDbDataTable::rxUninitParts() {
  OdDbDataCell::rxUninit();
  OdDbDataColumn::rxUninit();
}

OdDbDataTablePtr OdDbDataTable::createObject() { return odtable::createThrough<OdDbDataTable>(desc()); }

// Null passes through as a null pointer; only an object of another class throws.
OdDbDataTablePtr OdDbDataTable::castOrThrow(const OdRxObject* object) {
  if (!object) return OdDbDataTablePtr();
  OdDbDataTablePtr table = OdDbDataTablePtr::cast(object);
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), desc());
  return table;
}

OdUInt32 OdDbDataTable::columnCount() const { return readDataTableImpl(this)->m_columns.length(); }
OdUInt32 OdDbDataTable::rowCount() const { return rowsOf(readDataTableImpl(this)); }

// Each column grows on its own, so a column already longer than the count keeps its length. Null
// columns are skipped.
void OdDbDataTable::growRowCount(OdUInt32 count) {
  for (OdDbDataColumnPtr& column : writeDataTableImpl(this)->m_columns)
    if (!column.isNull()) column->growCellCount(count);
}

void OdDbDataTable::setRowGrowLength(OdUInt32 length) {
  for (OdDbDataColumnPtr& column : writeDataTableImpl(this)->m_columns)
    if (!column.isNull()) column->setCellGrowLength(length);
}

OdUInt32 OdDbDataTable::rowCapacity() const {
  const OdDbDataTableImpl* self = readDataTableImpl(this);
  return self->m_columns.isEmpty() || self->m_columns[0].isNull() ? 0 : self->m_columns[0]->cellCapacity();
}

OdUInt32 OdDbDataTable::rowGrowLength() const {
  const OdDbDataTableImpl* self = readDataTableImpl(this);
  return self->m_columns.isEmpty() || self->m_columns[0].isNull() ? 0 : self->m_columns[0]->cellGrowLength();
}

// Works in both directions, unlike growRowCount. Going from 5 columns to 3 drops the last two with
// their cells; going from 3 to 5 adds two null slots, not real columns. Those slots are the reason
// why the methods here test a column for null before using it.
void OdDbDataTable::resizeColumns(OdUInt32 count) {
  if (OdInt64(count) > odtable::kMaxCells) throw OdError(eInvalidInput);
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  self->m_columns.resize(count);
  self->m_columns.reserve(count);
}

// Write access is required even when the length is zero and nothing changes.
void OdDbDataTable::setColumnGrowLength(OdUInt32 length) {
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  if (length != 0) self->m_columnGrowLength = length;
}

OdUInt32 OdDbDataTable::columnCapacity() const { return readDataTableImpl(this)->m_columns.physicalLength(); }
OdUInt32 OdDbDataTable::columnGrowLength() const { return readDataTableImpl(this)->m_columnGrowLength; }

OdString OdDbDataTable::name() const { return readDataTableImpl(this)->m_name; }
void OdDbDataTable::setName(const OdString& name) { writeDataTableImpl(this)->m_name = name; }

// Returns null for an index past the end as well as for an empty slot. The name and type queries
// below turn both cases into an error.
OdDbDataColumnPtr OdDbDataTable::columnAt(OdUInt32 index) const {
  const OdDbDataTableImpl* self = readDataTableImpl(this);
  return index < self->m_columns.length() ? self->m_columns[index] : OdDbDataColumnPtr();
}

OdString OdDbDataTable::columnNameAt(OdUInt32 index) const {
  OdDbDataColumnPtr column = columnAt(index);
  if (column.isNull()) throw OdError(eInvalidInput);
  return column->name();
}

OdInt32 OdDbDataTable::columnTypeAt(OdUInt32 index) const {
  OdDbDataColumnPtr column = columnAt(index);
  if (column.isNull()) throw OdError(eInvalidInput);
  return column->columnType();
}

// The argument plays no part: the call checks read access and answers 0.
OdInt32 OdDbDataTable::reservedQuery(OdInt32) const {
  readDataTableImpl(this);
  return 0;
}

void OdDbDataTable::appendColumn(OdInt32 type, const OdString& name) {
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  if (OdInt64(self->m_columns.length()) >= odtable::kMaxCells) throw OdError(eInvalidInput);
  self->m_columns.append(makeColumn(self, type, name));
}

// The index must name an existing column, so adding after the last one takes appendColumn.
void OdDbDataTable::insertColumnAt(OdUInt32 index, OdInt32 type, const OdString& name) {
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  if (index >= self->m_columns.length()) throw OdError(eInvalidInput);
  self->m_columns.insertAt(index, makeColumn(self, type, name));
}

void OdDbDataTable::removeColumnAt(OdUInt32 index) {
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  if (index >= self->m_columns.length()) throw OdError(eInvalidInput);
  self->m_columns.removeAt(index);
}

// Appends to the caller's array without clearing it, so a reused array keeps its old entries in
// front. A null column contributes a null entry, which keeps entry i matched to column i. The
// entries point to the table's own cells, so a change to one shows in the table.
void OdDbDataTable::rowAt(OdUInt32 row, OdDbDataCellArray& cells) const {
  const OdDbDataTableImpl* self = readDataTableImpl(this);
  requireRow(self, row);
  for (const OdDbDataColumnPtr& column : self->m_columns)
    cells.append(column.isNull() ? OdDbDataCellPtr() : column->cellAt(row));
}

void OdDbDataTable::setRowAt(OdUInt32 row, const OdDbDataCellArray& cells) {
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  // Both checks come before the loop, so a bad row or a wrong number of cells leaves the table
  // unchanged.
  requireRow(self, row);
  requireRowArray(self, cells);
  // The table takes the caller's cell objects, not copies of them. An entry that falls on a null
  // column is dropped.
  for (OdUInt32 i = 0; i < cells.length(); ++i)
    if (!self->m_columns[i].isNull()) self->m_columns[i]->setCellAt(row, cells[i].get());
}

// Each column appends at its own end, so the new cells line up as one row only while the columns
// are equally long.
void OdDbDataTable::appendRow(const OdDbDataCellArray& cells) {
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  requireRowArray(self, cells);
  for (OdUInt32 i = 0; i < cells.length(); ++i)
    if (!self->m_columns[i].isNull()) self->m_columns[i]->appendCell(cells[i].get());
}

// Existing rows from this index on move down by one. The row must exist, so the first row of a
// table has to come through appendRow.
void OdDbDataTable::insertRowAt(OdUInt32 row, const OdDbDataCellArray& cells) {
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  requireRow(self, row);
  requireRowArray(self, cells);
  for (OdUInt32 i = 0; i < cells.length(); ++i)
    if (!self->m_columns[i].isNull()) self->m_columns[i]->insertCellAt(row, cells[i].get());
}

void OdDbDataTable::removeRowAt(OdUInt32 row) {
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  requireRow(self, row);
  for (OdDbDataColumnPtr& column : self->m_columns)
    if (!column.isNull()) column->removeCellAt(row);
}

OdDbDataCellPtr OdDbDataTable::cellAt(OdUInt32 row, OdUInt32 column) const {
  const OdDbDataTableImpl* self = readDataTableImpl(this);
  // The row is tested against the addressed column rather than the first one, so a column of a
  // different length is still checked correctly.
  if (column >= self->m_columns.length() || self->m_columns[column].isNull() ||
      row >= self->m_columns[column]->cellCount())
    throw OdError(eInvalidInput);
  return self->m_columns[column]->cellAt(row);
}

void OdDbDataTable::setCellAt(OdUInt32 row, OdUInt32 column, OdDbDataCell* cell) {
  OdDbDataTableImpl* self = writeDataTableImpl(this);
  if (column >= self->m_columns.length() || self->m_columns[column].isNull() ||
      row >= self->m_columns[column]->cellCount())
    throw OdError(eInvalidInput);
  self->m_columns[column]->setCellAt(row, cell);
}

// ---------------------------------------------------------------------------------------------------
// Filing

namespace {

// The cell a writer files for a row: a missing or empty cell of a typed column is filed as the
// empty value of the column's type, so that every row keeps its place in both forms.
OdDbDataCellPtr cellToFile(const OdDbDataColumnPtr& column, OdInt32 row, OdInt32 type) {
  // cellAt gives null beyond the end of a short column, so missing rows need no test of their own.
  OdDbDataCellPtr cell = column.isNull() ? OdDbDataCellPtr() : column->cellAt(OdUInt32(row));
  // A cell without a type is good enough only in a column without a type. In a typed column the
  // getter for that type could throw on it, so a blank takes its place.
  if (!cell.isNull() && (cell->cellType() != kDataCellNone || type == kDataCellNone)) return cell;
  OdDbDataCellPtr blank = OdDbDataCell::createObject();
  switch (type) {
    case kDataCellNone: break;
    case kDataCellInt32: blank->setInt32(0); break;
    case kDataCellDouble: blank->setDouble(0.0); break;
    case kDataCellString: blank->setString(OdString()); break;
    case kDataCellPoint: blank->setPoint(OdGePoint3d()); break;
    case kDataCellBool: blank->setBool(false); break;
    case kDataCellVector: blank->setVector(OdGeVector3d()); break;
    // All id types end up here. The blank is marked as a plain object id, but it is of the id
    // kind, which is all that the value writers ask of it.
    default: blank->setObjectId(OdDbObjectId()); break;
  }
  return blank;
}

}  // namespace

void OdDbDataTable::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  OdDbDataTableImpl* self = dataTableImpl(this);
  // Must come before the counts are filed and before the loops, which use the row count.
  self->refreshCounts();
  filer->writeInt16(self->m_flags);
  filer->writeInt32(self->m_columnCount);
  filer->writeInt32(self->m_rowCount);
  filer->writeString(self->m_name);
  for (const OdDbDataColumnPtr& column : self->m_columns) {
    // A null column is still filed, with type 0 and an empty name, because the reader expects as
    // many columns as the count says.
    const OdInt32 type = column.isNull() ? 0 : column->columnType();
    filer->writeInt32(type);
    filer->writeString(column.isNull() ? OdString() : column->name());
    // Every column files exactly the row count taken from the first. If the first has 3 cells and
    // another has 2, the short one gets a blank third value; if another has 5, its last two are
    // not filed.
    for (OdInt32 row = 0; row < self->m_rowCount; ++row) cellToFile(column, row, type)->writeDwgValue(filer, type);
  }
}

OdResult OdDbDataTable::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbObject::readDwgFields(filer); status != eOk) return status;
  OdDbDataTableImpl* self = dataTableImpl(this);
  self->m_columns.clear();
  self->m_flags = filer->readInt16();
  const OdInt32 columns = filer->readInt32();
  const OdInt32 rows = filer->readInt32();
  // The counts are stored as the file gives them, while the loops use copies in which a negative
  // count becomes 0.
  self->m_columnCount = columns;
  self->m_rowCount = rows;
  self->m_name = filer->readString();
  const OdInt32 columnCount = columns < 0 ? 0 : columns;
  const OdInt32 rowCount = rows < 0 ? 0 : rows;
  // Checked on both counts together before the first column is created, so that the size is judged
  // ahead of the work it causes.
  odtable::requireGrid(rowCount, columnCount);
  for (OdInt32 c = 0; c < columnCount; ++c) {
    OdDbDataColumnPtr column = OdDbDataColumn::createObject();
    column->setColumnType(filer->readInt32());
    column->setName(filer->readString());
    for (OdInt32 r = 0; r < rowCount; ++r) {
      OdDbDataCellPtr cell = OdDbDataCell::createObject();
      // The column type has to be read before the cells, as it alone says how many bytes each
      // value takes.
      cell->readDwgValue(filer, column->columnType());
      column->appendCell(cell.get());
    }
    self->m_columns.append(column);
  }
  return eOk;
}

void OdDbDataTable::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  OdDbDataTableImpl* self = dataTableImpl(this);
  self->refreshCounts();
  // The reader picks the marker by the same version test; if the two differed, it would return
  // without reading the table.
  filer->writeString(100, OdString(filer->fileVersion() > OdDb::kDwgVersionR2000 ? kDataTableMarker : kOldMarker));
  filer->writeInt16(70, self->m_flags);
  filer->writeInt32(90, self->m_columnCount);
  filer->writeInt32(91, self->m_rowCount);
  filer->writeString(1, self->m_name);
  for (const OdDbDataColumnPtr& column : self->m_columns) {
    const OdInt32 type = column.isNull() ? 0 : column->columnType();
    filer->writeInt32(92, type);
    filer->writeString(2, column.isNull() ? OdString() : column->name());
    for (OdInt32 row = 0; row < self->m_rowCount; ++row) cellToFile(column, row, type)->writeDxfValue(filer, type);
  }
}

OdResult OdDbDataTable::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbObject::readDxfFields(filer); status != eOk) return status;
  const bool newer = filer->fileVersion() > OdDb::kDwgVersionR2000;
  // The read ends as a success with the present columns untouched, since they are cleared only
  // after this test.
  if (!filer->isAtSubclassMarker(OdString(newer ? kDataTableMarker : kOldMarker))) return eOk;
  OdDbDataTableImpl* self = dataTableImpl(this);
  self->m_columns.clear();
  OdDbDataColumnPtr column = OdDbDataColumn::createObject();
  // A column object exists before any 92 group is met, so the first 92 only gives it a type.
  // Appending it at that point would put an empty column in front.
  bool firstColumn = true;
  OdInt64 cells = 0;
  auto addCell = [&](auto&& set) {
    // Counts the cells of all columns together, so many short columns meet the same limit as one
    // long column.
    if (++cells > odtable::kMaxCells) throw OdError(eInvalidInput);
    OdDbDataCellPtr cell = OdDbDataCell::createObject();
    set(cell.get());
    column->appendCell(cell.get());
  };
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 1: self->m_name = filer->readString(); break;
      case 70: self->m_flags = filer->readInt16(); break;
      // The filed counts are only stored. The shape of the table follows from the 92 groups and
      // the value groups, and the next write computes the counts anew.
      case 90: self->m_columnCount = filer->readInt32(); break;
      case 91: self->m_rowCount = filer->readInt32(); break;
      case 92:
        // A further 92 closes the column being filled and starts the next. With three such groups,
        // the second and third append columns one and two, and the third column is appended after
        // the loop.
        if (!firstColumn) {
          if (OdInt64(self->m_columns.length()) >= odtable::kMaxCells) throw OdError(eInvalidInput);
          self->m_columns.append(column);
          column = OdDbDataColumn::createObject();
        }
        firstColumn = false;
        column->setColumnType(filer->readInt32());
        break;
      case 2: column->setName(filer->readString()); break;
      // From here on each value group adds one cell to the current column. The group code sets the
      // cell's type, even where the column's type says otherwise, and the order of the groups
      // gives the row.
      case 93: {
        const OdInt32 v = filer->readInt32();
        addCell([&](OdDbDataCell* c) { c->setInt32(v); });
        break;
      }
      case 40: {
        const double v = filer->readDouble();
        addCell([&](OdDbDataCell* c) { c->setDouble(v); });
        break;
      }
      case 3: {
        const OdString v = filer->readString();
        addCell([&](OdDbDataCell* c) { c->setString(v); });
        break;
      }
      case 10: {
        const OdGePoint3d v = filer->readPoint3d();
        addCell([&](OdDbDataCell* c) { c->setPoint(v); });
        break;
      }
      case 11: {
        const OdGeVector3d v = filer->readVector3d();
        addCell([&](OdDbDataCell* c) { c->setVector(v); });
        break;
      }
      case 71: {
        // Any nonzero value counts as true, though the writer files only 1 or 0.
        const bool v = filer->readInt16() != 0;
        addCell([&](OdDbDataCell* c) { c->setBool(v); });
        break;
      }
      // The five id groups differ only in the setter they call, which keeps the kind of reference
      // that the code stands for.
      case 331: {
        const OdDbObjectId v = filer->readObjectId();
        addCell([&](OdDbDataCell* c) { c->setObjectId(v); });
        break;
      }
      case 360: {
        const OdDbObjectId v = filer->readObjectId();
        addCell([&](OdDbDataCell* c) { c->setHardOwnerId(v); });
        break;
      }
      case 350: {
        const OdDbObjectId v = filer->readObjectId();
        addCell([&](OdDbDataCell* c) { c->setSoftOwnerId(v); });
        break;
      }
      case 340: {
        const OdDbObjectId v = filer->readObjectId();
        addCell([&](OdDbDataCell* c) { c->setHardPointerId(v); });
        break;
      }
      case 330: {
        const OdDbObjectId v = filer->readObjectId();
        addCell([&](OdDbDataCell* c) { c->setSoftPointerId(v); });
        break;
      }
      default: break;
    }
  }
  // No further 92 group follows the last column to close it, so it is added here.
  self->m_columns.append(column);
  return eOk;
}
