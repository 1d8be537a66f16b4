/*
 * Stores a multiline style and moves it to and from DWG and DXF data, repairs it in an audit, and
 * builds the default style of a new drawing. The public methods check that the object is open for
 * reading or writing, then work on the fields of the paired implementation object. Each writer
 * fixes a field order that its reader follows, so the two must be changed together. Names follow
 * one rule, at most 31 units and no space, enforced by refusal in the setter and by repair in the
 * audit and the DXF reader. Linetypes travel as names in DXF, as table indexes in DWG files and as
 * object references through other filers.
 */
#include "database/nongraphical/OdDbMlineStyle.h"

#include <cmath>

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdMapping.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableImpl.h"
#include "database/nongraphical/OdDbMlineStyleImpl.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbMlineStyle, OdDbMlineStyleImpl, OdDbObject, OdDbObject)

namespace {

const OdChar* const kMlineStyleMarker = OD_T("AcDbMlineStyle");

OdDbMlineStyleImpl* mlineStyleImplOf(const OdDbMlineStyle* style) { return OdDbMlineStyleImpl::getImpl(style); }

// One flag bit as held in memory, beside the bit that carries the same meaning in DWG data.
struct FlagPair {
  OdUInt16 memory;
  OdUInt16 dwg;
};
// Both conversions run over this table, one in each direction, so a row added here serves reading
// and writing alike. Memory flags 0x0012 become 0x0011: 0x0002 turns into 0x0001 and 0x0010 stays.
// Reading 0x0011 gives 0x0012 again. A bit without a row is lost both ways.
constexpr FlagPair kFlagPairs[] = {{0x0001, 0x0002}, {0x0002, 0x0001}, {0x0010, 0x0010}, {0x0020, 0x0040},
                                   {0x0040, 0x0020}, {0x0100, 0x0100}, {0x0200, 0x0400}, {0x0400, 0x0200}};

// Gives a null pointer when there is no database or no linetype table to open, so callers test the
// result before they look anything up.
OdDbLinetypeTablePtr linetypeTableOf(OdDbDatabase* db) {
  if (!db) return OdDbLinetypeTablePtr();
  return OdDbLinetypeTable::tryCast(db->idOfLinetypeTable().fetchObject().heldObject());
}

// Expects a value of zero or more. Digits are gathered from the right and then added in reverse:
// 10 yields "0", then "1", and comes out as "10". Zero needs its own branch because the loop would
// gather no digit for it.
OdString decimalText(int value) {
  OdString text;
  if (value == 0) return OdString(OD_T("0"));
  OdChar digits[16];
  int n = 0;
  while (value > 0 && n < 16) {
    digits[n++] = static_cast<OdChar>(u'0' + value % 10);
    value /= 10;
  }
  while (n > 0) text += OdString(&digits[--n], 1);
  return text;
}

}  // namespace

OdUInt16 mlineStyleFlagsToDwg(OdUInt16 flags) {
  OdUInt16 out = 0;
  for (const FlagPair& p : kFlagPairs)
    if (flags & p.memory) out |= p.dwg;
  return out;
}

