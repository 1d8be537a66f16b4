// The recovering R12 loader: the plain loader's steps inside guards that report each error through
// the recover base and go on with the next table, record or entity. A damaged header is completed
// from the second file header, and an entity record that cannot be read is passed over by its
// length or, failing that, by a scan for the next record whose CRC matches.
#include "fileio/dwg/r12/OdDwgR12Recover.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxObjectImpl.h"

#include <algorithm>
#include <cstring>

namespace {

// Lets the base loader do the reading and steps in where it throws an OdError. runLoad starts
// loadSections, and the overrides here wrap the base steps for the header, tables, records and
// entities. Header repair works on the section bounds and table entries shared with the base,
// where 0 means not yet known, so values already read are kept. Entity repair relies on
// recordStart, recordLength and m_lastLoaded, which describe the record that failed. Errors that
// leave nothing to recover are thrown on to runLoad's caller.
OdRxObjectPtr constructR12Recover() { return OdRxObjectImpl<OdDwgR12Recover, OdRxObject>::createObject(); }

// The entity section begins right after these 16 bytes, so a match also yields a start position.
const OdUInt8 kEntityStartSentinel[16] = {0xC4, 0x6E, 0x68, 0x54, 0xF8, 0x6E, 0x33, 0x30,
                                          0x63, 0x3E, 0xC1, 0x85, 0x2A, 0xDC, 0x94, 0x01};
// The end bound taken from a match lies after these 32 bytes, not before them.
const OdUInt8 kEntityEndSentinel[32] = {0x3B, 0x91, 0x97, 0xAB, 0x07, 0x91, 0xCC, 0xCF, 0x9C, 0xC1, 0x3E,
                                        0x7A, 0xD5, 0x23, 0x6B, 0xFE, 0xDB, 0xEF, 0xB3, 0xF0, 0xC7, 0x3E,
                                        0x6D, 0xA6, 0xC9, 0xB6, 0x24, 0x5C, 0x4C, 0x6F, 0x32, 0xCB};
// Table numbers of the second header by loader table index; 0 for numbers passed over.
int tableIndexOfSecondHeaderNumber(int number) {
  // Indexed by the number itself, so slot 0 is only filler and number 4 maps to 0. For example, 5
  // gives kR12Linetype.
  static const int kIndexes[12] = {0,       kR12Block,    kR12Layer,  kR12TextStyle, 0,     kR12Linetype, kR12View,
                                   kR12Ucs, kR12Viewport, kR12RegApp, kR12DimStyle,  kR12Vx};
  // The number comes from the file as a signed value, so negative ones and those above 11 must be
  // stopped before they index the array.
  return number >= 1 && number <= 11 ? kIndexes[number] : 0;
}

}  // namespace

// The fields of the second header are read starting from the byte after these 64.
const OdUInt8 kR12SecondHeaderSentinel[64] = {
    0x8D, 0xD4, 0x82, 0x13, 0xC1, 0x73, 0x77, 0x93, 0x85, 0x8D, 0xF5, 0x02, 0x37, 0x93, 0x7B, 0xD9,
    0xD5, 0xF9, 0xD3, 0xBB, 0x0A, 0xA9, 0x69, 0xA6, 0xCD, 0x1C, 0x87, 0xC7, 0xEE, 0x80, 0x4B, 0x17,
    0x2A, 0x06, 0x2C, 0x44, 0xF5, 0x56, 0x96, 0x59, 0x32, 0xE3, 0x78, 0x38, 0x11, 0x7F, 0xB4, 0xE8,
    0x29, 0x8D, 0xD1, 0x49, 0xA9, 0x73, 0x1F, 0xEA, 0x99, 0xDE, 0x32, 0xF9, 0x4D, 0x0A, 0xE0, 0x19};

