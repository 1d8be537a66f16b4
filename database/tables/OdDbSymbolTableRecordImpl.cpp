/*
 * Carries the name, flag bits and xref block id of a symbol table record through validation,
 * renaming, cloning, audits and saves to older versions. A name can change in two ways:
 * renameThroughTable goes through the owner table and its index, while storeName writes the field
 * alone, and the audits and the load path then call markOwnerUnsorted so that the index gets
 * sorted again. The audit methods report first and change the record only when the audit is fixing
 * errors. downgradeForSave shortens the name and parks the old one in round-trip data, and
 * upgradeAfterLoad reads the same three items back.
 */
#include "database/tables/OdDbSymbolTableRecordImpl.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"

#include "database/tables/OdDbSymbolNameRanges.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "runtime/errors/OdError.h"

namespace {

// Inclusive ranges of the code units a record name may hold (besides the rules for "*", " ", "|").
constexpr OdSymbolNameRange kNameRanges[] = {
    {0x0021, 0x0021}, {0x0023, 0x0029}, {0x002B, 0x002B}, {0x002D, 0x002E}, {0x0030, 0x0039}, {0x0040, 0x005B},
    {0x005D, 0x005F}, {0x0061, 0x007B}, {0x007D, 0x007E}, {0x00A0, 0x05FF}, {0x0604, 0x06DC}, {0x06DE, 0x070E},
    {0x0710, 0x17B3}, {0x17B6, 0x200A}, {0x2010, 0x2029}, {0x202F, 0x205F}, {0x2065, 0x2069}, {0x2070, 0x2070},
    {0x2072, 0x207E}, {0x2080, 0x208F}, {0x2095, 0x2101}, {0x2103, 0x2106}, {0x2108, 0x2109}, {0x2114, 0x2114},
    {0x2116, 0x2118}, {0x211E, 0x2123}, {0x2125, 0x2125}, {0x2127, 0x2127}, {0x2129, 0x2129}, {0x212E, 0x212E},
    {0x213A, 0x213B}, {0x2140, 0x2144}, {0x214A, 0x214D}, {0x214F, 0x217F}, {0x2189, 0x2BFF}, {0x2C2F, 0x2C2F},
    {0x2C5F, 0x2C5F}, {0x2C70, 0x2C70}, {0x2C7E, 0x2C7F}, {0x2CE5, 0x2CFF}, {0x2D26, 0x2D2F}, {0x2D66, 0x2D6E},
    {0x2D70, 0x2D7F}, {0x2D97, 0x2D9F}, {0x2DA7, 0x2DA7}, {0x2DAF, 0x2DAF}, {0x2DB7, 0x2DB7}, {0x2DBF, 0x2DBF},
    {0x2DC7, 0x2DC7}, {0x2DCF, 0x2DCF}, {0x2DD7, 0x2DD7}, {0x2DDF, 0xD7FF}, {0xE000, 0xFEFE}, {0xFF00, 0xFFF8},
    {0xFFFC, 0xFFFF},
};
// Pins the number of rows, so a range lost or added by accident stops the build.
static_assert(sizeof(kNameRanges) / sizeof(kNameRanges[0]) == 55);

// Judges one code unit at a time. The surrogate units 0xD800 to 0xDFFF lie in no range, so a
// character outside the basic plane fails on its first half. "*" (0x2A), space (0x20) and "|"
// (0x7C) are outside the ranges too, so validateNameChars has to deal with them before it asks
// here.
bool inNameRanges(char16_t unit) {
  for (const OdSymbolNameRange& r : kNameRanges)
    if (unit >= r.first && unit <= r.last) return true;
  return false;
}

}  // namespace

// The array has static storage, so the pointer handed out stays valid for the whole run.
OdSymbolNameTable<OdSymbolNameRange> standardNameRanges() {
  return {kNameRanges, int(sizeof(kNameRanges) / sizeof(kNameRanges[0]))};
}

// The callers here pass the record's handle, which keeps the names of different records apart. The
// number is printed in decimal: handle 0x2F gives "AUDIT_BAD_NAME_47".
OdString odDbAuditGeneratedName(OdUInt64 number) {
  OdString name;
  name.printFormatted(OD_T("AUDIT_BAD_NAME_%llu"), static_cast<unsigned long long>(number));
  return name;
}

OdDbSymbolTableRecordImpl::OdDbSymbolTableRecordImpl() = default;
OdDbSymbolTableRecordImpl::~OdDbSymbolTableRecordImpl() = default;

