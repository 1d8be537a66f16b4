// Carrying a table through older files: the legacy model is rebuilt from the content before such a
// save, the content is parked in a round-trip record beside it, and loading takes it back.

#include <optional>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/filers/OdCopyFilerBase.h"
#include "database/filers/OdCopyFilerImpl.h"
#include "database/filers/OdDbDwgCopyFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "table/OdDbCellStyleMap.h"
#include "table/OdDbDataTable.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdTableLimits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

const OdChar* const kEntityKey = OD_T("ACAD_ROUNDTRIP_2008_TABLE_ENTITY");
const OdChar* const kPre2007Key = OD_T("ACAD_ROUNDTRIP_PRE2007_TABLE");
const OdChar* const kPre2007CellKey = OD_T("ACAD_ROUNDTRIP_PRE2007_TABLECELL");

// Format codes arrive as plain integers: 1 selects DXF here, and the code below tests the other
// form as 0.
constexpr int kFormatDxf = 1;

using MemoryCopyFiler =
    OdDbDwgCopyFiler<OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>>;

// A null pointer comes back when the object has no extension dictionary, so callers test the
// result instead of catching an error.
OdDbDictionaryPtr openExtensionDictionary(OdDbObject* object, OdDb::OpenMode mode) {
  const OdDbObjectId id = object->extensionDictionaryId();
  if (id.isNull()) return OdDbDictionaryPtr();
  return OdDbDictionaryPtr::cast(id.fetchObject(mode));
}

// A cursor over a result-buffer chain that reads items of expected codes.
struct ChainCursor {
  OdResBufPtr item;
  // Needed only by id(), which resolves the handles held in the chain against this database.
  OdDbDatabase* db;

  bool at(int code) const { return !item.isNull() && item->typeCode() == code; }
  // The cursor moves only on a match. On a mismatch it stays where it is, so an optional item can
  // be tried and passed over by ignoring the result.
  bool take(int code, OdResBufPtr& out) {
    if (!at(code)) return false;
    out = item;
    item = item->next();
    return true;
  }
  bool int32(int code, OdInt32& value) {
    OdResBufPtr taken;
    if (!take(code, taken)) return false;
    value = taken->int32Value();
    return true;
  }
  bool real(int code, double& value) {
    OdResBufPtr taken;
    if (!take(code, taken)) return false;
    value = taken->doubleValue();
    return true;
  }
  bool point(int code, OdGePoint3d& value) {
    OdResBufPtr taken;
    if (!take(code, taken)) return false;
    value = taken->pointValue();
    return true;
  }
  bool id(int code, OdDbObjectId& value) {
    OdResBufPtr taken;
    if (!take(code, taken)) return false;
    value = taken->objectIdValue(db);
    return true;
  }
};

// The 2008 section after its marker: the content copy, the break settings, the sub-tables and the
// geometry copy. Reading stops quietly at the first item out of place.
void readBreakRoundTrip(ChainCursor& cursor, OdDbTableImpl* self, OdTableBreakSettings& breaks) {
  // The result is ignored on purpose: a section without the content copy leaves the id unchanged
  // and reading goes on with the 70 item. The same holds for the 361 item at the end.
  cursor.id(360, self->m_contentCopyId);
  OdInt32 enabled = 0;
  if (!cursor.int32(70, enabled)) return;
  // The writer stores 1 for active breaks and 2 for none, so 2 is turned into 0 and the field can
  // be tested as a flag.
  self->m_hasBreakData = enabled == 2 ? 0 : enabled;
  auto counted = [&](OdInt32& count) {
    if (!cursor.int32(90, count)) return false;
    // The count comes from the file, so it goes through fileCount with the list limit before it
    // drives a loop. Each loop also returns at the first item that does not fit, so a count larger
    // than the items present ends there.
    count = odtable::fileCount(count, odtable::kMaxListItems);
    return true;
  };
  if (enabled == 1) {
    if (!cursor.int32(90, breaks.breakOptions) || !cursor.int32(90, breaks.breakFlowDirection) ||
        !cursor.real(40, breaks.breakSpacing) || !cursor.int32(90, breaks.breakReservedA) ||
        !cursor.int32(90, breaks.breakReservedB))
      return;
    OdInt32 count = 0;
    if (!counted(count)) return;
    for (OdInt32 n = 0; n < count; ++n) {
      OdTableManualBreak item;
      if (!cursor.point(10, item.position) || !cursor.real(40, item.height) || !cursor.int32(90, item.flags)) return;
      breaks.manualBreaks.push_back(item);
    }
    if (!counted(count)) return;
    // The ranges already in the settings are replaced by those from the file, while manual breaks
    // and sub-table ids are added to what the caller passed in.
    breaks.breakRowRanges.clear();
    for (OdInt32 n = 0; n < count; ++n) {
      OdTableBreakRowRange range;
      if (!cursor.point(10, range.position) || !cursor.int32(90, range.firstRow) || !cursor.int32(90, range.lastRow))
        return;
      breaks.breakRowRanges.push_back(range);
    }
    if (!counted(count)) return;
    for (OdInt32 n = 0; n < count; ++n) {
      OdDbObjectId id;
      if (!cursor.id(330, id)) return;
      breaks.subTableIds.push_back(id);
    }
  } else {
    // Without active breaks the writer leaves one placeholder range: a count, a point and two row
    // numbers. They are read only to bring the cursor to the 361 item, and the values are dropped.
    OdInt32 count = 0, first = 0, last = 0;
    OdGePoint3d position;
    if (!cursor.int32(90, count) || !cursor.point(10, position) || !cursor.int32(90, first) || !cursor.int32(90, last))
      return;
  }
  cursor.id(361, self->m_geometryCopyId);
}

