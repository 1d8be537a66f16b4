/*
 * Implements linetype records: the dash pattern with its embedded shapes and texts, its property
 * access, its audit, its drawing traits and its storage in DWG and DXF. The data sits in the
 * implementation object, and the public methods ask for read or write access before they use or
 * change it. Dash indices are checked against the current array, so the dash count has to be set
 * before single dashes are filled, both by callers and by the readers. Writers and readers of the
 * same format mirror each other field by field, including the shared text area of DWG files, and a
 * change to one side needs the same change on the other. Flags that older DXF versions do not take
 * are parked with the object when saving and put back after loading. The fixed linetypes are
 * recognised by the ids the database holds, which is what guards them against renaming and
 * erasing.
 */
#include "database/tables/OdDbLinetypeTableRecord.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdAuditInfo.h"
#include "database/xdata/OdBinaryData.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbLinetypeTableIterator.h"
#include "database/tables/OdDbLinetypeTableRecordImpl.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "gi/interfaces/OdGiLinetypeTraits.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbLinetypeTableRecord, OdDbLinetypeTableRecordImpl, OdDbSymbolTableRecord, OdDbSymbolTableRecord)

// A host may attach this to linetype records to take over their drawing traits.
class OdDbDgnLSPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDgnLSPE);
  // Bit 0 of the answer: the traits are complete.
  virtual OdUInt32 setDrawTraits(const OdDbLinetypeTableRecord* record, OdUInt32& flags, OdGiDrawableTraits* traits) {
    (void)record;
    (void)flags;
    (void)traits;
    // Zero leaves bit 0 clear, so setDrawTraitsImpl goes on to fill the traits from the record
    // itself.
    return 0;
  }
};
ODRX_DEFINE_RTTI(OdDbDgnLSPE, OdRxObject, OD_T("OdDbDgnLSPE"))

void odDbRegisterLinetypeClasses() {
  // Until this has run, the descriptor tests in setDrawTraitsImpl pass over the extension lookup
  // altogether.
  OdDbDgnLSPE::rxInit();
  OdDbLinetypeTableIterator::rxInit();
}

// Takes the classes down in the reverse order of their registration.
void odDbUnregisterLinetypeClasses() {
  OdDbLinetypeTableIterator::rxUninit();
  OdDbDgnLSPE::rxUninit();
}