// An unchecked downcast: the record's implementation must already be of this class.
OdDbSymbolTableRecordImpl* OdDbSymbolTableRecordImpl::getImpl(const OdDbSymbolTableRecord* record) {
  return static_cast<OdDbSymbolTableRecordImpl*>(OdDbObjectImpl::getImpl(record));
}

bool OdDbSymbolTableRecordImpl::hasXDataForVersion(int version, int filerKind) const {
  // Old files keep no extended data on table records.
  return version > 16 && OdDbObjectImpl::hasXDataForVersion(version, filerKind);
}

// Despite the const signature this has an effect on the owner table, whose index it marks as
// unsorted.
bool OdDbSymbolTableRecordImpl::implFlagQuery() const {
  return const_cast<OdDbSymbolTableRecordImpl*>(this)->markOwnerUnsorted();
}

// Runs the base audit alone; auditName and auditXrefDependence are separate entry points.
void OdDbSymbolTableRecordImpl::auditImpl(OdDbAuditInfo* auditInfo) { OdDbObjectImpl::auditImpl(auditInfo); }

namespace {

const OdChar* const kExtNames = OD_T("EXTNAMES");

bool stubMarked(const OdDbObjectId& id, OdUInt32 flag) { return id.stub() && id.stub()->flagSet(flag); }

// Keeps what old versions can hold: a leading "*", letters, digits and "$-_|"; everything else
// (characters past ASCII too: their conversion is not judged here) becomes "_". Upper case.
OdString cleanedForOldVersions(const OdString& name) {
  OdString out;
  const int length = name.getLength();
  for (int i = 0; i < length; ++i) {
    const char16_t unit = name.codeUnitAt(i);
    // A "*" survives at index 0 alone. Each unit yields exactly one unit, so the length limits
    // applied before the cleaning still hold: "*a b.c|d" becomes "*A_B_C|D".
    const bool keep =
        (i == 0 && unit == u'*') || (unit < 128 && ((unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
                                                    (unit >= u'a' && unit <= u'z') || unit == u'$' || unit == u'-' ||
                                                    unit == u'_' || unit == u'|'));
    out += keep ? static_cast<OdChar>(unit) : OdChar(u'_');
  }
  out.toUpperInPlace();
  return out;
}

OdString upper(const OdString& text) {
  OdString copy(text);
  copy.toUpperInPlace();
  return copy;
}

}  // namespace

// Works in four steps: cut the name by the position of its bar, clean it, make it unique in the
// owner table, and rename the record. The cut leaves at most 31 units, and the numbering in
// makeUniqueName does not push a name past that.
void OdDbSymbolTableRecordImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  if (version > 21) return;
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(object);
  if (record.isNull()) return;
  // A copy is needed, because m_name holds the new text after the rename and both names are parked
  // below.
  const OdString oldName = m_name;
  OdString working = oldName;
  const int bar = working.indexOfChar(OD_T('|'));
  // A bar at index 0 has no prefix before it and counts as no bar. A block marked by
  // noteLongDependentName is cut to 4 units instead of 26, which leaves its dependent records 26
  // units after the bar: 4 + 1 + 26 = 31.
  if (bar <= 0) {
    working = working.leading(stubMarked(m_id, kStubLongDependentNames) ? 4 : 26);
  } else if (bar <= 4) {
    working = working.leading(31);
  } else {
    OdString prefix;
    // The prefix comes from the block record itself and is cut by the same 4 or 26 rule as the
    // block's own name, so both end at the same length.
    if (!m_xrefBlockId.isNull()) {
      prefix = symbolRecordNameOfId(m_xrefBlockId);
      prefix = prefix.leading(stubMarked(m_xrefBlockId, kStubLongDependentNames) ? 4 : 26);
    } else {
      prefix = working.leading(4);
    }
    // 30 units are shared by prefix and suffix, and the bar is the 31st. A prefix of 26 leaves 4
    // for the suffix, one of 4 leaves 26, and one of 2 would leave 28 but is held to 26.
    int suffixLength = 30 - prefix.getLength();
    if (suffixLength > 26) suffixLength = 26;
    if (suffixLength < 0) suffixLength = 0;
    working = prefix + OD_T('|') + working.substringFrom(bar + 1).leading(suffixLength);
  }
  OdString result = cleanedForOldVersions(working);
  // A result that is just the old name in upper case skips the search for a free name; any other
  // result is tested against the owner table.
  if (result != upper(oldName)) result = makeUniqueName(result);
  // With nothing changed there is neither a rename nor anything to park.
  if (result == oldName) return;
  try {
    // The upper-case result was not tested above, so the rename can still meet a duplicate. The
    // retry uses a numbered name, and a second exception leaves the function.
    record->setRecordName(result);
  } catch (const OdError_DuplicateRecordName&) {
    record->setRecordName(makeUniqueName(result));
  }
  // A DWG file that can hold an extension dictionary keeps the old name for the way back.
  if (format != 0 || version <= 16 || !odDbSaveRoundTripOn(record)) return;
  // The order is a contract with upgradeAfterLoad: the marker (102), the name as saved (1), then
  // the name before the save (2).
  OdResBufPtr head = OdResBuf::newWithString(102, OdString(kExtNames));
  OdResBufPtr newText = OdResBuf::newWithString(1, m_name);
  head->linkNext(newText);
  newText->linkNext(OdResBuf::newWithString(2, oldName));
  odDbParkRoundTripItemsInFront(record, head);
}