// Moves the caller's tail on to the item just linked. The caller has to keep the head separately,
// since the chain can only be walked forward from there.
OdResBufPtr append(OdResBufPtr& tail, const OdResBufPtr& item) {
  tail = tail->linkNext(item.get());
  return tail;
}

// Hands the table's place over to a plain block reference with its block, position, scale, rotation,
// normal and attributes.
void replaceByBlockReference(OdDbObject* object) {
  OdDbTablePtr table = OdDbTable::tryCast(object);
  if (table.isNull()) return;
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  // The table's fields are captured in memory before its identity moves. After the rewind the
  // qualified call reads just the block reference part, which relies on the table having written
  // that part first.
  OdStaticRxObject<MemoryCopyFiler> filer;
  filer.setTargetDatabase(table->residentDatabase());
  table->writeDwgFields(&filer);
  filer.seekTo(0, 0);
  table->transferIdentityTo(reference.get(), true, true);
  reference->OdDbBlockReference::readDwgFields(&filer);
}

}  // namespace

// Reads one section up to the next 102 marker and returns the item where the caller has to go on.
// The flag applied turns true only when the parked cell table fitted and was walked; format
// overrides alone do not set it.
OdResBufPtr OdDbTableImpl::readPre2007RoundTrip(OdResBufPtr item, bool& applied) {
  applied = false;
  // Left empty until a 90 or 91 item is seen, and only the first of each counts. An empty optional
  // never equals a number, so a section without its sizes fails the comparison further down.
  std::optional<OdInt64> expectedRows, expectedColumns;
  OdInt32 dataType = 0, unitType = 0;
  const auto valueFormat = [&](const OdResBuf* rb) {
    return OdTableVariant::ofFormat(dataType, unitType, rb->stringValue());
  };
  for (; !item.isNull() && item->typeCode() != 102; item = item->next()) {
    switch (item->typeCode()) {
      case 90:
        if (!expectedRows) expectedRows = item->int32Value();
        break;
      case 91:
        if (!expectedColumns) expectedColumns = item->int32Value();
        break;
      case 92:
      case 94:
      // Data type and unit type are remembered until the format string that follows uses them. The
      // pairs 92/93, 94/95 and 96/97 share the same two variables, so the order of items in the
      // chain matters.
      case 96: dataType = item->int32Value(); break;
      case 93:
      case 95:
      case 97: unitType = item->int32Value(); break;
      case 1: setLegacyOverride(24, valueFormat(item.get())); break;
      case 3: setLegacyOverride(26, valueFormat(item.get())); break;
      case 2: {
        // Code 2 has two uses: the cell key announces the parked cell table, and any other text is
        // the format string for override 25.
        if (item->stringValue() != OdString(kPre2007CellKey)) {
          setLegacyOverride(25, valueFormat(item.get()));
          break;
        }
        // The parked cells are addressed by position, so they are usable only while the table
        // still has the size it had when they were parked.
        if (expectedRows != OdInt64(m_numRows) || expectedColumns != OdInt64(m_numColumns)) break;
        OdResBufPtr next = item->next();
        // The unexpected item is handed back unconsumed. If it is a 102 marker the caller can
        // still recognise the section it opens.
        if (next.isNull() || next->typeCode() != 360) return next;
        item = next;
        const OdDbObjectId id = item->objectIdValue(m_pDatabase);
        if (id.isNull()) break;
        OdDbDataTablePtr data = OdDbDataTablePtr::cast(id.fetchObject(OdDb::kForWrite).get());
        // Multiplied in 64 bits: 70000 rows by 70000 columns give 4900000000 cells, which a 32-bit
        // product would wrap.
        const OdUInt64 cells = OdUInt64(m_numRows) * m_numColumns;
        if (data.isNull() || data->columnCount() != 4 || data->rowCount() != cells) break;
        // Every column must hold a cell for every legacy cell, not only the first one.
        OdDbDataColumnPtr columns[4];
        bool complete = true;
        for (OdUInt32 c = 0; c < 4; ++c) {
          columns[c] = data->columnAt(c);
          complete = complete && !columns[c].isNull() && columns[c]->cellCount() == cells;
        }
        if (!complete) break;
        // Parked rows run through the table row by row. With 3 columns, the cell at row 2, column
        // 1 is parked row 2 * 3 + 1 = 7. The index advances in the loop header, so a skipped cell
        // does not shift those after it.
        OdUInt32 k = 0;
        for (OdUInt32 r = 0; r < m_numRows; ++r) {
          for (OdUInt32 c = 0; c < m_numColumns; ++c, ++k) {
            OdTableCellRecord* cell = cellAt(r, c);
            OdDbDataCellPtr checksum = columns[0]->cellAt(k), flags = columns[1]->cellAt(k),
                            extended = columns[2]->cellAt(k), valueRecord = columns[3]->cellAt(k);
            if (!cell || checksum.isNull() || flags.isNull() || extended.isNull() || valueRecord.isNull()) continue;
            // A data cell of another kind than its column's leaves the cell as loaded.
            try {
              // All four values are fetched before the cell is touched, so a failed conversion
              // cannot leave it half updated.
              const double sum = checksum->doubleValue();
              const OdUInt32 overrides = OdUInt32(flags->int32Value());
              const OdInt32 extendedFlags = extended->int32Value();
              OdDbXrecordPtr record = OdDbXrecordPtr::cast(valueRecord->objectIdValue().fetchObject().get());
              if (record.isNull()) continue;
              OdResBufPtr items;
              record->itemChain(items, m_pDatabase);
              OdValue value;
              value.fromResBuf(items.get(), m_pDatabase);
              cell->applyRoundTripCellData(sum, overrides, extendedFlags, value);
            } catch (const OdError_InvalidVariantType&) {
            }
          }
        }
        applied = true;
        break;
      }
      default: break;
    }
  }
  return item;
}