OdUInt16 mlineStyleFlagsFromDwg(OdUInt16 flags) {
  OdUInt16 out = 0;
  for (const FlagPair& p : kFlagPairs)
    if (flags & p.dwg) out |= p.memory;
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Implementation

int OdDbMlineStyleImpl::insertElement(double offset, const OdCmColor& color, const OdDbObjectId& linetypeId,
                                      bool sorted) {
  OdDbMlineStyleElement element;
  element.color = color;
  element.linetypeId = linetypeId;
  element.offset = offset;
  // The end of the list is the default place, used for unsorted calls and for an offset smaller
  // than all present ones.
  OdUInt32 at = m_elements.length();
  if (sorted) {
    for (OdUInt32 i = 0; i < m_elements.length(); ++i) {
      // With offsets 0.5 and -0.5 in the list, a new 0.0 passes 0.5, stops at -0.5 and gets index
      // 1. A new 0.5 stops at once and gets index 0, ahead of its equal.
      if (!(m_elements[i].offset > offset)) {
        at = i;
        break;
      }
    }
  }
  m_elements.insertAt(at, element);
  return static_cast<int>(at);
}

bool OdDbMlineStyleImpl::isValidName(const OdString& name) {
  if (name.getLength() >= 32) return false;
  return name.indexOfChar(u' ') < 0;
}

OdString OdDbMlineStyleImpl::repairedName(const OdString& name) {
  // Both steps keep the result within the rule that isValidName tests: the cut leaves at most 31
  // units, and swapping one character for another does not lengthen the text. "My Style" becomes
  // "My_Style".
  OdString out = name.getLength() > 31 ? name.leading(31) : name;
  out.substituteChar(u' ', u'_');
  return out;
}

void OdDbMlineStyleImpl::verifyName(OdDbMlineStyle* style, OdDbAuditInfo* auditInfo) {
  OdDbMlineStyleImpl* self = mlineStyleImplOf(style);
  if (isValidName(self->m_name)) return;
  // Without an audit the name is repaired silently. With one, the error is counted and reported
  // first, and the repair follows only when the audit is set to fix.
  if (auditInfo) {
    auditInfo->countFoundErrors(1);
    const bool fix = auditInfo->fixErrors();
    if (fix) auditInfo->countFixedErrors(1);
    OdDbHostAppServices& host = hostServicesFor(self->m_pDatabase);
    auditInfo->reportObjectError(style, host.formatCodeMessage(eMsgMLineStyleNameLs, self->m_name),
                                 host.errorText(eMsgInvalid), host.errorText(eMsgRepaired));
    // A report-only audit must leave both the name and the dictionary entry as they are.
    if (!fix) return;
  }
  const OdString repaired = repairedName(self->m_name);
  OdString chosen = repaired;
  OdDbObjectPtr ownerObject = self->ownerIdFromStub().fetchObject(OdDb::kForWrite);
  // A style without an owner, such as one not yet placed in a dictionary, has no entry to rename
  // and simply takes the repaired name.
  if (!ownerObject.isNull()) {
    OdDbDictionaryPtr owner = OdDbDictionaryPtr::cast(ownerObject);
    if (owner.isNull()) throw OdError_NotThatKindOfClass(ownerObject->classDescriptor(), OdDbDictionary::desc());
    const int d = repaired.getLength();
    // Bounded: the counter's text differs each time, so a free name turns up within the entry count.
    const OdUInt32 limit = owner->entryCount() + 2;
    // The repaired name is tried as it stands first, and digits are added only while the
    // dictionary already has the name. If "A_B" is taken, "A_B0" is next, then "A_B1".
    for (OdUInt32 counter = 0; owner->hasName(chosen) && counter < limit; ++counter) {
      const OdString digits = decimalText(static_cast<int>(counter));
      const int k = digits.getLength();
      // The name gives up as many units as the digits need once the two together pass 30. For a
      // repaired name of 31 units and the digit "0", 30 units are kept and the result has 31,
      // still a valid length. Each try starts from the repaired name, so digits of earlier tries
      // do not pile up.
      chosen = d + k <= 30 ? repaired : (d - k > 0 ? repaired.leading(d - k) : OdString());
      chosen += digits;
    }
    // The entry is looked up under the old name, so this has to come before m_name is overwritten.
    owner->renameEntry(self->m_name, chosen);
  }
  self->m_name = chosen;
}

void OdDbMlineStyleImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  // The reports and verifyName need the public object, which is reached through the id. When the
  // id does not lead to a multiline style, the checks below are skipped and just the base class
  // audit has run.
  OdDbObjectPtr object = m_id.fetchObject();
  OdDbMlineStylePtr style = OdDbMlineStyle::tryCast(object.heldObject());
  if (style.isNull()) return;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const bool fix = auditInfo->fixErrors();
  const OdString none;
  int errors = 0;
  // The fill colour matters only while the fill is on, so a bad colour in an unfilled style is not
  // reported.
  if (m_flags & OdDbMlineStyle::kFillOn) {
    if (!auditCmColor(m_fillColor, auditInfo, &host, style.get()))
      auditInfo->reportObjectError(style.get(), host.errorText(eMsgFillColor), none, none);
  }
  // Angles are stored in radians but tested and reported in degrees, with 10 to 170 accepted. An
  // angle of 5 degrees is reported and, when fixing, set to pi / 2, the 90 degrees named in the
  // message.
  auto auditAngle = [&](double& angle, OdResult valueCode) {
    const double degrees = angle / std::numbers::pi * 180.0;
    if (!(degrees < 10.0 || degrees > 170.0)) return;
    ++errors;
    auditInfo->reportObjectError(style.get(), host.formatCodeMessage(valueCode, degrees),
                                 host.formatCodeMessage(eMsgNotFFDegrees, 10.0, 170.0),
                                 host.formatCodeMessage(eMsgSetToFDegrees, 90.0));
    if (fix) angle = std::numbers::pi / 2;
  };
  auditAngle(m_startAngle, eMsgStartAngleG);
  auditAngle(m_endAngle, eMsgEndAngleG);
  // A style needs at least one element. The replacement is added before the loop below, so it
  // passes through the same linetype and colour checks as the others. When the audit does not fix,
  // the list stays empty and the loop has nothing to do.
  if (m_elements.isEmpty()) {
    ++errors;
    auditInfo->reportObjectError(style.get(), host.formatCodeMessage(eMsgSegmentsAmountD, 0),
                                 host.formatCodeMessage(eMsgNotDD, 1, 16), host.formatCodeMessage(eMsgSetToD, 1));
    if (fix) insertElement(0.0, OdCmColor(), odDbEntityLookups::byLayerLinetype(m_pDatabase), false);
  }
  for (OdUInt32 i = 0; i < m_elements.length(); ++i) {
    OdDbMlineStyleElement& element = m_elements[i];
    // Catches an element whose linetype cannot be opened; the repair points it at the ByLayer
    // linetype of this database.
    if (element.linetypeId.fetchObject().isNull()) {
      ++errors;
      auditInfo->reportObjectError(
          style.get(),
          host.formatCodeMessage(eMsgElementDLineTypeIdLs, static_cast<int>(i), describeObjectId(element.linetypeId)),
          host.errorText(eMsgInvalid), OdString(OD_T("ByLayer")));
      if (fix) element.linetypeId = odDbEntityLookups::byLayerLinetype(m_pDatabase);
    }
    if (!auditCmColor(element.color, auditInfo, &host, style.get()))
      auditInfo->reportObjectError(
          style.get(), host.formatCodeMessage(eMsgElementDHasInvalidColor, static_cast<int>(i)), none, none);
  }
  // verifyName counts its own finding on the audit, so a bad name must not be added to the local
  // total as well.
  verifyName(style.get(), auditInfo);
  auditInfo->countFoundErrors(errors);
  if (fix) auditInfo->countFixedErrors(errors);
}