namespace {

using LinetypeRecordImpl = OdDbLinetypeTableRecordImpl;
using Dash = OdGiLinetypeDash;

// Sizes in bytes, with the zero ends of the texts included. The wide area therefore holds 256
// units of 16 bits, as many characters as the narrow one holds bytes.
constexpr std::size_t kNarrowTextArea = 256;
constexpr std::size_t kWideTextArea = 512;
// The DXF writers store at most this many dashes and put the same capped number in group 73, so
// that count and dashes agree in the file.
constexpr int kMaxDxfDashes = 12;
// DWG stores the count in one byte.
constexpr int kMaxFileDashes = 255;

LinetypeRecordImpl* readLinetypeImpl(const OdDbLinetypeTableRecord* record) {
  return static_cast<LinetypeRecordImpl*>(record->requireReadable());
}

// Makes no access check of its own. A method that changes the record through this pointer has to
// call requireWritable first; the index checks use it just to look at the size of the dash array.
LinetypeRecordImpl* rawLinetypeImpl(const OdDbLinetypeTableRecord* record) {
  return LinetypeRecordImpl::getImpl(record);
}

// In a record without dashes no index passes, so even index 0 throws there.
void requireDashIndex(const LinetypeRecordImpl* impl, int index) {
  if (index < 0 || index >= static_cast<int>(impl->m_pattern.dashes.size())) throw OdError_InvalidIndex();
}

// A DXF record's dashes as its count (73) holds them, of the `read` its 49 groups gave: a count
// past them keeps those read, dashes past it are passed over, and either names the record.
void keepCountedDashes(LinetypeRecordImpl* impl, OdDbDxfFiler* filer, int read) {
  const int counted = static_cast<int>(impl->m_pattern.dashes.size());
  if (read == counted) return;
  // For example, a count of 5 with 3 dashes read cuts the array to 3, so no default dashes stay at
  // the end. With a count of 2 and 3 dashes read the array already has its 2, and only the
  // miscount is noted.
  if (read < counted) impl->m_pattern.dashes.resize(static_cast<OdGiLinetypeDashArray::size_type>(read), Dash());
  filer->noteMiscount();
}

// The object an implementation belongs to, through its id; null outside a database.
const OdDbObject* linetypeObjectOfImpl(const OdDbObjectImpl* impl) {
  if (impl->m_id.isNull()) return nullptr;
  return static_cast<const OdDbObject*>(static_cast<OdDbIdStub*>(impl->m_id)->object());
}

bool isLinetypeFileFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

// Which fixed linetype the id is: 1 Continuous, 2 ByLayer, 3 ByBlock, 0 none.
int fixedKind(const OdDbDatabase* db, const OdDbObjectId& id) {
  // A record outside a database, or one without an id yet, counts as an ordinary linetype, so the
  // rename and erase guards do not apply to it.
  if (!db || id.isNull()) return 0;
  const OdDbDatabaseImpl* dbImpl = db->impl();
  if (id == dbImpl->m_continuousLinetypeId) return 1;
  if (id == dbImpl->m_byLayerLinetypeId) return 2;
  if (id == dbImpl->m_byBlockLinetypeId) return 3;
  return 0;
}

OdString hostMessage(const OdDbDatabase* db, int code) {
  return hostServicesFor(db).formatCodeMessage(static_cast<OdResult>(code));
}

template <class T>
OdString hostMessage(const OdDbDatabase* db, int code, const T& argument) {
  return hostServicesFor(db).formatCodeMessage(static_cast<OdResult>(code), argument);
}

// Emptying the array first makes every slot a default dash. Without that step the dashes below the
// new count would keep their old lengths, styles and texts. The pattern length is not touched
// here.
void resizeDashes(LinetypeRecordImpl* impl, int count) {
  OdGiLinetypeDashArray& dashes = impl->m_pattern.dashes;
  dashes.changeLength(0);
  dashes.resizeFilled(static_cast<OdGiLinetypeDashArray::size_type>(count), Dash());
}

// The code page texts of a text dash are written in: the drawing's, or 45 without a database.
int drawingCodePage(const OdDbFiler* filer) {
  const OdDbDatabase* db = filer->targetDatabase();
  return db ? db->impl()->m_header.DWGCODEPAGE : 45;
}

// Lays the texts of the text dashes out in the text area and stores each one's offset in its shape
// number field. A text that does not fit is left out (its dash still gets the next free offset).
std::vector<OdUInt8> layOutTextArea(std::vector<Dash>& dashes, bool wide, int codePage) {
  const std::size_t size = wide ? kWideTextArea : kNarrowTextArea;
  std::vector<OdUInt8> area(size, 0);
  std::size_t next = 0;
  for (Dash& dash : dashes) {
    if (!dash.carriesText()) continue;
    // The offset counts characters in the wide area and bytes in the narrow one. Take the texts
    // "AB" and "C": wide, the first fills 2 * 2 + 2 = 6 bytes, so the second gets offset 6 / 2 =
    // 3; narrow, with one byte a character, the first fills 3 bytes and the second gets offset 3
    // as well.
    dash.shapeNumber = static_cast<OdInt16>(wide ? next / 2 : next);
    if (wide) {
      const std::size_t units = static_cast<std::size_t>(dash.text.getLength());
      // The 2 extra bytes are the zero end of the text. They need no writing, since the area
      // starts out filled with zeros. A text passed over here does not move the next free offset,
      // so a shorter one after it may still fit.
      if (next + 2 * units + 2 > size) continue;
      for (std::size_t i = 0; i < units; ++i) {
        const OdChar unit = dash.text.codeUnitAt(static_cast<int>(i));
        // The low byte goes first, as textFromArea expects: the unit 0x0416 is stored as 16 04.
        area[next + 2 * i] = static_cast<OdUInt8>(unit & 0xFF);
        area[next + 2 * i + 1] = static_cast<OdUInt8>(unit >> 8);
      }
      next += 2 * units + 2;
    } else {
      const OdAnsiString narrow(dash.text, codePage);
      const std::size_t bytes = static_cast<std::size_t>(narrow.length());
      // The length is taken after conversion to the code page, because one character may need more
      // than one byte there. The extra 1 is the zero end.
      if (next + bytes + 1 > size) continue;
      if (bytes) std::memcpy(area.data() + next, narrow.chars(), bytes);
      next += bytes + 1;
    }
  }
  return area;
}

// The zero-ended text at the offset; empty for an offset outside the area.
OdString textFromArea(const std::vector<OdUInt8>& area, OdInt16 offset, bool wide) {
  if (offset < 0) return OdString();
  if (wide) {
    // The offset counts 16-bit units, so offset 3 starts at byte 6. The bound is in units too,
    // which keeps the second byte of the last unit inside the area.
    const std::size_t units = area.size() / 2;
    std::size_t at = static_cast<std::size_t>(offset);
    OdString text;
    for (; at < units; ++at) {
      const OdChar unit = static_cast<OdChar>(area[2 * at] | (area[2 * at + 1] << 8));
      if (unit == 0) break;
      text += unit;
    }
    return text;
  }
  const std::size_t start = static_cast<std::size_t>(offset);
  if (start >= area.size()) return OdString();
  // A text whose zero end is missing stops at the end of the area.
  std::size_t end = start;
  while (end < area.size() && area[end] != 0) ++end;
  return OdString(reinterpret_cast<const char*>(area.data() + start), static_cast<int>(end - start), 45);
}

// With model space showing linetypes at the annotation scale (TILEMODE and MSLTSCALE), the
// linetype scale is divided by the factor of the current annotation scale.
void scaleByAnnotationScale(const OdDbLinetypeTableRecord* record, OdGiLinetypeTraits* traits) {
  OdDbDatabase* db = record->residentDatabase();
  if (!db || !db->getTILEMODE() || !db->getMSLTSCALE()) return;
  OdDbObjectContextCollection* scales = odDbAnnotationScales(db);
  if (!scales) return;
  OdDbAnnotationScalePtr current = OdDbAnnotationScalePtr::cast(scales->currentContextFor(record).get());
  double factor = 0.0;
  // A factor of zero or close to it would blow up the division, so the scale then stays as it is.
  // With a usable factor of 0.02, a linetype scale of 1 becomes 1 / 0.02 = 50.
  if (current.isNull() || current->scaleRatio(factor) != eOk || std::fabs(factor) <= 1e-10) return;
  traits->setScale(traits->scale() / factor);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Implementation.

OdDbLinetypeTableRecordImpl::OdDbLinetypeTableRecordImpl() = default;
OdDbLinetypeTableRecordImpl::~OdDbLinetypeTableRecordImpl() = default;

OdDbLinetypeTableRecordImpl* OdDbLinetypeTableRecordImpl::getImpl(const OdDbLinetypeTableRecord* record) {
  return static_cast<OdDbLinetypeTableRecordImpl*>(OdDbObjectImpl::getImpl(record));
}

// The reference points into the dash array, so it must not be kept past a change of the dash
// count.
OdGiLinetypeDash& OdDbLinetypeTableRecordImpl::dashForWrite(int index) {
  requireDashIndex(this, index);
  return m_pattern.dashes.elementForWrite(static_cast<OdGiLinetypeDashArray::size_type>(index));
}

const OdGiLinetypeDash& OdDbLinetypeTableRecordImpl::dashAt(int index) const {
  requireDashIndex(this, index);
  return m_pattern.dashes[static_cast<OdGiLinetypeDashArray::size_type>(index)];
}

// Keeps the length and its kLengthValid mark in step, which is why the readers and
// setPatternLength store through here. A length within 1e-10 of zero clears the mark, and so does
// a NaN, since its comparison is false. A negative length counts by its size and sets the mark.
void OdDbLinetypeTableRecordImpl::storePatternLength(double length) {
  m_pattern.length = length;
  if (std::fabs(length) > 1e-10)
    m_pattern.flags |= OdGiLinetypeDashes::kLengthValid;
  else
    m_pattern.flags &= ~OdGiLinetypeDashes::kLengthValid;
}

void OdDbLinetypeTableRecordImpl::renameThroughTable(const OdString& newName) {
  // The positions match the answers of fixedKind. Entry 0 is never read, because kind 0 skips the
  // check.
  static const OdChar* const kFixedNames[] = {nullptr, OD_T("Continuous"), OD_T("ByLayer"), OD_T("ByBlock")};
  if (const int kind = fixedKind(m_pDatabase, m_id); kind != 0) {
    // The comparison ignores case, so a fixed record can change the case of its name but not the
    // name: "BYLAYER" passes for ByLayer, "Dashed" throws.
    if (!lessnocase::equal(newName, OdString(kFixedNames[kind]))) throw OdError(eInvalidInput);
  }
  OdDbSymbolTableRecordImpl::renameThroughTable(newName);
}

// Finds values that are NaN or infinite and returns the wording for what stands in their place, or
// an empty string when all are finite. With apply false it only looks; with apply true it also
// makes the replacements. Just the first wording is returned, even when several values were
// replaced.
OdString OdDbLinetypeTableRecordImpl::takeNotFiniteAsAbsent(bool apply) {
  // One bad dash length spoils the whole pattern, so this pass comes first and drops all dashes
  // instead of repairing one. Nothing further needs checking then, as the dashes and the length
  // are gone together.
  for (const Dash& dash : m_pattern.dashes) {
    if (std::isfinite(dash.length)) continue;
    if (apply) {
      m_pattern.dashes.clear();
      storePatternLength(0.0);
    }
    return OdString(OD_T("a continuous line"));
  }
  OdString taken;
  const auto take = [&taken](const OdChar* text) {
    if (taken.isEmpty()) taken = text;
  };
  if (!std::isfinite(m_pattern.length)) {
    take(OD_T("a pattern length of its dashes"));
    // Storing zero also clears kLengthValid, so the infinite or NaN length is no longer marked as
    // valid.
    if (apply) storePatternLength(0.0);
  }
  for (OdGiLinetypeDashArray::size_type i = 0; i < m_pattern.dashes.size(); ++i) {
    const Dash& dash = m_pattern.dashes[i];
    const bool text = dash.carriesText();
    const bool offsetFinite = std::isfinite(dash.shapeOffset.x) && std::isfinite(dash.shapeOffset.y);
    const bool scaleFinite = std::isfinite(dash.shapeScale);
    const bool rotationFinite = std::isfinite(dash.shapeRotation);
    if (offsetFinite && scaleFinite && rotationFinite) continue;
    // The order of these three calls decides which wording is returned. A shape dash with a bad
    // scale and a bad rotation has both replaced, but the answer is "a shape scale of 1".
    if (!scaleFinite) take(text ? OD_T("a text scale of 1") : OD_T("a shape scale of 1"));
    if (!offsetFinite) take(text ? OD_T("a text offset of 0") : OD_T("a shape offset of 0"));
    if (!rotationFinite) take(text ? OD_T("a text rotation of 0") : OD_T("a shape rotation of 0"));
    if (!apply) continue;
    Dash& changed = m_pattern.dashes.elementForWrite(i);
    if (!scaleFinite) changed.shapeScale = 1.0;
    if (!offsetFinite) changed.shapeOffset = OdGeFlatVector();
    if (!rotationFinite) changed.shapeRotation = 0.0;
  }
  return taken;
}

// Passes the external reference block of this linetype on to the shape file styles its dashes use.
// The base call comes first, because the loop hands on m_xrefBlockId and should see what that call
// leaves there.
void OdDbLinetypeTableRecordImpl::resolveXrefBlockFromName(OdDbObject* blockTable) {
  OdDbSymbolTableRecordImpl::resolveXrefBlockFromName(blockTable);
  for (const Dash& dash : m_pattern.dashes) {
    const OdDbObjectId styleId(dash.styleId);
    if (styleId.isNull()) continue;
    OdDbObjectPtr object = styleId.fetchObject(OdDb::kForRead, false);
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(object.heldObject());
    if (style.isNull()) continue;
    OdDbTextStyleTableRecordImpl* styleImpl = OdDbTextStyleTableRecordImpl::getImpl(style.heldObject());
    // Only a dependent shape file style without a block of its own is changed. A style shared by
    // several dashes is therefore handled once: after the first pass it either has a block or is
    // no longer marked dependent.
    if (!styleImpl->flagBit(kDependent) || !styleImpl->m_style.isShapeFile() || !styleImpl->xrefBlockId().isNull())
      continue;
    style->upgradeToWrite();
    style->requireWritable();
    styleImpl->setXrefBlockIdRaw(m_xrefBlockId);
    // Without a block to refer to, the style loses its dependent mark instead of keeping one that
    // leads nowhere.
    styleImpl->setFlagBit(kDependent, !m_xrefBlockId.isNull());
  }
}

// Prepares the record for a save in an older version. For DXF files up to version 30 the full dash
// flags are parked with the object and kNewerFlag is then taken out of the dashes;
// upgradeAfterLoad puts the parked flags back.
void OdDbLinetypeTableRecordImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbSymbolTableRecordImpl::downgradeForSave(object, format, version);
  if (format == 0) return;  // a DWG file keeps every dash flag
  if (version <= OdDb::kDwgVersionR14) {
    // The replacement chain holds the application name alone, with no values after it. It is set
    // only when the record has data for that application, so other records do not gain an entry.
    const OdString app(OD_T("ACAD_EXEMPT_FROM_CAD_STANDARDS"));
    if (!object->xDataFor(app).isNull()) object->replaceXData(OdResBuf::newWithString(1001, app));
  }
  if (version > OdDb::kDwgVersion30) return;
  bool newerFlag = false;
  for (const Dash& dash : m_pattern.dashes) newerFlag = newerFlag || (dash.flags & Dash::kNewerFlag) != 0;
  if (!newerFlag) return;
  // The leading number counts itself as well as the flags. Three dashes give 4, followed by three
  // flag values, 16 bytes in all.
  const OdUInt32 count = static_cast<OdUInt32>(m_pattern.dashes.size()) + 1;
  OdBinaryData chunk;
  auto put = [&chunk](OdUInt32 value) {
    // Writes the four bytes lowest first, whatever the byte order of the machine: 4 becomes 04 00
    // 00 00.
    for (int shift = 0; shift < 32; shift += 8) chunk.append(static_cast<OdUInt8>(value >> shift));
  };
  put(count);
  for (const Dash& dash : m_pattern.dashes) put(dash.flags);
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(OD_T("ACAD_ROUNDTRIP_2011_LINETYPE")));
  OdResBufPtr data = OdResBuf::createWithTypeCode(310);
  data->setBinaryChunkValue(chunk);
  chain->linkNext(data);
  odDbParkRoundTripItems(object, chain);
  // This has to follow the packing above, otherwise the parked values would already lack the flag
  // and loading could not bring it back.
  for (OdGiLinetypeDashArray::size_type i = 0; i < m_pattern.dashes.size(); ++i)
    m_pattern.dashes.elementForWrite(i).flags &= static_cast<OdUInt16>(~Dash::kNewerFlag);
}