// Runs in stages: the base upgrade, the style link and override flags, then the round-trip record,
// and last the choice of which model is rebuilt from which. Parked content comes first, then the
// native content of newer DWG files, then the legacy cells.
void OdDbTableImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbDatabase* db = m_pDatabase;
  // Asked before the base upgrade runs. A listed table is one for which writeRoundTripRecord made
  // a record, and that record is taken away again below.
  const bool listed = db && isListedForRecompose(db, object->ownId());
  OdDbBlockReferenceImpl::upgradeAfterLoad(object, format, version);
  OdDbTablePtr table = OdDbTable::tryCast(object);
  if (table.isNull()) return;
  if (db)
    odDbDropLinkOfWrongKind(db, OdString(OD_T("table style link")), m_id, m_tableStyleId, OD_T("AcDbTableStyle"),
                            db->getCTABLESTYLE());
  // A table whose models cannot be brought into step still draws its stored block.
  try {
    if (version <= OdDb::kDwgVersionR2007 || format == kFormatDxf) recomputeOverrideFlags();
    if (version < OdDb::kDwgVersionR2007) decodeLegacyCellTexts();

    OdDbDictionaryPtr dictionary = openExtensionDictionary(object, OdDb::kForWrite);
    OdDbXrecordPtr xrecord =
        dictionary.isNull()
            ? OdDbXrecordPtr()
            : OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kOdDbRoundTripXrecordName), OdDb::kForWrite));
    OdResBufPtr chain;
    if (!xrecord.isNull()) xrecord->itemChain(chain, db);
    // With no record to merge, bringing the two models into step is left entirely to
    // syncTableModels.
    if (chain.isNull()) {
      syncTableModels(table.get(), version, format, m_content.get());
      return;
    }
    // Break data is collected apart from the live settings, which are replaced further down only
    // if the record really carried some.
    OdTableBreakSettings fresh;
    bool sawEntity = false;
    bool appliedCells = false;
    ChainCursor cursor{chain, db};
    while (!cursor.item.isNull()) {
      OdResBufPtr item = cursor.item;
      // The cursor steps past the marker first, because both section readers expect to start at
      // the item after it. Items outside a known section are skipped one by one.
      cursor.item = item->next();
      if (item->typeCode() != 102) continue;
      if (item->stringValue() == OdString(kEntityKey)) {
        readBreakRoundTrip(cursor, this, fresh);
        // The ids read from the section are already in the members, so the record can go while its
        // content copy is still used below. The pointers are released before the name and the
        // empty dictionary are removed.
        if (listed) {
          xrecord->setErasedState(true);
          xrecord = nullptr;
          dictionary->removeName(OdString(kOdDbRoundTripXrecordName));
          dictionary = nullptr;
          object->dropEmptyExtensionDictionary();
          break;
        }
        sawEntity = true;
      } else if (item->stringValue() == OdString(kPre2007Key)) {
        bool applied = false;
        cursor.item = readPre2007RoundTrip(cursor.item, applied);
        if (applied) {
          appliedCells = true;
          // The parked cells bring their own override values, so flags computed earlier no longer
          // match.
          recomputeOverrideFlags();
        }
      }
    }
    // Without a 2008 section the record has served once its cells were taken.
    if (!sawEntity && appliedCells && !xrecord.isNull()) {
      xrecord->setErasedState(true);
      xrecord = nullptr;
      dictionary->removeName(OdString(kOdDbRoundTripXrecordName));
      dictionary = nullptr;
      object->dropEmptyExtensionDictionary();
    }
    // Sub-tables are entities generated from the break ranges, so they are erased on load and
    // their ids forgotten. The settings stay, and makeBreakSubTables builds new ones at the next
    // save that has breaking on.
    if (!fresh.subTableIds.empty()) {
      for (const OdDbObjectId& id : fresh.subTableIds) {
        OdDbObjectPtr sub = id.fetchObject(OdDb::kForWrite);
        if (!sub.isNull()) sub->setErasedState(true);
      }
      fresh.subTableIds.clear();
      m_breakSettings = fresh;
    } else if (m_hasBreakData) {
      m_breakSettings = fresh;
    }
    if (!m_contentCopyId.isNull()) {
      OdDbObjectPtr copyObject = m_contentCopyId.fetchObject(OdDb::kForWrite);
      OdDbTableContentPtr copy = OdDbTableContentPtr::cast(copyObject.get());
      if (!copyObject.isNull() && copy.isNull())
        throw OdError_NotThatKindOfClass(copyObject->classDescriptor(), OdDbTableContent::desc());
      if (!copy.isNull()) {
        m_content->copyContentsFrom(copy.get());
        // Where the parked content has another size than the legacy cells, the content wins and
        // the legacy side is rebuilt from it.
        if (m_content->rowCount() != OdInt32(m_numRows) || m_content->columnCount() != OdInt32(m_numColumns))
          convertContentToLegacy(m_content.get(), false);
        copy->setErasedState(true);
      }
      // The copy has been used up, so its id must not linger. The content then needs a style: the
      // table's own if there is one, otherwise the default.
      m_contentCopyId = OdDbObjectId();
      if (m_content->tableStyleId().isNull()) {
        if (!m_tableStyleId.isNull())
          m_content->setTableStyleId(m_tableStyleId);
        else
          applyDefaultTableStyle(db);
      }
    } else if (version >= OdDb::kDwgVersion28 && format == 0) {
      convertContentToLegacy(m_content.get(), false);
    } else {
      convertLegacyToContent(table.get(), m_content.get());
    }
  } catch (const OdError&) {
  }
}

void OdDbTableImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbBlockReferenceImpl::downgradeForSave(object, format, version);
  const bool saveRoundTrip = odDbSaveRoundTripOn(object);
  // Three cases give up the table form: R12 and older, DXF up to R14, and anything up to R2000
  // when round-trip data is switched off. An R2000 save with round trip on therefore stays a
  // table.
  if (version <= OdDb::kDwgVersionR12 || (format == kFormatDxf && version <= OdDb::kDwgVersionR14) ||
      (version <= OdDb::kDwgVersionR2000 && !saveRoundTrip)) {
    replaceByBlockReference(object);
    return;
  }
  object->requireReadable();
  // Sub-tables come first because the record written at the end lists their ids.
  if (m_breakSettings.breakingOn()) makeBreakSubTables(OdDbTablePtr(OdDbTable::tryCast(object)).get());
  convertContentToLegacy(m_content.get(), true);
  // The legacy model is up to date by now, so leaving here still saves a usable table. For
  // example, an R2000 DXF save with round trip on gets this far but receives no record.
  if ((version <= OdDb::kDwgVersionR2000 && format != 0) || !saveRoundTrip ||
      (version >= OdDb::kDwgVersion28 && m_r2010FormatByte == 0 && format != kFormatDxf))
    return;
  writeRoundTripRecord(OdDbTablePtr(OdDbTable::tryCast(object)).get(), format, version);
}