// ---------------------------------------------------------------------------------------------------
// The object

OdDbMlineStylePtr OdDbMlineStyle::createObject() {
  // The class descriptor exists only once the class is registered, and creation depends on that.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbMlineStylePtr(allocatePairedObject(), kOdAdopt);
}

OdDbMlineStylePtr OdDbMlineStyle::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbMlineStylePtr();
  return OdDbMlineStylePtr::cast(object);
}

void OdDbMlineStyle::setName(const OdString& name) {
  // The test comes before the write check, so a refused name touches nothing. A name of 31 units
  // passes and one of 32 raises the error. Only the field is set here; the key of a dictionary
  // entry that holds the style is not changed with it.
  if (!OdDbMlineStyleImpl::isValidName(name)) throw OdError(eInvalidInput);
  requireWritable();
  mlineStyleImplOf(this)->m_name = name;
}

OdString OdDbMlineStyle::name() const {
  requireReadable();
  return mlineStyleImplOf(this)->m_name;
}

int OdDbMlineStyle::numElements() const {
  requireReadable();
  return static_cast<int>(mlineStyleImplOf(this)->m_elements.length());
}

int OdDbMlineStyle::addElement(double offset, const OdCmColor& color, const OdDbObjectId& linetypeId, bool) {
  requireWritable();
  // An insertion moves the elements behind it, so an index returned earlier may no longer fit
  // after another call.
  return mlineStyleImplOf(this)->insertElement(offset, color, linetypeId, true);
}

