/*
 * Stores two database objects, a list of cell styles and a grid of table cell geometry, and
 * carries each through DWG and DXF. The data sits in the paired implementation objects, and each
 * read or write runs the base class part first. DWG is purely positional, so a reader must take
 * values in exactly the order its writer put them. DXF is driven by group codes, with certain
 * groups opening or closing an entry, a cell or a content. The geometry's row, column and content
 * counts are kept beside the arrays and drive the writing loops, so they must agree with the array
 * sizes.
 */
#include "table/OdDbCellStyleMap.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "table/OdTableLimits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"

ODDB_DEFINE_MEMBERS(OdDbCellStyleMap, OdDbCellStyleMapImpl, OdDbObject, OdDbObject)
ODDB_DEFINE_MEMBERS(OdDbTableGeometry, OdDbTableGeometryImpl, OdDbObject, OdDbObject)

namespace {

// Used both as the class name in the descriptor and as the group 100 marker that the DXF reader
// tests, so changing the text affects registration and file reading together.
const OdChar* const kMapMarker = OD_T("AcDbCellStyleMap");
const OdChar* const kGeometryMarker = OD_T("AcDbTableGeometry");

// The format comes first, then id, class and name. readDwgFields of the map repeats this sequence
// inline, so a change here needs the same change there.
void writeStyleEntryDwg(OdDbDwgFiler* filer, const OdTableFormat& record) {
  record.writeDwg(filer);
  filer->writeInt32(record.cellStyleId);
  filer->writeInt32(record.cellStyleClass);
  filer->writeString(record.cellStyleName);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Cell style map

void OdDbCellStyleMap::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kMapMarker, OdDbObject::desc(), &newPairedObject, 27, 1, 0x480,
                                      OD_T("CELLSTYLEMAP"), OD_T("ObjectDBX Classes"), 0x80);
}

// The descriptor is retired while the pointer still holds it; clearing the pointer first would
// leave nothing to pass on.
void OdDbCellStyleMap::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbCellStyleMapPtr OdDbCellStyleMap::createObject() { return odtable::createThrough<OdDbCellStyleMap>(desc()); }

void OdDbCellStyleMap::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const OdTableFormatArray& styles = OdDbCellStyleMapImpl::getImpl(this)->m_cellStyles;
  filer->writeInt32(OdInt32(styles.length()));
  for (const OdTableFormat& record : styles) writeStyleEntryDwg(filer, record);
}

OdResult OdDbCellStyleMap::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  OdTableFormatArray& styles = OdDbCellStyleMapImpl::getImpl(this)->m_cellStyles;
  // Cleared only after the base part has read successfully, so a failure there leaves the old
  // styles in place, while a good read replaces them instead of adding to them.
  styles.clear();
  // The count comes from the file, so it goes through fileCount with the list limit before it
  // drives the loop.
  const OdInt32 count = odtable::fileCount(filer->readInt32(), odtable::kMaxListItems);
  for (OdInt32 i = 0; i < count; ++i) {
    OdTableFormat record;
    record.readDwg(filer);
    record.cellStyleId = filer->readInt32();
    record.cellStyleClass = filer->readInt32();
    record.cellStyleName = filer->readString();
    styles.append(record);
  }
  return eOk;
}

void OdDbCellStyleMap::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  const OdTableFormatArray& styles = OdDbCellStyleMapImpl::getImpl(this)->m_cellStyles;
  // Entries 1, 2 and 0 are written unconditionally below, so a map with fewer than three styles is
  // refused. The test stands before the first write, so nothing reaches the filer when it throws.
  if (styles.length() < 3) throw OdError_InvalidIndex();
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(kMapMarker));
  filer->writeInt32(90, OdInt32(styles.length()));
  auto entry = [&](OdUInt32 index) {
    filer->writeString(300, OdString(u"CELLSTYLE"));
    styles[index].writeDxf(filer);
    styles[index].writeCellStyleDxf(filer);
  };
  entry(1);
  entry(2);
  entry(0);
  for (OdUInt32 i = 3; i < styles.length(); ++i) entry(i);
}