// Undoes the renaming of downgradeForSave when a file comes back with the parked names.
void OdDbSymbolTableRecordImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  if (!object || m_id.isNull()) return;
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) return;
  OdResBufPtr previous;
  // The item before the marker is kept as well, since both the cut and the removal below start
  // from it.
  OdResBufPtr marker = reader.findEntry(OdString(kExtNames), previous);
  if (!marker.isNull()) {
    OdResBufPtr saved = marker->next();
    OdResBufPtr old = saved.isNull() ? OdResBufPtr() : saved->next();
    if (saved.isNull() || old.isNull() || saved->typeCode() != 1 || old->typeCode() != 2) {
      reader.cutAfter(previous);  // a malformed triple is dropped with what follows it
    } else {
      // The old name returns only if the record still bears the name the save gave it. A record
      // renamed in between keeps its newer name, and the parked items are removed in either case.
      if (m_name == saved->stringValue()) {
        storeName(old->stringValue());
        markOwnerUnsorted();
      }
      // Three items go: the marker and the two names.
      reader.removeItems(previous, 3);
    }
  }
  reader.finish(true);
}

// ---------------------------------------------------------------------------------------------
// Own operations.

void OdDbSymbolTableRecordImpl::resolveXrefBlockFromName(OdDbObject* blockTable) {
  // With no bar, or a bar at index 0, the present block id is left alone. "HOUSE|WALLS" looks up
  // "HOUSE".
  const int bar = m_name.indexOfChar(OD_T('|'));
  if (bar <= 0) return;
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(blockTable);
  if (table.isNull()) return;
  // Whatever the lookup yields replaces the earlier id. The dependent flag is not touched here,
  // unlike in assignXrefBlockId.
  m_xrefBlockId = table->lookupId(m_name.leading(bar), false);
}

OdUInt8 OdDbSymbolTableRecordImpl::flagsValue() const { return m_recordFlags; }
void OdDbSymbolTableRecordImpl::setFlagsValue(OdUInt8 flags) { m_recordFlags = flags; }

void OdDbSymbolTableRecordImpl::assignXrefBlockId(const OdDbObjectId& id, OdDbSymbolTableRecord* record) {
  // The write check comes before either field changes; a null record skips it.
  if (record) record->requireWritable(true, true);
  m_xrefBlockId = id;
  setFlagBit(kDependent, !id.isNull());
}

// Writes m_name directly, without validation and without marking the owner table. For prefix
// "HOUSE", base name "WALLS" and number 0, mode 3 in context 4 gives "HOUSE|WALLS", and modes
// other than 5 otherwise give "HOUSE$0$WALLS".
bool OdDbSymbolTableRecordImpl::composeCloneName(int context, int mode, const OdString& baseName, int number,
                                                 const OdString& prefix) {
  if (mode == 3 && context == 4) {
    m_name = prefix + OD_T('|') + baseName;
    return true;
  }
  if (mode == 5) {
    // Mode 5 ignores the arguments and strips a leading "$n$" from the present name: in "$0$WALLS"
    // the second "$" is at index 2, which leaves "WALLS". Without a second "$" the name stays.
    if (m_name.getLength() > 0 && m_name.codeUnitAt(0) == OD_T('$')) {
      const int second = m_name.indexOfCharFrom(OD_T('$'), 1);
      if (second > 0) m_name = m_name.substringFrom(second + 1);
    }
    return true;
  }
  OdString numbered;
  numbered.printFormatted(OD_T("$%d$"), number);
  m_name = prefix + numbered + baseName;
  return true;
}