void OdDbMlineStyle::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const OdDbMlineStyleImpl* self = mlineStyleImplOf(this);
  filer->writeString(100, OdString(kMlineStyleMarker));
  filer->writeName(2, self->m_name);
  filer->writeInt16(70, static_cast<OdInt16>(self->m_flags));
  filer->writeString(3, self->m_description);
  // The fill colour must be written ahead of group 71: the reader takes a colour group met before
  // the elements as the fill, and those inside element records as element colours.
  self->m_fillColor.writeDxfGroups(filer, 0);
  filer->writeAngle(51, self->m_startAngle);
  filer->writeAngle(52, self->m_endAngle);
  // The reader consumes this many element records directly after the count, so nothing may be
  // written between the two.
  filer->writeInt16(71, static_cast<OdInt16>(self->m_elements.length()));
  OdDbDatabase* db = filer->targetDatabase();
  // The ByLayer and ByBlock ids belong to one database; without a target the style's own database
  // supplies them.
  if (!db) db = self->m_pDatabase;
  const OdDbObjectId byLayer = odDbEntityLookups::byLayerLinetype(db);
  const OdDbObjectId byBlock = odDbEntityLookups::byBlockLinetype(db);
  for (const OdDbMlineStyleElement& element : self->m_elements) {
    filer->writeDouble(49, element.offset);
    element.color.writeDxfGroups(filer, 0);
    OdString linetype;
    // The two special linetypes are written under fixed names, whatever spelling their table
    // records carry.
    if (element.linetypeId == byLayer)
      linetype = OD_T("BYLAYER");
    else if (element.linetypeId == byBlock)
      linetype = OD_T("BYBLOCK");
    else
      linetype = symbolRecordNameOfId(element.linetypeId);
    filer->writeString(6, linetype);
  }
}

OdResult OdDbMlineStyle::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Data that does not stand at the expected marker gets another reading without markers if the
  // filer allows it; otherwise the fields keep their values and the read still succeeds.
  if (!filer->isAtSubclassMarker(OdLiteralString(kMlineStyleMarker)))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  OdDbMlineStyleImpl* self = mlineStyleImplOf(this);
  OdDbDatabase* db = filer->targetDatabase();
  OdDbLinetypeTablePtr linetypes = linetypeTableOf(db);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2: {
        OdString name = filer->readString();
        // Leading spaces go first, because the name check would otherwise turn them into
        // underscores: " A" becomes "A", not "_A".
        name.stripLeadingChar(u' ');
        self->m_name = name;
        OdDbMlineStyleImpl::verifyName(this, filerAuditInfo(filer));
        break;
      }
      case 3: self->m_description = filer->readString(); break;
      case 51: self->m_startAngle = filer->readAngle(); break;
      case 52: self->m_endAngle = filer->readAngle(); break;
      case 62:
        // The group code has already been consumed, and the colour reader needs to see it again to
        // know which group it is reading.
        filer->replayCurrentItem();
        self->m_fillColor.readDxfGroup(filer, 0);
        break;
      case 70: self->m_flags = static_cast<OdUInt16>(filer->readInt16()); break;
      case 71: {
        // A negative count reads nothing; each record must be in the data, not just counted. The
        // records replace the list, so a record read again does not double the elements.
        const int count = filer->readInt16();
        self->m_elements.clear();
        for (int i = 0; i < count; ++i) {
          // Data ending inside a record leaves the loop before the append, so a half-read element
          // is dropped and the complete ones before it stay.
          if (filer->atDataSectionEnd()) break;
          OdDbMlineStyleElement element;
          filer->nextGroupCode();
          element.offset = filer->readDouble();
          if (filer->atDataSectionEnd()) break;
          // The colour is optional. When the group after the offset is not 62, it is already the
          // linetype group and its text is read next; when it is, one more group code must be
          // taken after the colour to reach the linetype.
          if (filer->nextGroupCode() == 62) {
            filer->replayCurrentItem();
            element.color.readDxfGroup(filer, 0);
            if (filer->atDataSectionEnd()) break;
            filer->nextGroupCode();
          }
          const OdString linetypeName = filer->readString();
          OdDbObjectId id;
          if (!linetypes.isNull()) {
            id = linetypes->lookupId(linetypeName);
            // A linetype the drawing does not know falls back to CONTINUOUS. With no linetype
            // table at all the id stays null, which the audit later reports.
            if (id.isNull()) id = linetypes->lookupId(OdString(OD_T("CONTINUOUS")));
          }
          element.linetypeId = id;
          // Elements keep the order of the data; the sorting of addElement is not applied on a
          // load.
          self->m_elements.append(element);
        }
        break;
      }
      default: break;
    }
  }
  return eOk;
}