ODRX_DEFINE_MEMBERS(OdDwgR12Recover, OdDwgR12FileLoader, OD_T("OdDwgR12Recover"), constructR12Recover, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

void registerDwgR12RecoverClass() { OdDwgR12Recover::rxInit(); }
void unregisterDwgR12RecoverClass() { OdDwgR12Recover::rxUninit(); }
OdRxClass* dwgR12RecoverClass() { return OdDwgR12Recover::desc(); }

OdDwgR12Recover::OdDwgR12Recover() = default;
OdDwgR12Recover::~OdDwgR12Recover() = default;

void OdDwgR12Recover::attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  OdDwgR12FileLoader::attachDatabase(database, meter);
  startRecover(database);
}

// The qualified call reaches the controller's own version; an unqualified one would come back to
// this override.
void OdDwgR12Recover::useAuditInfo(OdDbAuditInfo* auditInfo) {
  assignAuditInfo(auditInfo);
  OdDbFilerController::useAuditInfo(auditInfo);
}

void OdDwgR12Recover::reportSummary() { reportInfo(message(eMsgTotalErrorsFoundDuringRecoverD, errorsFound())); }

// The progress meter is optional, and it is stopped on both the failing and the normal path. The
// error summary is reported only after a load that finished; a failed one reports the failure and
// rethrows the same error.
void OdDwgR12Recover::runLoad() {
  if (!m_database) throw OdError(eNoDatabase);
  if (m_meter) {
    m_meter->start(message(eMsgRecoveringDwgFile));
    m_meter->setLimit(100);
  }
  try {
    loadSections();
  } catch (const OdError&) {
    if (m_meter) m_meter->stop();
    reportInfo(message(eMsgRecoveryFailed));
    throw;
  }
  if (m_meter) m_meter->stop();
  reportSummary();
}

void OdDwgR12Recover::readHeader() {
  // Kept so that a header beyond repair fails with the error that first stopped it.
  OdResult headerError = eOk;
  try {
    OdDwgR12FileLoader::readHeader();
    // A header that reads without an error is taken as it stands; the second header and the
    // markers are then not consulted.
    return;
  } catch (const OdError& error) {
    headerError = error.code();
    reportFinding(message(eMsgFileHeaderHasErrors), message(eMsgSkip));
  }
  bool entitiesMarked = false;
  if (m_fileVersion >= 14) {
    // The second header comes before the marker search because both fill only bounds that are
    // still 0, so its values take precedence. An error partway through leaves the values it has
    // already filled in place.
    try {
      checkSecondHeader();
    } catch (const OdError&) {
      reportFinding(message(eMsgSecondFileHeaderHasErrors), message(eMsgSkip));
    }
    entitiesMarked = findBytes(kEntityStartSentinel, sizeof(kEntityStartSentinel)) != 0;
  }
  // A file cut before the entities its header locates, with no second header or entity marker
  // to go by, holds nothing of the drawing: an empty drawing would pass garbage off as converted.
  if (!entitiesMarked && (entitiesStart == 0 || entitiesStart >= m_file.size())) throw OdError(headerError);
  // A start of 0 gets this far only if the start marker was found, so the search for it cannot
  // come back empty.
  if (m_fileVersion >= 14) findEntitySectionBounds();
}

// Returns the offset of the first match. 0 stands for no match, so a pattern at the very start of
// the file also counts as not found.
OdUInt64 OdDwgR12Recover::findBytes(const OdUInt8* pattern, size_t length) const {
  const auto it = std::search(m_file.begin(), m_file.end(), pattern, pattern + length);
  return it == m_file.end() ? 0 : static_cast<OdUInt64>(it - m_file.begin());
}