// Puts back the dash flags that downgradeForSave parked. The parked pair is removed once it is
// found, whether or not its data could be used, so it does not linger and go stale when the dashes
// are edited.
void OdDbLinetypeTableRecordImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbSymbolTableRecordImpl::upgradeAfterLoad(object, format, version);
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) return;
  OdResBufPtr previous;
  OdResBufPtr marker = reader.findEntry(OdString(OD_T("ACAD_ROUNDTRIP_2011_LINETYPE")), previous);
  if (!marker.isNull()) {
    OdResBufPtr data = marker->next();
    if (!data.isNull() && data->typeCode() == 310) {
      const OdBinaryData chunk = data->binaryChunkValue();
      auto integerAt = [&chunk](OdUInt32 index, OdUInt32& value) {
        const std::size_t at = static_cast<std::size_t>(index) * 4;
        // The whole four-byte value has to lie inside the chunk; a chunk cut off in the middle of
        // a value yields nothing for it.
        if (at + 4 > chunk.size()) return false;
        value = 0;
        // Builds the value from its highest byte down, the reverse of the packing order: 04 00 00
        // 00 gives 4.
        for (int b = 3; b >= 0; --b) value = (value << 8) | chunk[static_cast<OdBinaryData::size_type>(at + b)];
        return true;
      };
      OdUInt32 total = 0;
      if (integerAt(0, total)) {
        const OdUInt32 dashCount = static_cast<OdUInt32>(m_pattern.dashes.size());
        // The total includes itself, so a total of 4 restores the flags of dashes 0 to 2. Writing
        // the test as i + 1 < total keeps a total of 0 from wrapping round in unsigned arithmetic.
        // The dash count is the second limit, for a record whose dashes became fewer since the
        // save.
        for (OdUInt32 i = 0; i + 1 < total && i < dashCount; ++i) {
          OdUInt32 flags = 0;
          if (!integerAt(i + 1, flags)) break;  // the chunk is shorter than it claims
          m_pattern.dashes.elementForWrite(i).flags = static_cast<OdUInt16>(flags);
        }
      }
      // Removes the marker and the data item after it.
      reader.removeItems(previous, 2);
    }
  }
  reader.finish(true);
}

void OdDbLinetypeTableRecordImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableRecordImpl::auditImpl(auditInfo);
  const OdDbObject* record = linetypeObjectOfImpl(this);
  const bool fix = auditInfo->fixErrors();
  const OdDbDatabase* db = m_pDatabase;
  int errors = 0;
  const int count = static_cast<int>(m_pattern.dashes.size());
  // A pattern needs at least two dashes to alternate. A single dash is reported and, when fixing,
  // the record becomes a continuous line with no dashes and no length.
  if (count == 1) {
    ++errors;
    auditInfo->reportObjectError(record, hostMessage(db, 634), hostMessage(db, 497), OdString(OD_T("Continuous")));
    if (fix) {
      m_pattern.dashes.changeLength(0);
      m_pattern.length = 0.0;
      m_pattern.flags &= ~OdGiLinetypeDashes::kLengthValid;
    }
  } else {
    for (int i = 0; i < count; ++i) {
      // Only the three lowest flag bits may be set, which gives values 0 to 7. Flags of 0x0A leave
      // 8 after the mask, so that dash is reported. The fix replaces the whole dash by a default
      // one, its length, style and text included.
      if ((m_pattern.dashes[static_cast<OdGiLinetypeDashArray::size_type>(i)].flags & 0xFFF8) == 0) continue;
      ++errors;
      auditInfo->reportObjectError(record, hostMessage(db, 635), hostMessage(db, 496, 7), hostMessage(db, 503, 0));
      if (fix) m_pattern.dashes.setAt(static_cast<OdGiLinetypeDashArray::size_type>(i), Dash());
    }
  }
  // Runs after the dash checks, so it also sees a pattern that the fix above has just emptied.
  if (m_pattern.dashes.isEmpty() && m_pattern.patternLength() != 0.0) {
    ++errors;
    auditInfo->reportObjectError(record, hostMessage(db, 636), hostMessage(db, 486, 0.0), hostMessage(db, 502, 0.0));
    if (fix) {
      m_pattern.flags &= ~OdGiLinetypeDashes::kLengthValid;
      m_pattern.length = 0.0;
    }
  }
  bool unprintable = false;
  OdString kept;
  for (int i = 0; i < m_description.getLength(); ++i) {
    const OdChar c = m_description.codeUnitAt(i);
    // Control characters such as tab (9) or line feed (10) count as unprintable. When fixing, "A",
    // tab, "B" becomes "AB". However many there are, the description counts as one error.
    if (c != 0 && c < 32) {
      unprintable = true;
      if (fix) continue;
    }
    kept += c;
  }
  if (unprintable) {
    ++errors;
    // The new description is stored before the report, so in a fixing audit the report shows the
    // text without the control characters.
    if (fix) m_description = kept;
    auditInfo->reportObjectError(record, hostMessage(db, 637), m_description, OdString());
  }
  // Each error found above has its fix in the same branch, so a fixing audit counts the same
  // number as found and as fixed.
  auditInfo->countFoundErrors(errors);
  if (fix) auditInfo->countFixedErrors(errors);
}