void OdDbMlineStyle::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const OdDbMlineStyleImpl* self = mlineStyleImplOf(this);
  // Name, description, flags, fill colour, angles, count, elements: DWG data has no group codes,
  // so readDwgFields must take them in exactly this order.
  filer->writeString(self->m_name);
  filer->writeString(self->m_description);
  filer->writeInt16(static_cast<OdInt16>(mlineStyleFlagsToDwg(self->m_flags)));
  self->m_fillColor.writeDwg(filer);
  filer->writeDouble(self->m_startAngle);
  filer->writeDouble(self->m_endAngle);
  // The count is 8 bits wide: no more elements are written than it can say, so readers stay in step.
  const OdUInt32 written = self->m_elements.length() < 255 ? self->m_elements.length() : 255;
  filer->writeUInt8(static_cast<OdUInt8>(written));
  // Only files hold linetypes as table indexes. Other filers carry the object id itself, so the
  // table is neither opened nor needed for them.
  const bool file = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  OdDbLinetypeTablePtr linetypes;
  OdDbObjectId byLayer;
  if (file) {
    OdDbDatabase* db = filer->targetDatabase();
    if (!db) db = self->m_pDatabase;
    linetypes = linetypeTableOf(db);
    byLayer = odDbEntityLookups::byLayerLinetype(db);
  }
  for (OdUInt32 i = 0; i < written; ++i) {
    const OdDbMlineStyleElement& element = self->m_elements[i];
    filer->writeDouble(element.offset);
    element.color.writeDwg(filer);
    if (!file) {
      filer->writeHardPointerRef(element.linetypeId);
      continue;
    }
    // A null linetype is stored as ByLayer, so it comes back from a file as the ByLayer linetype
    // rather than as null.
    OdInt16 index = static_cast<OdInt16>(OdDbLinetypeTable::kByLayerIndex);
    if (!element.linetypeId.isNull() && element.linetypeId != byLayer) {
      index = linetypes.isNull() ? -1 : OdDbLinetypeTableImpl::getImpl(linetypes.get())->indexOfId(element.linetypeId);
      // A linetype outside the table, or a missing table, stops the write with an error instead of
      // storing an index that would lead to some other linetype.
      if (index < 0) throw OdError_InvalidKey();
    }
    filer->writeInt16(index);
  }
}