namespace {

OdDbBlockTableRecordPtr blockRecordOf(const OdDbObjectId& id) {
  if (id.isNull()) return OdDbBlockTableRecordPtr();
  return OdDbBlockTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
}

// A null database, an empty name or an owner that is not a table all end in a null pointer, so
// callers test the result alone.
OdDbBlockTableRecordPtr blockRecordNamed(OdDbDatabase* db, const OdString& name) {
  if (!db || name.isEmpty()) return OdDbBlockTableRecordPtr();
  OdDbSymbolTablePtr blocks = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject(OdDb::kForRead).get());
  if (blocks.isNull()) return OdDbBlockTableRecordPtr();
  return blockRecordOf(blocks->lookupId(name));
}

bool isReferenceBlock(const OdDbBlockTableRecord* block) {
  return block && (block->isExternalReference() || block->isOverlaidReference());
}

}  // namespace

// Checks that the dependent flag, the xref block id and the prefix before the bar tell the same
// story. Each repair sits in the body of an if around report, which answers true only when errors
// are being fixed.
void OdDbSymbolTableRecordImpl::auditXrefDependence(OdDbAuditInfo* auditInfo) {
  if (!auditInfo || m_id.isNull()) return;
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead, true);
  if (object.isNull()) return;
  const bool fixing = auditInfo->fixErrors();
  const OdString invalid = OdDbSymbolTableImpl::formatMessage(object, eMsgInvalid);
  // Counts the error in every case. When fixing, it also opens the object for writing before it
  // returns, so the field changes that follow happen on a writable record.
  auto report = [&](const OdString& message, const OdString& fix) {
    auditInfo->reportObjectError(object, message, invalid, fix);
    auditInfo->countFoundErrors(1);
    if (!fixing) return false;
    auditInfo->countFixedErrors(1);
    object->upgradeToWrite();
    object->requireWritable(true, true);
    return true;
  };
  auto message = [&](OdResult code, const OdString& argument) {
    return OdDbSymbolTableImpl::formatMessage(object, code, argument);
  };
  const bool dependent = flagBit(kDependent);
  const OdDbObjectId xref = m_xrefBlockId;
  const int bar = m_name.indexOfChar(u'|');
  const OdString beforeBar = bar > 0 ? m_name.leading(bar) : OdString();
  bool checkBar = false;

  // A record without the flag is still taken as dependent when its prefix names a reference block,
  // or matches the name of the block its id points to. An id that matches nothing is cleared.
  if (!dependent) {
    bool claimed = false;
    if (xref.isNull()) {
      if (bar > 0) {
        OdDbBlockTableRecordPtr block = blockRecordNamed(m_pDatabase, beforeBar);
        if (isReferenceBlock(block.get())) {
          claimed = true;
          if (report(message(eMsgIsNotExternallyDependentOnAnXrefButXRefBlockIdLs_624, describeObject(block.get())),
                     message(eMsgSetToTrue, OdString()))) {
            setFlagBit(kDependent, true);
            setFlagBit(
                kResolved,
                OdDbBlockTableRecordImpl::getImpl(block.get())->flagBit(OdDbBlockTableRecordImpl::kXrefResolved));
            m_xrefBlockId = block->ownId();
          }
        }
      }
    } else {
      OdDbBlockTableRecordPtr block = blockRecordOf(xref);
      if (!block.isNull() && bar >= 1 && beforeBar == block->recordName()) {
        claimed = true;
        if (report(message(eMsgIsNotExternallyDependentOnAnXrefButXRefBlockIdLs_624, describeObject(block.get())),
                   message(eMsgSetToTrue, OdString())))
          setFlagBit(kDependent, true);
      } else if (report(message(eMsgIsNotExternallyDependentOnAnXrefButXRefBlockIdLs, describeObjectId(xref)),
                        message(eMsgSetToNull, OdString()))) {
        m_xrefBlockId = OdDbObjectId();
      }
    }
    // A claimed record has already been reported as dependent, and its bar is then legitimate.
    // This holds when nothing is being fixed too, so the bar does not count as a second error.
    checkBar = !claimed;
  } else {
    OdDbBlockTableRecordPtr block = blockRecordOf(xref);
    if (block.isNull() && bar >= 1) {
      OdDbBlockTableRecordPtr named = blockRecordNamed(m_pDatabase, beforeBar);
      if (!named.isNull() && named->isExternalReference() && !named->xrefPathName().isEmpty()) {
        // The found block is used for the test below even when the id is not repaired, which
        // avoids a second report about a missing block.
        block = named;
        if (report(message(eMsgIsExternallyDependentOnAnXrefButXRefBlockIdLs, beforeBar),
                   message(eMsgCreated, OdString())))
          m_xrefBlockId = block->ownId();
      }
    }
    if (block.isNull() || !isReferenceBlock(block.get()) || block->xrefPathName().isEmpty()) {
      if (report(message(eMsgIsExternallyDependentOnAnXrefButXrefBlockRecordL, describeObjectId(xref)),
                 message(eMsgRemovedDependence, OdString()))) {
        // Both flags and the id go together, since a resolved bit or an id without dependence
        // would be inconsistent. Any bar left in the name is then judged as that of an ordinary
        // record.
        setFlagBit(kDependent, false);
        setFlagBit(kResolved, false);
        m_xrefBlockId = OdDbObjectId();
      }
      checkBar = true;
    } else if (bar < 0) {
      // The block's name is put in front: block "HOUSE" and name "WALLS" give "HOUSE|WALLS".
      const OdString fixed = block->recordName() + OD_T("|") + m_name;
      if (report(message(eMsgIsExternallyDependentOnAnXrefButNameLsHasNoVerti, m_name), fixed)) {
        storeName(fixed);
        markOwnerUnsorted();
      }
    }
  }

  if (checkBar && bar > 0) {
    const OdString generated = odDbAuditGeneratedName(static_cast<OdUInt64>(m_id.handleValue()));
    if (report(OdDbSymbolTableImpl::formatMessage(object, eMsgNonXrefDependentRecordContainsVerticalBar), generated)) {
      storeName(generated);
      markOwnerUnsorted();
    }
  }
}