// Order and group codes must match readBreakRoundTrip item for item, since that reader stops at
// the first item out of place. A change on one side needs the same change on the other.
void OdDbTableImpl::writeRoundTripRecord(OdDbTable* table, int format, int version) {
  OdDbDatabase* db = table ? table->residentDatabase() : nullptr;
  if (!db) return;
  table->requireWritable();
  OdDbTableContentPtr copy = odtable::createThrough<OdDbTableContent>(OdDbTableContent::desc());
  copy->copyContentsFrom(m_content.get());
  m_contentCopyId = db->addObjectToDatabase(copy.get(), OdDbObjectId());
  // Cleared first, so that an id from an earlier save cannot pass for a new copy if
  // makeGeometryCopy produces none.
  m_geometryCopyId = OdDbObjectId();
  makeGeometryCopy(table);
  // Both copies go through the same version conversion as the table they belong to.
  OdDbObjectImpl::getImpl(copy.get())->downgradeForSave(copy.get(), format, version);
  if (OdDbObjectPtr geometry = m_geometryCopyId.fetchObject(OdDb::kForWrite); !geometry.isNull())
    OdDbObjectImpl::getImpl(geometry.get())->downgradeForSave(geometry.get(), format, version);
  addToRecomposeSet(db, table->ownId());

  OdResBufPtr head = OdResBuf::newWithChars(102, kEntityKey);
  OdResBufPtr tail = head;
  append(tail, OdResBuf::newWithObjectId(360, m_contentCopyId));
  const OdTableBreakSettings& breaks = m_breakSettings;
  if (breaks.breakingOn()) {
    append(tail, OdResBuf::newWithInt16(70, 1));
    append(tail, OdResBuf::newWithInt32(90, breaks.breakOptions));
    append(tail, OdResBuf::newWithInt32(90, breaks.breakFlowDirection));
    append(tail, OdResBuf::newWithDouble(40, breaks.breakSpacing));
    append(tail, OdResBuf::newWithInt32(90, breaks.breakReservedA));
    append(tail, OdResBuf::newWithInt32(90, breaks.breakReservedB));
    // Each list is preceded by its own length, which is how the reader tells where it ends, as the
    // codes 10 and 90 repeat between lists.
    append(tail, OdResBuf::newWithInt32(90, OdInt32(breaks.manualBreaks.size())));
    for (const OdTableManualBreak& item : breaks.manualBreaks) {
      append(tail, OdResBuf::newWithPoint3d(10, item.position));
      append(tail, OdResBuf::newWithDouble(40, item.height));
      append(tail, OdResBuf::newWithInt32(90, item.flags));
    }
    append(tail, OdResBuf::newWithInt32(90, OdInt32(breaks.breakRowRanges.size())));
    for (const OdTableBreakRowRange& range : breaks.breakRowRanges) {
      append(tail, OdResBuf::newWithPoint3d(10, range.position));
      append(tail, OdResBuf::newWithInt32(90, range.firstRow));
      append(tail, OdResBuf::newWithInt32(90, range.lastRow));
    }
    append(tail, OdResBuf::newWithInt32(90, OdInt32(breaks.subTableIds.size())));
    for (const OdDbObjectId& id : breaks.subTableIds) append(tail, OdResBuf::newWithObjectId(330, id));
  } else {
    // The placeholder is a single range over the whole table: with 10 rows it reads 1, the origin,
    // 0 and 9.
    append(tail, OdResBuf::newWithInt16(70, 2));
    append(tail, OdResBuf::newWithInt32(90, 1));
    append(tail, OdResBuf::newWithPoint3d(10, OdGePoint3d()));
    append(tail, OdResBuf::newWithInt32(90, 0));
    append(tail, OdResBuf::newWithInt32(90, m_content->rowCount() - 1));
  }
  append(tail, OdResBuf::newWithObjectId(361, m_geometryCopyId));
  OdDbXrecordPtr xrecord = table->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName));
  xrecord->replaceItems(head.get(), db);
}