// ---------------------------------------------------------------------------------------------
// Creation and casts.

OdDbLinetypeTableRecordPtr OdDbLinetypeTableRecord::newInstance() {
  // Without a class descriptor the class is not registered yet and no object can be made.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbLinetypeTableRecordPtr(allocatePairedObject(), kOdAdopt);
}

OdDbLinetypeTableRecordPtr OdDbLinetypeTableRecord::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbLinetypeTableRecordPtr();
  return OdDbLinetypeTableRecordPtr::cast(object);
}

// ---------------------------------------------------------------------------------------------
// Properties.

OdString OdDbLinetypeTableRecord::description() const { return readLinetypeImpl(this)->m_description; }

void OdDbLinetypeTableRecord::setDescription(const OdString& description) {
  requireWritable();
  rawLinetypeImpl(this)->m_description = description;
}

OdUInt8 OdDbLinetypeTableRecord::alignment() const { return readLinetypeImpl(this)->m_alignment; }

void OdDbLinetypeTableRecord::setAlignment(OdUInt8 alignment) {
  requireWritable();
  rawLinetypeImpl(this)->m_alignment = alignment;
}

double OdDbLinetypeTableRecord::patternLength() const { return readLinetypeImpl(this)->m_pattern.patternLength(); }

void OdDbLinetypeTableRecord::setPatternLength(double length) {
  requireWritable();
  rawLinetypeImpl(this)->storePatternLength(length);
}

int OdDbLinetypeTableRecord::numDashes() const {
  return static_cast<int>(readLinetypeImpl(this)->m_pattern.dashes.size());
}

// Discards the present dashes, even when the count stays the same; every dash has to be filled
// again afterwards. The range is checked before write access is asked for, so a bad count leaves
// the record as it was.
void OdDbLinetypeTableRecord::setNumDashes(int count) {
  if (count < 0 || count > kMaxDashes) throw OdError(eInvalidInput);
  requireWritable();
  resizeDashes(rawLinetypeImpl(this), count);
}

double OdDbLinetypeTableRecord::dashLengthAt(int index) const {
  requireDashIndex(rawLinetypeImpl(this), index);
  return readLinetypeImpl(this)->dashAt(index).length;
}

void OdDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
  // The index is checked before requireWritable, here and in the other dash setters, so a wrong
  // index throws before the record is opened to a change.
  requireDashIndex(rawLinetypeImpl(this), index);
  requireWritable();
  rawLinetypeImpl(this)->dashForWrite(index).length = length;
}

OdDbObjectId OdDbLinetypeTableRecord::shapeStyleAt(int index) const {
  requireDashIndex(rawLinetypeImpl(this), index);
  return readLinetypeImpl(this)->dashAt(index).styleId;
}

void OdDbLinetypeTableRecord::setShapeStyleAt(int index, const OdDbObjectId& styleId) {
  requireDashIndex(rawLinetypeImpl(this), index);
  requireWritable();
  rawLinetypeImpl(this)->dashForWrite(index).styleId = styleId;
}

OdUInt16 OdDbLinetypeTableRecord::shapeNumberAt(int index) const {
  requireDashIndex(rawLinetypeImpl(this), index);
  const Dash& dash = readLinetypeImpl(this)->dashAt(index);
  // The stored number is signed, and the cast gives back the unsigned value that setShapeNumberAt
  // took. Without the shape flag the answer is 0, whatever the field holds.
  return dash.carriesShape() ? static_cast<OdUInt16>(dash.shapeNumber) : 0;
}

void OdDbLinetypeTableRecord::setShapeNumberAt(int index, OdUInt16 shapeNumber) {
  requireDashIndex(rawLinetypeImpl(this), index);
  requireWritable();
  Dash& dash = rawLinetypeImpl(this)->dashForWrite(index);
  // The field has 16 signed bits, so 40000 is stored as -25536 and reads back as 40000. The number
  // 0 means no shape and clears the flag below.
  dash.shapeNumber = static_cast<OdInt16>(shapeNumber);
  if (shapeNumber)
    dash.flags |= Dash::kCarriesShape;
  else
    dash.flags &= static_cast<OdUInt16>(~Dash::kCarriesShape);
}

OdGeFlatVector OdDbLinetypeTableRecord::shapeOffsetAt(int index) const {
  requireDashIndex(rawLinetypeImpl(this), index);
  return readLinetypeImpl(this)->dashAt(index).shapeOffset;
}

void OdDbLinetypeTableRecord::setShapeOffsetAt(int index, const OdGeFlatVector& offset) {
  requireDashIndex(rawLinetypeImpl(this), index);
  requireWritable();
  rawLinetypeImpl(this)->dashForWrite(index).shapeOffset = offset;
}