// Counts like an odometer with 36 digits, from the right: "9" becomes "A", "0Z" becomes "10", and
// "ZZ" becomes "000".
OdString OdDbSymbolTableRecordImpl::advanceNameCounter(const OdString& counter) {
  static const char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  OdString next(counter);
  for (int i = next.getLength() - 1; i >= 0; --i) {
    const char16_t unit = next.codeUnitAt(i);
    int digit = 0;
    while (digit < 36 && kDigits[digit] != unit) ++digit;
    if (digit < 35) {
      next.setCharAt(i, kDigits[digit + 1]);
      return next;
    }
    next.setCharAt(i, u'0');  // "Z" (or a stray unit) carries
  }
  // Reached when every digit has carried. The text grows by one digit, up to seven.
  if (next.getLength() >= 7) throw OdError(eOutOfRange);
  return OdString(OD_T("0")) + next;
}

OdString OdDbSymbolTableRecordImpl::makeUniqueName(const OdString& baseName) const {
  OdDbObjectPtr owner = ownerIdFromStub().fetchObject(OdDb::kForRead, true);
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(owner.heldObject());
  if (table.isNull()) return baseName;
  OdString candidate = baseName;
  OdString counter(OD_T("0"));
  // Names grow while they stay below 26 units; beyond that the counter overwrites the tail.
  // "WALLS" gives "WALLS0", "WALLS1" and so on, while a base of 26 units keeps its first 25 and
  // gets "0". The loop ends at a free name or with the exception of advanceNameCounter.
  while (table->containsName(candidate)) {
    const int baseLength = baseName.getLength();
    const int counterLength = counter.getLength();
    if (baseLength + counterLength < 26)
      candidate = baseName + counter;
    else if (counterLength >= baseLength)
      candidate = counter;
    else
      candidate = baseName.leading(baseLength - counterLength) + counter;
    counter = advanceNameCounter(counter);
  }
  return candidate;
}

int OdDbSymbolTableRecordImpl::dropDependenceWithoutBar() {
  if (!flagBit(kDependent)) return 0;
  const int bar = m_name.indexOfChar(OD_T('|'));
  // The xref block id is kept; just the two flag bits are cleared.
  if (bar < 0) {
    setFlagBit(kDependent, false);
    setFlagBit(kResolved, false);
  }
  return bar;
}

// 32 units is the first length that exceeds the 31 downgradeForSave allows. The mark set here
// makes that method shorten the block's name to 4, so it has to be set before the records are
// downgraded. Testing the mark first keeps a block from being listed twice.
void OdDbSymbolTableRecordImpl::noteLongDependentName(std::vector<OdDbObjectId>& xrefBlocks) const {
  if (!flagBit(kDependent) || m_name.getLength() < 32 || m_xrefBlockId.isNull()) return;
  OdDbIdStub* stub = m_xrefBlockId.stub();
  if (stub->flagSet(kStubLongDependentNames)) return;
  stub->setFlags(kStubLongDependentNames);
  xrefBlocks.push_back(m_xrefBlockId);
}