OdResult OdDbCellStyleMap::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker the data is not this class's part: the call succeeds and the styles stay as
  // they were, since the clear comes later.
  if (!filer->isAtSubclassMarker(OdString(kMapMarker))) return eOk;
  OdTableFormatArray& styles = OdDbCellStyleMapImpl::getImpl(this)->m_cellStyles;
  styles.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 300:
        // Group 300 with this text opens a new, still default entry; the group 1 blocks that
        // follow fill it. Other 300 texts are read and ignored.
        if (filer->readString() == OdString(u"CELLSTYLE")) {
          // Tested before the append, so the list never grows past kMaxListItems however many
          // entries the file holds.
          if (OdInt64(styles.length()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
          styles.append(OdTableFormat());
        }
        break;
      case 1: {
        const OdString text = filer->readString();
        const bool format = text == OdString(u"TABLEFORMAT_BEGIN");
        const bool style = text == OdString(u"CELLSTYLE_BEGIN");
        if (!format && !style) break;
        // A format or style block belongs to the latest entry, so one that arrives before any
        // CELLSTYLE group has nowhere to go and stops the read.
        if (styles.isEmpty()) throw OdError_InvalidIndex();
        OdTableFormat& current = styles[styles.length() - 1];
        // The BEGIN text has already been consumed here, so both block readers start just after
        // it.
        if (format)
          current.readDxf(filer);
        else
          current.readCellStyleDxf(filer);
        break;
      }
      // The stored count is read past and not used; the CELLSTYLE groups decide how many entries
      // there are.
      case 90: filer->readInt32(); break;
      default: break;
    }
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------------
// Table geometry

void writeCellGeometryDwg(OdDbDwgFiler* filer, const CellGeometryData& data) {
  filer->writeVector3d(data.first);
  filer->writeVector3d(data.second);
  for (double value : data.values) filer->writeDouble(value);
  // A closing zero follows the values in the stream. readCellGeometryDwg reads and drops it, which
  // keeps the next content aligned.
  filer->writeInt32(0);
}

void readCellGeometryDwg(OdDbDwgFiler* filer, CellGeometryData& data) {
  data.first = filer->readVector3d();
  data.second = filer->readVector3d();
  for (double& value : data.values) value = filer->readDouble();
  filer->readInt32();
}

// Brings the storage to rows by columns after requireGrid has seen the sizes. It does not touch
// m_rowCount or m_columnCount; callers keep those in step.
void OdDbTableGeometryImpl::resizeGrid(OdInt32 rows, OdInt32 columns) {
  odtable::requireGrid(rows, columns);
  m_rows.resize(OdUInt32(rows));
  for (TableGeometryRow& row : m_rows) row.resize(OdUInt32(columns));
}

void OdDbTableGeometry::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kGeometryMarker, OdDbObject::desc(), &newPairedObject, 27, 1, 0x480,
                                      OD_T("TABLEGEOMETRY"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbTableGeometry::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

void OdDbTableGeometry::setSize(OdInt32 rows, OdInt32 columns) {
  requireWritable();
  OdDbTableGeometryImpl* self = OdDbTableGeometryImpl::getImpl(this);
  // The grid is resized before the counts are stored, so an exception from the size check leaves
  // the old counts with the old grid.
  self->resizeGrid(rows, columns);
  self->m_rowCount = rows;
  self->m_columnCount = columns;
}

void OdDbTableGeometry::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const OdDbTableGeometryImpl* self = OdDbTableGeometryImpl::getImpl(this);
  filer->writeInt32(self->m_rowCount);
  filer->writeInt32(self->m_columnCount);
  // The cell total is redundant, for example 6 for 2 rows of 3 columns, but it has its own place
  // in the stream and the reader expects it.
  filer->writeInt32(self->m_rowCount * self->m_columnCount);
  for (OdInt32 r = 0; r < self->m_rowCount; ++r) {
    for (OdInt32 c = 0; c < self->m_columnCount; ++c) {
      // Rows are the outer loop and columns the inner one; both readers fill the grid in this same
      // order.
      const TableGeometryCell& cell = self->m_rows.at(OdUInt32(r)).at(OdUInt32(c));
      filer->writeInt32(cell.flags);
      filer->writeDouble(cell.first);
      filer->writeDouble(cell.second);
      filer->writeSoftPointerRef(cell.objectId);
      filer->writeInt32(cell.contentCount);
      for (OdInt32 k = 0; k < cell.contentCount; ++k) writeCellGeometryDwg(filer, cell.contents.at(OdUInt32(k)));
    }
  }
}

OdResult OdDbTableGeometry::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbTableGeometryImpl* self = OdDbTableGeometryImpl::getImpl(this);
  const OdInt32 rows = filer->readInt32();
  const OdInt32 columns = filer->readInt32();
  // The stored total is dropped because rows and columns size the grid, yet it must be read or
  // every later value would shift by one.
  filer->readInt32();
  self->resizeGrid(rows, columns);
  self->m_rowCount = rows;
  self->m_columnCount = columns;
  for (TableGeometryRow& row : self->m_rows) {
    for (TableGeometryCell& cell : row) {
      cell.flags = filer->readInt32();
      cell.first = filer->readDouble();
      cell.second = filer->readDouble();
      cell.objectId = filer->readSoftPointerRef();
      cell.contentCount = odtable::fileCount(filer->readInt32(), odtable::kMaxListItems);
      // A cell that was already in the grid can still hold contents from earlier use, and the
      // appends below would add to them.
      cell.contents.clear();
      for (OdInt32 k = 0; k < cell.contentCount; ++k) {
        CellGeometryData data;
        readCellGeometryDwg(filer, data);
        cell.contents.append(data);
      }
    }
  }
  return eOk;
}