void OdDwgR12Recover::checkSecondHeader() {
  const OdUInt64 sentinel = findBytes(kR12SecondHeaderSentinel, sizeof(kR12SecondHeaderSentinel));
  if (sentinel == 0) return;
  if (!seekTo(sentinel + 64, OD_T("Second header"))) return;
  OdR12DwgFiler& f = in();
  f.skip(4);
  // The order of this array is the order of the values in the file. Each value is read even when
  // its bound is already known, since skipping the read would shift all that follow.
  OdUInt32* bounds[4] = {&entitiesStart, &entitiesEnd, &blocksStart, &extrasStart};
  for (OdUInt32* bound : bounds) {
    const OdUInt32 value = f.readUInt32();
    if (*bound == 0) *bound = value;
  }
  const OdUInt16 handleFlag = f.readUInt16();
  const OdUInt64 seed = f.readHandle();
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  // The seed is taken only when none is set yet and the low byte of the flag says the drawing has
  // handles, the same test the first header uses.
  if (impl->handleSeed() == 0 && (handleFlag & 0xFF) != 0) impl->setHandleSeed(seed);
  const OdUInt16 count = f.readUInt16();
  for (OdUInt16 i = 0; i < count; ++i) {
    const int number = f.readInt16();
    const OdUInt16 size = f.readUInt16();
    const OdUInt16 records = f.readUInt16();
    const OdUInt32 position = f.readUInt32();
    const int index = tableIndexOfSecondHeaderNumber(number);
    // The entry's 10 bytes have been consumed by now, so passing over an unknown number leaves the
    // filer at the next entry.
    if (index == 0) continue;
    R12TableEntry& entry = tables[index];
    if (entry.recordSize == 0) entry.recordSize = size;
    if (entry.recordCount == 0) entry.recordCount = records;
    if (entry.tablePosition == 0) entry.tablePosition = position;
  }
}

void OdDwgR12Recover::findEntitySectionBounds() {
  if (entitiesStart == 0) entitiesStart = static_cast<OdUInt32>(findBytes(kEntityStartSentinel, 16) + 16);
  if (entitiesEnd == 0) entitiesEnd = static_cast<OdUInt32>(findBytes(kEntityEndSentinel, 32) + 32);
}

// An error here costs the rest of this table only; records already registered stay.
void OdDwgR12Recover::readTable(int table) {
  try {
    OdDwgR12FileLoader::readTable(table);
  } catch (const OdError&) {
    reportFinding(message(eMsgTableLsRecordsSectionHasErrorS, odDwgR12RecordClassName(table)), message(eMsgSkip));
  }
}

void OdDwgR12Recover::readTableRecord(int table, OdR12DwgFiler& filer, OdDbSymbolTable* symbols, OdUInt32 number) {
  // Shows whether the failing record had registered itself before the error. If 3 were registered
  // before and there are still 3, an empty slot is added; if there are 4, a second one would shift
  // every later index by one.
  const size_t before = tables[table].recordIds.size();
  try {
    OdDwgR12FileLoader::readTableRecord(table, filer, symbols, number);
  } catch (const OdError& error) {
    reportFinding(message(eMsgLsRecordIndexDHasErrorLs, odDwgR12RecordClassName(table), static_cast<int>(number),
                          error.fullDescription().c_str()),
                  message(eMsgSkip));
    // The record keeps its place in the file order, so that later indexes still match.
    if (tables[table].recordIds.size() == before) registerTableRecord(table, OdDbObjectId(), OdString());
  }
}

bool OdDwgR12Recover::readEntityRecord(OdDbEntityPtr& object) {
  try {
    return OdDwgR12FileLoader::readEntityRecord(object);
  } catch (const OdError& error) {
    // The loop's own bounds end the recovery as they end the load.
    if (error.code() == eBadDwgFile && recordsRead() > m_recordBudget) throw;
    // entityType and recordStart still describe the failed record here, so the report must come
    // before the resync moves the filer.
    reportFinding(
        message(eMsgLoadEntityLsOnAddressXError, entityClassName(entityType), static_cast<OdUInt32>(recordStart)),
        message(eMsgSkip));
    // What the record made so far leaves the drawing.
    object = nullptr;
    if (!m_lastLoaded.isNull()) {
      OdDbObjectPtr made = m_lastLoaded.fetchObject(OdDb::kForWrite);
      if (!made.isNull()) made->setErasedState(true);
      // Cleared so that a later failure does not erase this same object again.
      m_lastLoaded = OdDbObjectId();
    }
    // The record produced nothing; the loop passes over it.
    erasedRecord = true;
    return resyncToNextEntity();
  }
}