OdResult OdDbMlineStyle::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbMlineStyleImpl* self = mlineStyleImplOf(this);
  // The name is taken as stored, with no repair at this point; the audit is where a name read from
  // DWG gets checked.
  self->m_name = filer->readString();
  self->m_description = filer->readString();
  self->m_flags = mlineStyleFlagsFromDwg(static_cast<OdUInt16>(filer->readInt16()));
  self->m_fillColor.readDwg(filer);
  self->m_startAngle = filer->readDouble();
  self->m_endAngle = filer->readDouble();
  const OdUInt8 count = filer->readUInt8();
  const bool file = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  OdDbLinetypeTablePtr linetypes;
  OdDbObjectId continuous;
  if (file) {
    linetypes = linetypeTableOf(filer->targetDatabase());
    continuous = odDbEntityLookups::continuousLinetype(filer->targetDatabase());
  }
  // The object may already hold elements when it is read again, and appending to them would double
  // the list.
  self->m_elements.clear();
  // The count is 8 bits wide, and each element read fails at the end of the record.
  for (OdUInt32 i = 0; i < count; ++i) {
    OdDbMlineStyleElement element;
    element.offset = filer->readDouble();
    element.color.readDwg(filer);
    if (file) {
      // The 16 bits are reinterpreted as unsigned, so a stored -1 is looked up as 65535.
      const OdUInt16 index = static_cast<OdUInt16>(filer->readInt16());
      OdDbObjectId id = continuous;
      if (!linetypes.isNull()) {
        // An index the table rejects costs the element its linetype, which becomes Continuous, but
        // does not fail the load of the style.
        try {
          id = OdDbLinetypeTableImpl::getImpl(linetypes.get())->idAtIndex(index);
        } catch (const OdError&) {
          id = continuous;
        }
      }
      element.linetypeId = id;
    } else {
      element.linetypeId = filer->readHardPointerRef();
    }
    self->m_elements.append(element);
  }
  return eOk;
}

void OdDbMlineStyle::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  // The base class attaches the copy first; only then can the dictionary be asked for the key that
  // holds it.
  OdDbObject::attachToOwnerAfterCopy(idPair, owner, idMap);
  OdDbObjectId extra;
  idMap.extraId(extra);
  if (idMap.cloneContext() != 3 || extra.isNull() || !owner) return;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(owner);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(owner->classDescriptor(), OdDbDictionary::desc());
  const OdString key = dictionary->nameOf(ownId());
  // The comparison comes before the write check, so a copy whose name already matches, or that has
  // no key, is not changed. A key "A B" would give the name "A_B", since the key itself need not
  // follow the name rule.
  if (key.isEmpty() || key == mlineStyleImplOf(this)->m_name) return;
  requireWritable();
  mlineStyleImplOf(this)->m_name = OdDbMlineStyleImpl::repairedName(key);
}

OdDbMlineStylePtr makeDefaultMlineStyle(const OdDbObjectId& linetypeId) {
  OdDbMlineStylePtr style = OdDbMlineStyle::createObject();
  style->setName(OdString(OD_T("Standard")));
  // Sorting puts +0.5 at index 0 and -0.5 at index 1, whichever is added first.
  style->addElement(0.5, OdCmColor::constructWithMethod(192), linetypeId);
  style->addElement(-0.5, OdCmColor::constructWithMethod(192), linetypeId);
  return style;
}

void addStandardMlineStyle(OdDbDatabase* database) {
  if (!database || !OdDbMlineStyle::desc()) return;
  OdDbDictionaryPtr styles =
      OdDbDictionaryPtr::cast(database->idOfMlineStyleDictionary(true).fetchObject(OdDb::kForWrite));
  // An existing "Standard" entry is kept, and the current style setting is then left alone too.
  if (styles.isNull() || styles->hasName(OdString(OD_T("Standard")))) return;
  OdDbMlineStylePtr style = makeDefaultMlineStyle(odDbEntityLookups::byLayerLinetype(database));
  // The current style setting needs an id, and the style gets one by being entered in the
  // dictionary.
  const OdDbObjectId id = styles->putEntry(OdString(OD_T("Standard")), style.get());
  // Stored as it stands, like the other defaults of a new drawing: no notice, no undo.
  database->impl()->m_header.CMLSTYLE = id;
}