void OdDbTableGeometry::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const OdDbTableGeometryImpl* self = OdDbTableGeometryImpl::getImpl(this);
  filer->writeString(100, OdString(kGeometryMarker));
  filer->writeInt32(90, self->m_rowCount);
  filer->writeInt32(91, self->m_columnCount);
  filer->writeInt32(92, self->m_rowCount * self->m_columnCount);
  for (OdInt32 r = 0; r < self->m_rowCount; ++r) {
    for (OdInt32 c = 0; c < self->m_columnCount; ++c) {
      const TableGeometryCell& cell = self->m_rows.at(OdUInt32(r)).at(OdUInt32(c));
      filer->writeInt32(93, cell.flags);
      filer->writeDouble(40, cell.first);
      filer->writeDouble(41, cell.second);
      filer->writeObjectId(330, cell.objectId);
      // Group 94 has to stay the last of the cell's own groups, because the reader leaves the
      // cell's fields on it and takes what follows as contents.
      filer->writeInt32(94, cell.contentCount);
      for (OdInt32 k = 0; k < cell.contentCount; ++k) {
        const CellGeometryData& data = cell.contents.at(OdUInt32(k));
        filer->writeVector3d(10, data.first);
        filer->writeVector3d(11, data.second);
        for (int v = 0; v < 4; ++v) filer->writeDouble(43 + v, data.values[v]);
        filer->writeInt32(95, 0);
      }
    }
  }
}

namespace {

// One content: 10, 11, 43 to 46 in any order, ended by a 95 of value 0.
void readGeometryContentDxf(OdDbDxfFiler* filer, CellGeometryData& data) {
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10: data.first = filer->readVector3d(); break;
      case 11: data.second = filer->readVector3d(); break;
      case 43:
      case 44:
      case 45:
      // The group code gives the index: 43 fills values[0] and 46 fills values[3].
      case 46: data.values[code - 43] = filer->readDouble(); break;
      case 95:
        // Only a zero closes the content; any other value is consumed and reading goes on.
        if (filer->readInt32() == 0) return;
        break;
      default: break;
    }
  }
}

// One cell: 40, 41, 93 and 330 in any order, ended by its 94 and that many contents.
void readGeometryCellDxf(OdDbDxfFiler* filer, TableGeometryCell& cell) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 40: cell.first = filer->readDouble(); break;
      case 41: cell.second = filer->readDouble(); break;
      case 93: cell.flags = filer->readInt32(); break;
      case 330: cell.objectId = filer->readObjectId(); break;
      case 94: {
        cell.contentCount = odtable::fileCount(filer->readInt32(), odtable::kMaxListItems);
        cell.contents.clear();
        for (OdInt32 k = 0; k < cell.contentCount && !filer->atDataSectionEnd(); ++k) {
          CellGeometryData data;
          readGeometryContentDxf(filer, data);
          cell.contents.append(data);
        }
        // If the data ends early, the missing contents are added as default ones. With a count of
        // 3 and one content read, two are added, so the writers can index up to contentCount.
        cell.contents.resize(OdUInt32(cell.contentCount));
        return;
      }
      default: break;
    }
  }
}

}  // namespace

OdResult OdDbTableGeometry::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdString(kGeometryMarker))) return eOk;
  OdDbTableGeometryImpl* self = OdDbTableGeometryImpl::getImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: self->m_rowCount = filer->readInt32(); break;
      case 91: self->m_columnCount = filer->readInt32(); break;
      case 92:
        filer->readInt32();
        // The cells follow this group directly, so 90 and 91, in either order, must have come
        // before it to size the grid.
        self->resizeGrid(self->m_rowCount, self->m_columnCount);
        for (TableGeometryRow& row : self->m_rows)
          for (TableGeometryCell& cell : row) readGeometryCellDxf(filer, cell);
        break;
      default: break;
    }
  }
  return eOk;
}