double OdDbLinetypeTableRecord::shapeScaleAt(int index) const {
  requireDashIndex(rawLinetypeImpl(this), index);
  return readLinetypeImpl(this)->dashAt(index).shapeScale;
}

void OdDbLinetypeTableRecord::setShapeScaleAt(int index, double scale) {
  requireDashIndex(rawLinetypeImpl(this), index);
  requireWritable();
  rawLinetypeImpl(this)->dashForWrite(index).shapeScale = scale;
}

// Here, as in textAt and dashFlagsAt, the index check is the one inside dashAt, which comes after
// the read access check.
double OdDbLinetypeTableRecord::shapeRotationAt(int index) const {
  return readLinetypeImpl(this)->dashAt(index).shapeRotation;
}

bool OdDbLinetypeTableRecord::isRotationAbsoluteAt(int index) const {
  return (readLinetypeImpl(this)->dashAt(index).flags & Dash::kRotationAbsolute) != 0;
}

void OdDbLinetypeTableRecord::setIsRotationAbsoluteAt(int index, bool absolute) {
  requireDashIndex(rawLinetypeImpl(this), index);
  requireWritable();
  Dash& dash = rawLinetypeImpl(this)->dashForWrite(index);
  if (absolute)
    dash.flags |= Dash::kRotationAbsolute;
  else
    dash.flags &= static_cast<OdUInt16>(~Dash::kRotationAbsolute);
}

OdString OdDbLinetypeTableRecord::textAt(int index) const { return readLinetypeImpl(this)->dashAt(index).text; }

void OdDbLinetypeTableRecord::setTextAt(int index, const OdString& text) {
  requireDashIndex(rawLinetypeImpl(this), index);
  requireWritable();
  Dash& dash = rawLinetypeImpl(this)->dashForWrite(index);
  dash.text = text;
  // The flag follows the text, because the writers go by the flag and not by the string when they
  // decide whether a text is stored.
  if (text.isEmpty())
    dash.flags &= static_cast<OdUInt16>(~Dash::kCarriesText);
  else
    dash.flags |= Dash::kCarriesText;
}

OdUInt16 OdDbLinetypeTableRecord::dashFlagsAt(int index) const { return readLinetypeImpl(this)->dashAt(index).flags; }

// Turns the dash into a plain one of the given length; its style, shape, text and flags go back to
// their defaults. The stored pattern length belonged to the dashes as they were, so its valid mark
// is cleared too.
void OdDbLinetypeTableRecord::resetDashAt(int index, double length) {
  requireDashIndex(rawLinetypeImpl(this), index);
  requireWritable();
  LinetypeRecordImpl* impl = rawLinetypeImpl(this);
  impl->m_pattern.flags &= ~OdGiLinetypeDashes::kLengthValid;
  Dash& dash = impl->dashForWrite(index);
  dash = Dash();
  dash.length = length;
}

// ---------------------------------------------------------------------------------------------
// Hooks.

OdUInt32 OdDbLinetypeTableRecord::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  LinetypeRecordImpl* impl = readLinetypeImpl(this);
  OdUInt32 flags = 0;
  if (impl->m_pDatabase && !impl->m_id.isNull()) {
    // The fixed linetypes answer with a flag of their own and leave the traits untouched; neither
    // an extension nor the dash pattern has a say in them.
    switch (fixedKind(impl->m_pDatabase, impl->m_id)) {
      case 1: return 0x20000;
      case 2: return 0x10000;
      case 3: return 0x8000;
      default: break;
    }
  }
  if (OdDbDgnLSPE::desc()) {
    OdRxObjectPtr extension = classDescriptor()->extensionFor(OdDbDgnLSPE::desc());
    // The extension gets the flags by reference. If it says the traits are complete, its flags are
    // the answer at once; if not, what it put into them still goes back to the caller after the
    // pattern is set.
    if (OdDbDgnLSPE* lspe = static_cast<OdDbDgnLSPE*>(extension.heldObject()))
      if (lspe->setDrawTraits(this, flags, traits) & 1) return flags;
  }
  if (traits && OdGiLinetypeTraits::desc()) {
    OdSmartPtr<OdGiLinetypeTraits> linetypeTraits = OdSmartPtr<OdGiLinetypeTraits>::cast(traits);
    if (!linetypeTraits.isNull()) {
      linetypeTraits->setDashes(impl->m_pattern.dashes);
      linetypeTraits->setPatternLength(impl->m_pattern.patternLength());
      // Comes last, as it changes the scale on the traits and not the dashes or the pattern
      // length.
      scaleByAnnotationScale(this, linetypeTraits.get());
    }
  }
  return flags;
}

OdResult OdDbLinetypeTableRecord::eraseRequestHook(bool erasing) {
  // Only erasing is guarded. Bringing an erased record back goes straight to the base.
  if (erasing) {
    LinetypeRecordImpl* impl = rawLinetypeImpl(this);
    OdDbDatabase* db = impl->m_pDatabase;
    if (db && !impl->m_id.isNull()) {
      if (fixedKind(db, impl->m_id) != 0) return eObjectCanTBeErased;
      // The current linetype of the drawing stays too, so that the header does not point to an
      // erased record.
      if (impl->m_id == db->impl()->m_header.CELTYPE) return eObjectCanTBeErased;
    }
  }
  return OdDbSymbolTableRecord::eraseRequestHook(erasing);
}

// ---------------------------------------------------------------------------------------------
// DWG.

void OdDbLinetypeTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  LinetypeRecordImpl* impl = readLinetypeImpl(this);
  OdDbSymbolTableRecord::writeDwgFields(filer);
  filer->writeString(impl->m_description);
  filer->writeDouble(impl->m_pattern.patternLength());
  filer->writeUInt8(impl->m_alignment);
  const int count = static_cast<int>(impl->m_pattern.dashes.size());
  // The count is written as one byte, and 256 dashes would be stored as 0, after which a reader
  // would take the dash data for something else.
  if (count > kMaxFileDashes) throw OdError(eInvalidInput);
  filer->writeUInt8(static_cast<OdUInt8>(count));
  // Filers other than file filers get a compact form: a plain dash is just its length and flags,
  // and texts are written directly instead of through a text area.
  if (!isLinetypeFileFiler(filer)) {
    for (const Dash& dash : impl->m_pattern.dashes) {
      filer->writeDouble(dash.length);
      filer->writeUInt8(static_cast<OdUInt8>(dash.flags & 0xFF));
      if (!dash.carriesShape() && !dash.carriesText()) continue;
      filer->writeVector2d(dash.shapeOffset);
      filer->writeDouble(dash.shapeScale);
      filer->writeDouble(dash.shapeRotation);
      filer->writeHardPointerRef(dash.styleId);
      // A dash with both flags set is written as a shape. The reader makes the same choice in the
      // same order, so both sides agree on what follows the style.
      if (dash.carriesShape())
        filer->writeInt16(dash.shapeNumber);
      else
        filer->writeString(dash.text);
    }
    return;
  }
  // The text offsets go where the shape numbers of text dashes are, so work on copies.
  std::vector<Dash> dashes(impl->m_pattern.dashes.begin(), impl->m_pattern.dashes.end());
  const bool wide = filer->fileVersion() > OdDb::kDwgVersionR2004;
  bool anyText = false;
  for (const Dash& dash : dashes) anyText = anyText || dash.carriesText();
  const std::vector<OdUInt8> area = layOutTextArea(dashes, wide, drawingCodePage(filer));
  for (const Dash& dash : dashes) {
    filer->writeDouble(dash.length);
    // For a text dash this is the offset that layOutTextArea has just put into the copy; for a
    // shape dash it is the shape number.
    filer->writeInt16(dash.shapeNumber);
    filer->writeVector2d(dash.shapeOffset);
    filer->writeDouble(dash.shapeScale);
    filer->writeDouble(dash.shapeRotation);
    filer->writeInt16(static_cast<OdInt16>(dash.flags));
    filer->writeHardPointerRef(dash.styleId);
  }
  // The reader expects the wide area only when some dash carries text.
  if (!wide || anyText) filer->writeBytes(area.data(), static_cast<OdUInt32>(area.size()));
}

OdResult OdDbLinetypeTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  LinetypeRecordImpl* impl = rawLinetypeImpl(this);
  const OdResult status = OdDbSymbolTableRecord::readDwgFields(filer);
  // After a failed base read the position in the data is not known, so none of the fields below is
  // read.
  if (status != eOk) return status;
  impl->m_description = filer->readString();
  impl->storePatternLength(readStoredDouble(filer));
  impl->m_alignment = filer->readUInt8();
  const int count = filer->readUInt8();
  // Has to come before the loops, since dashForWrite throws for an index past the array.
  resizeDashes(impl, count);
  if (!isLinetypeFileFiler(filer)) {
    for (int i = 0; i < count; ++i) {
      Dash& dash = impl->dashForWrite(i);
      dash = Dash();
      dash.length = readStoredDouble(filer);
      dash.flags = filer->readUInt8();
      // A dash without shape or text ends here, just as the writer stops after its flags. Reading
      // on would take the next dash's data for this one's.
      if (!dash.carriesShape() && !dash.carriesText()) continue;
      dash.shapeOffset = readStoredVector2d(filer);
      dash.shapeScale = readStoredDouble(filer);
      dash.shapeRotation = readStoredDouble(filer);
      dash.styleId = filer->readHardPointerRef();
      if (dash.carriesShape())
        dash.shapeNumber = filer->readInt16();
      else
        dash.text = filer->readString();
    }
    return eOk;
  }
  // The texts follow after all the dashes, so the loop only remembers which dashes wait for one.
  std::vector<int> textDashes;
  for (int i = 0; i < count; ++i) {
    Dash& dash = impl->dashForWrite(i);
    dash = Dash();
    dash.length = readStoredDouble(filer);
    dash.shapeNumber = filer->readInt16();
    dash.shapeOffset = readStoredVector2d(filer);
    dash.shapeScale = readStoredDouble(filer);
    dash.shapeRotation = readStoredDouble(filer);
    dash.flags = static_cast<OdUInt16>(filer->readInt16());
    dash.styleId = filer->readHardPointerRef();
    if (dash.carriesText()) textDashes.push_back(i);
  }
  const bool wide = filer->fileVersion() > OdDb::kDwgVersionR2004;
  // The narrow area is in the file even when no dash has text, and has to be read to keep the
  // filer in step. The wide one is there only with a text dash.
  if (wide && textDashes.empty()) return eOk;
  std::vector<OdUInt8> area(wide ? kWideTextArea : kNarrowTextArea, 0);
  filer->readBytes(area.data(), static_cast<OdUInt32>(area.size()));
  for (int i : textDashes) {
    Dash& dash = impl->dashForWrite(i);
    dash.text = textFromArea(area, dash.shapeNumber, wide);
    // Until here the field held the text offset. Left in place it would look like a shape number.
    dash.shapeNumber = 0;
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// DXF.

void OdDbLinetypeTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  LinetypeRecordImpl* impl = readLinetypeImpl(this);
  OdDbSymbolTableRecord::writeDxfFields(filer);
  filer->writeString(3, impl->m_description);
  filer->writeInt16(72, static_cast<OdInt16>(impl->m_alignment));
  const int count = static_cast<int>(impl->m_pattern.dashes.size());
  const int written = count < kMaxDxfDashes ? count : kMaxDxfDashes;
  filer->writeInt16(73, static_cast<OdInt16>(written));
  filer->writeDouble(40, impl->m_pattern.patternLength());
  // Dashes past the twelfth are not written. With 15 dashes, group 73 says 12 and 12 groups 49
  // follow.
  for (int i = 0; i < written; ++i) {
    const Dash& dash = impl->dashAt(i);
    filer->writeDouble(49, dash.length);
    filer->writeInt16(74, static_cast<OdInt16>(dash.flags));
    // A plain dash ends after its flags; the reader starts each dash from defaults, so the omitted
    // groups need no values.
    if (dash.flags == 0) continue;
    // The shape number of a text dash is written as 0, as its content follows in group 9.
    filer->writeInt16(75, dash.carriesText() ? 0 : dash.shapeNumber);
    filer->writeObjectId(340, dash.styleId);
    filer->writeDouble(46, dash.shapeScale);
    filer->writeAngle(50, dash.shapeRotation);
    filer->writeDouble(44, dash.shapeOffset.x);
    filer->writeDouble(45, dash.shapeOffset.y);
    if (dash.carriesText()) filer->writeString(9, dash.text);
  }
}

