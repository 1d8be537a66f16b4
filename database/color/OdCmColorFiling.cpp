/*
 * Moves a colour in and out of DWG and DXF filers, as a full record for newer file versions and as
 * a bare index for older ones. Reader and writer of each format must keep the same item order,
 * since DWG items carry no codes to tell them apart. Indexes read from a file go through
 * auditColorIndex before they are stored, while the full DWG word is taken unchecked.
 */
#include "database/color/OdCmColor.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/object/OdDbObject.h"
#include "database/core/OdDbLoadRepair.h"

namespace {

constexpr int kIndexGroup = 62;
constexpr int kTrueColorGroup = 420;
constexpr int kNameGroup = 430;
constexpr OdUInt8 kHasColorName = 1;
constexpr OdUInt8 kHasBookName = 2;

// The object a DWG loader's record stream is reading, for which a bad index of the record is
// reported; null for other filers.
OdDbObjectPtr objectBeingRead(OdDbFiler* filer) {
  if (!filer || filer->kindOfFiler() != OdDbFiler::kFileFiler || !filer->attachedController()) return OdDbObjectPtr();
  const OdRxClass* streamClass = OdDwgFileSplitStream::desc();
  // The downcast on the next line rests on this check that the filer really is the split stream.
  if (!streamClass || !filer->supportsInterface(streamClass)) return OdDbObjectPtr();
  return static_cast<const OdDwgFileSplitStream*>(filer)->objectId().fetchObject(OdDb::kForRead, true);
}

}  // namespace

void OdCmColor::readDwg(OdDbDwgFiler* filer) {
  if (filer->fileVersion() >= OdDb::kDwgVersion24) {
    // This leading integer is read only to move past it; writeDwg puts a 0 in its place.
    filer->readInt16();
    // Taken as read: the record is the file's, checks belong to audit.
    m_raw = OdCmRawColor(OdUInt32(filer->readInt32()));
    // The flags byte tells which strings follow. Reading a string that was not announced would
    // shift everything after it in the record.
    const OdUInt8 flags = filer->readUInt8();
    if (flags & kHasColorName) m_colorName = filer->readString();
    if (flags & kHasBookName) m_bookName = filer->readString();
    return;
  }
  OdInt16 index = filer->readInt16();
  auditColorIndex(index, filer, nullptr);
  setColorIndexValue(index);
}

void OdCmColor::writeDwg(OdDbDwgFiler* filer) const {
  if (filer->fileVersion() > OdDb::kDwgVersionR2000) {
    filer->writeInt16(0);
    filer->writeInt32(OdInt32(m_raw.rawValue()));
    OdUInt8 flags = 0;
    // Names are filed for true colours only; for other methods the flags stay 0 and no string
    // follows.
    if (isTrueColor()) {
      if (!m_colorName.isEmpty()) flags |= kHasColorName;
      if (!m_bookName.isEmpty()) flags |= kHasBookName;
    }
    filer->writeUInt8(flags);
    if (flags & kHasColorName) filer->writeString(m_colorName);
    if (flags & kHasBookName) filer->writeString(m_bookName);
    return;
  }
  filer->writeInt16(colorIndexValue());
}

// The caller must make sure that an item is left, as the first group code is read without a test
// for the end. With base code 0 the groups are tried in the order 62, 420, 430.
void OdCmColor::readDxfGroup(OdDbDxfFiler* filer, int baseCode) {
  if (filer->nextGroupCode() == baseCode + kIndexGroup) {
    OdInt16 index = filer->readInt16();
    auditColorIndex(index, filer, nullptr);
    setColorIndexValue(index);
  } else {
    // Asking for the group code has already taken the item, so one that does not match is handed
    // back for the next reader.
    filer->replayCurrentItem();
  }
  if (!filer->atDataSectionEnd()) {
    if (filer->nextGroupCode() == baseCode + kTrueColorGroup) {
      // Only the colour bits: stray high bits of the file must not make an invalid method.
      m_raw = OdCmRawColor(OdUInt32(OdCmRawColor::kTrueColor) << 24 | (OdUInt32(filer->readInt32()) & 0xFFFFFF));
    } else {
      filer->replayCurrentItem();
    }
  }
  if (filer->atDataSectionEnd()) return;
  if (filer->nextGroupCode() == baseCode + kNameGroup) {
    setNamesFromBookText(filer->readString());
  } else {
    m_colorName.clearText();
    m_bookName.clearText();
    filer->replayCurrentItem();
  }
}

void OdCmColor::writeDxfGroups(OdDbDxfFiler* filer, int baseCode) const {
  filer->writeInt16(baseCode + kIndexGroup, colorIndexValue());
  if (isTrueColor() && filer->fileVersion() > OdDb::kDwgVersionR2000) {
    // The method byte is left out here, and readDxfGroup puts it back: a word with the low bytes
    // 0x102030 is filed as 0x102030.
    filer->writeInt32(baseCode + kTrueColorGroup, OdInt32(m_raw.rawValue() & 0xFFFFFF));
    if (!m_colorName.isEmpty()) filer->writeString(baseCode + kNameGroup, bookAndColorName());
  }
}

void auditColorIndex(OdInt16& index, OdDbFiler* filer, OdDbObject* object) {
  if (index >= 0 && index <= 257) return;
  OdDbObjectPtr beingRead;
  if (!object) {
    // The local pointer holds the object until the function ends, since the plain pointer taken
    // from it is used in the reports below.
    beingRead = objectBeingRead(filer);
    object = beingRead.get();
  }
  const OdDbDatabase* database = filer ? filer->targetDatabase() : nullptr;
  OdDbHostAppServices& host = hostServicesFor(database);
  const OdString valueText = host.formatCodeMessage(static_cast<OdResult>(521), int(index));
  // The repair is noted in both cases; the branch below only decides whether the audit or the
  // host's warning reports it.
  odDbNoteObjectRepair(const_cast<OdDbDatabase*>(database), object, kValueRepaired,
                       odDbRepairDetail(valueText, host.formatCodeMessage(static_cast<OdResult>(506), 256)));
  if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
    audit->reportObjectError(object, valueText, host.formatCodeMessage(static_cast<OdResult>(523)),
                             host.formatCodeMessage(static_cast<OdResult>(506), 256));
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
  } else {
    OdString warning;
    if (object) {
      warning = describeObject(object);
      warning += OD_T(": ");
    }
    warning += valueText;
    host.warnObject(warning);
  }
  // The caller's variable is changed in place, so it can go on to store the index without a
  // further test: -1 and 258 both come back as 256, while 257 is left alone.
  index = 256;
}

void readDwgInt32Into(OdUInt32& value, OdDbDwgFiler* filer) { value = OdUInt32(filer->readInt32()); }

// A word with its top bit set is filed as a negative integer, and the cast in readDwgInt32Into
// turns it back into the same word.
void writeDwgInt32From(OdUInt32 value, OdDbDwgFiler* filer) { filer->writeInt32(OdInt32(value)); }