// Creates one table in the owner block for each break range after the first, and the first range
// gets none. Ids are collected in the order of the ranges.
void OdDbTableImpl::makeBreakSubTables(OdDbTable* table) {
  if (!table) return;
  table->requireReadable();
  OdTableBreakSettings& breaks = m_breakSettings;
  if (!breaks.breakingOn()) return;
  const OdGePoint3d position = table->fetchPosition();
  OdDbObjectPtr ownerObject = table->recordedOwnerId().fetchObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr owner = OdDbBlockTableRecordPtr::cast(ownerObject.get());
  // A missing owner ends the work quietly and keeps the earlier ids, while an owner that is not a
  // block record is an error.
  if (owner.isNull()) {
    if (!ownerObject.isNull())
      throw OdError_NotThatKindOfClass(ownerObject->classDescriptor(), OdDbBlockTableRecord::desc());
    return;
  }
  breaks.subTableIds.clear();
  int top = 0, bottom = 0;
  table->countRepeatedLabelRows(top, bottom);
  const OdDbTableContent* source = m_content.get();
  const int columns = source->columnCount(), rows = source->rowCount();
  // The ranges are copied: regenerating a sub-table must not reach back into these settings.
  const std::vector<OdTableBreakRowRange> ranges = breaks.breakRowRanges;
  for (std::size_t k = 1; k < ranges.size(); ++k) {
    const int first = ranges[k].firstRow, last = ranges[k].lastRow;
    // Both row numbers are inclusive and must lie in the content. Ranges can come straight from a
    // file, so they are checked before any entity is created for them.
    if (first < 0 || last < first || last >= rows) throw OdError_InvalidIndex();
    OdDbTablePtr part = OdDbTable::createObject();
    part->adoptPropertiesOf(table);
    part->assignDirection(table->fetchDirection());
    owner->addEntity(part.get());
    part->assignTableStyle(source->tableStyleId());
    // Range positions are offsets from the main table's position, not absolute points.
    part->assignPosition(position + ranges[k].position.asVector());
    // With rows 10 to 19, 2 repeated top rows and 1 bottom row, the part has 2 + 10 + 1 = 13 rows.
    // The body is copied to row 2 and the bottom label to row 12.
    const int body = last - first + 1;
    part->assignSize(OdUInt32(top + body + bottom), OdUInt32(columns));
    OdDbTableContent* target = OdDbTableImpl::getImpl(part.get())->m_content.get();
    constexpr OdInt32 kSubTableCopy = 0xB020000;
    // Without repeated rows the range would end at row -1, hence the tests around the top and
    // bottom copies.
    if (top > 0) target->copyRangeFrom(source, kSubTableCopy, OdCellRange{0, 0, top - 1, columns - 1}, 0, 0);
    target->copyRangeFrom(source, kSubTableCopy, OdCellRange{first, 0, last, columns - 1}, top, 0);
    if (bottom > 0)
      target->copyRangeFrom(source, kSubTableCopy, OdCellRange{rows - bottom, 0, rows - 1, columns - 1}, top + body, 0);
    OdDbObjectImpl::getImpl(part.get())->setFlags(OdDbObjectImpl::kAppendPending, false);
    // The block is built only after all rows are in place, since it is drawn from them.
    part->rebuildTableBlock(true);
    breaks.subTableIds.push_back(part->ownId());
  }
}