// An empty name gives -1 like a good one, so callers that refuse empty names test for that
// themselves. "A*B" gives 1, " AB" gives 0, and "A|B" gives 1 or, with bars allowed, -1.
int OdDbSymbolTableRecordImpl::validateNameChars(const OdString& name, bool allowBars) {
  const int length = name.getLength();
  if (length >= 65535) throw OdError(eInvalidInput);
  for (int i = 0; i < length; ++i) {
    const char16_t unit = name.codeUnitAt(i);
    const bool atEdge = i == 0 || i == length - 1;
    if (unit == u'*') {
      if (i == 0) continue;
      return i;
    }
    if (unit == u' ') {
      if (atEdge) return i;
      continue;
    }
    if (unit == u'|') {
      if (atEdge || !allowBars) return i;
      continue;
    }
    if (!inNameRanges(unit)) return i;
  }
  return -1;
}

void OdDbSymbolTableRecordImpl::validateName(const OdString& name) const {
  if (validateNameChars(name, true) >= 0) throw OdError(eInvalidSymbolTableName);
}

void OdDbSymbolTableRecordImpl::auditName(OdDbAuditInfo* auditInfo) {
  if (!auditInfo || m_id.isNull()) return;
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead, true);
  if (object.isNull()) return;
  OdResult problem = eOk;
  if (m_name.isEmpty())
    problem = eMsgRecordNameIsEmpty;
  else if (validateNameChars(m_name, true) >= 0)
    problem = eMsgCharacterSInRecordName;
  if (problem == eOk) return;
  const OdString newName = odDbAuditGeneratedName(static_cast<OdUInt64>(m_id.handleValue()));
  auditInfo->reportObjectError(object, OdDbSymbolTableImpl::formatMessage(object, problem),
                               OdDbSymbolTableImpl::formatMessage(object, eMsgInvalid), newName);
  auditInfo->countFoundErrors(1);
  if (!auditInfo->fixErrors()) return;
  auditInfo->countFixedErrors(1);
  object->upgradeToWrite();
  object->requireWritable(true, true);
  storeName(newName);
  markOwnerUnsorted();
}

OdString OdDbSymbolTableRecordImpl::nameValue() const { return m_name; }

// Does not check the characters; validateName is a separate call. A record without an id takes any
// name, even an empty one, because no table indexes it yet.
void OdDbSymbolTableRecordImpl::renameThroughTable(const OdString& newName) {
  if (newName == m_name) return;
  if (m_id.isNull()) {
    storeName(newName);
    return;
  }
  if (newName.isEmpty()) throw OdError(eEmptyRecordName);
  OdDbObjectPtr owner = ownerIdFromStub().fetchObject(OdDb::kForWrite, true);
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(owner.heldObject());
  if (table.isNull()) {
    storeName(newName);
    return;
  }
  table->requireWritable(true, true);
  OdDbSymbolTableImpl* tableImpl = OdDbSymbolTableImpl::getImpl(table.heldObject());
  // On eOk nothing is stored here, as renameItem is relied on for the whole rename. When the index
  // does not know the old name, the record alone is changed. A duplicate is reported with the id
  // of the record that holds the name.
  const OdResult result = tableImpl->renameItem(m_name, newName, m_id);
  switch (result) {
    case eOk: return;
    case eKeyNotFound: storeName(newName); return;
    case eDuplicateRecordName: throw OdError_DuplicateRecordName(tableImpl->idOfName(newName));
    default: throw OdError(result);
  }
}

// Leaves the owner's index as it was, so a caller that changes a record inside a table must follow
// with markOwnerUnsorted.
void OdDbSymbolTableRecordImpl::storeName(const OdString& name) { m_name = name; }

OdString OdDbSymbolTableRecordImpl::nameForFiling() const { return nameValue(); }

// This level stores no floating-point numbers; records that do override it.
OdString OdDbSymbolTableRecordImpl::takeNotFiniteAsAbsent(bool) { return OdString(); }

bool OdDbSymbolTableRecordImpl::markOwnerUnsorted() {
  OdDbObjectPtr owner = ownerIdFromStub().fetchObject(OdDb::kForRead, true);
  OdDbSymbolTableImpl::markUnsorted(owner.heldObject());
  return true;
}