OdResult OdDbLinetypeTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDxfFields(filer);
  if (status != eOk) return status;
  // Without its own subclass section the record keeps what the base has read, and this counts as
  // success.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbLinetypeTableRecord")))) return eOk;
  LinetypeRecordImpl* impl = rawLinetypeImpl(this);
  Dash pending;
  int index = -1;
  // The dashes the count holds: those past it, with their groups, are passed over.
  auto keepPending = [&]() {
    // Index -1 means no group 49 has come yet, so there is nothing to store. An index past the
    // array is dropped here but still counted, which is how keepCountedDashes learns of the
    // surplus.
    if (index >= 0 && index < static_cast<int>(impl->m_pattern.dashes.size())) impl->dashForWrite(index) = pending;
  };
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 2: impl->storeName(filer->readString()); break;
      case 3: impl->m_description = filer->readString(); break;
      case 40: impl->storePatternLength(filer->readDouble()); break;
      case 49:
        // Group 49 opens a dash and the groups after it fill that dash, so the one before is
        // complete only now. Starting from a default dash keeps its shape or text from leaking
        // into the next one.
        keepPending();
        pending = Dash();
        pending.length = filer->readDouble();
        ++index;
        break;
      case 44: pending.shapeOffset.x = filer->readDouble(); break;
      case 45: pending.shapeOffset.y = filer->readDouble(); break;
      case 46: pending.shapeScale = filer->readDouble(); break;
      case 50: pending.shapeRotation = filer->readAngle(); break;
      case 70: impl->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); break;
      case 72: impl->m_alignment = static_cast<OdUInt8>(filer->readInt16()); break;
      case 73: {
        // A file cannot hold more dashes than a DWG record counts.
        const OdUInt32 count = filed::checkItemCount(filer->readInt16(), kMaxFileDashes);
        // The dashes are stored into this array as they are finished, so the count has to come
        // before the first dash is complete.
        impl->m_pattern.dashes.resizeFilled(static_cast<OdGiLinetypeDashArray::size_type>(count), Dash());
        break;
      }
      case 74: pending.flags = static_cast<OdUInt16>(filer->readInt16()); break;
      case 75: pending.shapeNumber = filer->readInt16(); break;
      case 340: pending.styleId = filer->readObjectId(); break;
      case 9: pending.text = filer->readString(); break;
      default: break;
    }
  }
  // No further group 49 comes to close the last dash, so it is stored here.
  keepPending();
  // The index starts at 0 for the first dash, so one more than the last index is the number read.
  // A count of 3 with two groups 49 ends at index 1, passes 2 and leaves 2 dashes.
  keepCountedDashes(impl, filer, index + 1);
  return eOk;
}

void OdDbLinetypeTableRecord::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  LinetypeRecordImpl* impl = readLinetypeImpl(this);
  OdDbSymbolTableRecord::writeDxfFieldsR12(filer);
  filer->writeString(3, impl->m_description);
  filer->writeInt16(72, static_cast<OdInt16>(impl->m_alignment));
  const int count = static_cast<int>(impl->m_pattern.dashes.size());
  const int written = count < kMaxDxfDashes ? count : kMaxDxfDashes;
  filer->writeInt16(73, static_cast<OdInt16>(written));
  filer->writeDouble(40, impl->m_pattern.patternLength());
  // This form holds only the dash lengths; flags, shapes, styles and texts are not written.
  for (int i = 0; i < written; ++i) filer->writeDouble(49, impl->dashAt(i).length);
}

// Reads the whole record in one loop without calling the base reader, so the name in group 2 and
// the flags in group 70 are taken here.
OdResult OdDbLinetypeTableRecord::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  LinetypeRecordImpl* impl = rawLinetypeImpl(this);
  int next = 0;
  // There is no subclass marker to end the section; the loop stops at the next object or at the
  // extended data, which it leaves unread.
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    switch (filer->nextGroupCode()) {
      case 2: impl->storeName(filer->readString()); break;
      case 3: impl->m_description = filer->readString(); break;
      case 40: impl->storePatternLength(filer->readDouble()); break;
      case 49: {
        const double length = filer->readDouble();
        if (next < static_cast<int>(impl->m_pattern.dashes.size())) resetDashAt(next, length);
        // Counts dashes past the array too, so that a surplus is noted as a miscount after the
        // loop.
        ++next;
        break;
      }
      case 70: impl->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); break;
      case 72: impl->m_alignment = static_cast<OdUInt8>(filer->readInt16()); break;
      case 73: {
        // The count is read as a signed number and checked against the one-byte DWG limit before
        // it sizes the array.
        const OdUInt32 count = filed::checkItemCount(filer->readInt16(), kMaxFileDashes);
        impl->m_pattern.dashes.resizeFilled(static_cast<OdGiLinetypeDashArray::size_type>(count), Dash());
        break;
      }
      default: break;
    }
  }
  keepCountedDashes(impl, filer, next);
  return eOk;
}