// Returns true with the filer placed at the next record, or false when none can be found. The
// failed record's own length is tried first and is not verified by a CRC; the scan is used only
// when that start or length is 0 or leads outside the file.
bool OdDwgR12Recover::resyncToNextEntity() {
  if (recordStart != 0 && recordLength != 0 && seekTo(recordStart + recordLength, OD_T("NextEntity"))) return true;
  if (m_fileVersion < 14) return false;
  OdR12DwgFiler& f = in();
  const OdUInt64 end = std::min<OdUInt64>(rangeEnd, m_file.size());
  // One forward pass over the rest of the range.
  for (OdUInt64 q = std::max<OdUInt64>(f.position(), recordStart + 1); q < end; ++q) {
    const int type = m_file[static_cast<size_t>(q)] & 0x7F;
    // The type test is cheap and drops many positions before a CRC is computed; the second test
    // keeps the two length bytes inside the range.
    if (!isAcceptedEntityType(type) || q + 4 > end) continue;
    // Low byte first: 0x2C followed by 0x01 gives 300.
    const OdUInt16 length = static_cast<OdUInt16>(m_file[q + 2] | (m_file[q + 3] << 8));
    // The type and length fields alone take 4 bytes, so a shorter length cannot be a record.
    if (length <= 4 || q + length >= end) continue;
    // The length covers the record's stored CRC too, and running the CRC over its own stored value
    // gives 0 when the record is intact.
    if (OdStreamWithCrc16::update(0xC0C1, m_file.data() + q, length) == 0) {
      f.seek(q);
      return true;
    }
  }
  return false;
}

void OdDwgR12Recover::addLoadedObject(OdDbObject* object, OdUInt64 handle) {
  try {
    OdDwgR12FileLoader::addLoadedObject(object, handle);
  } catch (const OdError&) {
    // Handle 0 makes the database assign a fresh one, so the object is kept although its handle in
    // the file could not be used.
    m_database->addObjectToDatabase(object, OdDbObjectId(), 0);
    // Recorded here as well, so that a later error in the same record can still find the object
    // and erase it.
    m_lastLoaded = object->ownId();
    // 16 hex digits of a 64-bit handle and the terminator.
    OdChar fileText[17], newText[17];
    OdObjectHandle(handle).toHexChars(fileText);
    object->ownId().handleValue().toHexChars(newText);
    const OdString fileHandle(fileText), newHandle(newText);
    reportFinding(message(eMsgDuplicateOrInvalidHandleLs, fileHandle.c_str()), newHandle, newHandle);
  }
}

bool OdDwgR12Recover::seekTo(OdUInt64 position, const OdChar* sectionName) {
  // Position 0 means an address that was never set, and one equal to the file size has no byte
  // left to read. Both are reported, and the filer stays where it was.
  if (position == 0 || position >= m_file.size()) {
    reportFinding(message(eMsgLsAddress08X, sectionName, static_cast<OdUInt32>(position)), message(eMsgSkip));
    return false;
  }
  in().seek(position);
  return true;
}

void OdDwgR12Recover::checkSectionCrc(const OdChar* sectionName, OdUInt16 runningCrc) {
  // The running value already includes the stored CRC, so 0 means a match. A mismatch is only
  // reported, and the section's data stays in use.
  if (runningCrc != 0) reportFinding(message(eMsgCRCDoesNotMatchInLs, sectionName), OdString());
}

// An index without a record is reported under a made-up audit name and answered with a substitute
// from recordForMissingIndex, so the object that refers to it can still be loaded.
OdDbObjectId OdDwgR12Recover::openTableRecord(int table, OdInt64 index) {
  const OdDbObjectId found = lookupRecordIndex(table, index);
  if (!found.isNull()) return found;
  const OdString name = makeAuditNameWithNumber(static_cast<int>(index), m_host);
  reportFinding(message(eMsgInvalidRecordIndexD, static_cast<int>(index)), name, name);
  return recordForMissingIndex(table, index, false);
}
