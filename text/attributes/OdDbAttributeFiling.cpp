// DWG, DXF and R12 DXF records of attributes and attribute definitions: the text's part first,
// then the attribute's own.

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace {

// Divides the DXF record: the writers put this marker after the text groups, and readDxfFields
// takes the attribute's own groups only when the filer stands at it. Without the marker the reader
// still returns eOk and leaves tag, flags and field length as they were.
const OdChar* const kAttributeMarker = OD_T("AcDbAttribute");
const OdChar* const kDefinitionMarker = OD_T("AcDbAttributeDefinition");

// Both helpers cast without a check and hand out writable data even for a const object. def() must
// be given a definition only, since an attribute's data has no prompt.
OdDbAttributeImpl* attr(const OdDbObject* object) { return OdDbAttributeImpl::getImpl(object); }
OdDbAttributeDefinitionImpl* def(const OdDbObject* object) { return OdDbAttributeDefinitionImpl::getImpl(object); }

// Any non-zero value of group 280 locks; the other flag bits stay as they are.
void setLocked(OdDbAttributeImpl* p, OdInt16 value) { p->setFlag(OdDbAttributeImpl::kLockPosition, value != 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The attribute part.

void OdDbAttributeImpl::readDwgAttributeFields(OdDbDwgFiler* filer) {
  // Fields are read in the order and under the version limits of writeDwgAttributeFields. Nothing
  // in the record names a field, so a change on one side alone shifts everything read after it.
  const int version = entfile::versionOf(filer);
  if (version > 27) m_recordVersion = filer->readUInt8();
  m_tag = filer->readString();
  m_fieldLength = filer->readInt16();
  // Only the low four bits count: a byte of 0x15 gives 5, invisible and verifiable. The lock bit
  // never comes from this byte but from the bool below.
  setAttributeFlags(filer->readUInt8());
  if (version > 25) {
    setFlag(kLockPosition, filer->readBool());
    // Only memory filers (copies, undo) carry the embedded MText of a multi-line attribute.
    if (filer->kindOfFiler() == OdDbFiler::kFileFiler) return;
    // A false here means the copied or undone state was single-line, so an MText still held from
    // before has to go.
    if (!filer->readBool()) {
      m_mtext = nullptr;
      return;
    }
    // An MText already held is read over in place instead of being replaced.
    if (m_mtext.isNull()) m_mtext = OdDbMText::createObject();
    OdDbMTextImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
    mtext->dropCache();
    mtext->readDwgMTextFields(filer, m_mtext.get());
    // The embedded MText is not resident in a drawing, so it is told here which one to use;
    // transformWithMirror does not transform an MText that has none.
    if (OdDbDatabase* db = filer->targetDatabase()) mtext->m_pDatabase = db;
    // Has to follow the creation of the MText, because it returns at once while there is none.
    attachScaleContextsToMText();
  }
}

void OdDbAttributeImpl::writeDwgAttributeFields(OdDbDwgFiler* filer) const {
  const int version = entfile::versionOf(filer);
  if (version > 27) filer->writeUInt8(m_recordVersion);
  filer->writeString(m_tag);
  filer->writeInt16(m_fieldLength);
  filer->writeUInt8(attributeFlags());
  if (version > 25) {
    filer->writeBool(hasFlag(kLockPosition));
    // The reader leaves at this same point for a file, so nothing more may be written to one.
    if (filer->kindOfFiler() == OdDbFiler::kFileFiler) return;
    filer->writeBool(!m_mtext.isNull());
    if (!m_mtext.isNull()) OdDbMTextImpl::getImpl(m_mtext.get())->writeDwgMTextFields(filer);
  }
}

// True means the value of the group has been read; false leaves it unread for the caller to deal
// with.
bool OdDbAttributeImpl::readR12OwnGroup(OdDbDxfFiler* filer, int code) {
  switch (code) {
    case 2: m_tag = filer->readString(); return true;
    case 70: setAttributeFlags(static_cast<OdUInt8>(filer->readInt16())); return true;
    case 73: m_fieldLength = filer->readInt16(); return true;
    case 74: m_verticalMode = static_cast<OdUInt8>(filer->readInt16()); return true;
    default: return false;
  }
}

bool OdDbAttributeDefinitionImpl::readR12OwnGroup(OdDbDxfFiler* filer, int code) {
  // Group 3, the prompt, is the definition's only addition; every other code gets the attribute's
  // treatment.
  if (code != 3) return OdDbAttributeImpl::readR12OwnGroup(filer, code);
  m_prompt = filer->readString();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Attribute.

OdResult OdDbAttribute::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbText::readDwgFields(filer);
  // A failed text part ends the reading before any attribute field is touched.
  if (result != eOk) return result;
  attr(this)->readDwgAttributeFields(filer);
  return eOk;
}

void OdDbAttribute::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbText::writeDwgFields(filer);
  attr(this)->writeDwgAttributeFields(filer);
}

OdResult OdDbAttribute::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbText::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(kAttributeMarker))) return eOk;
  OdDbAttributeImpl* p = attr(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2: p->m_tag = filer->readString(); break;
      // These two groups are passed over without reading a value; otherwise the default case would
      // hand them to readDxfGroupImpl.
      case 11:
      case 210: break;
      case 7:
      case 41:
      case 50:
      case 51:
      case 71:
      // Text groups are accepted after the attribute marker too and go to the text's own reader.
      case 72: p->readDxfTextGroup(filer, code); break;
      case 70: p->setAttributeFlags(static_cast<OdUInt8>(filer->readInt16())); break;
      // Group 73 is the field length here, which is why the vertical mode travels in 74.
      case 73: p->m_fieldLength = filer->readInt16(); break;
      case 74: p->m_verticalMode = static_cast<OdUInt8>(filer->readInt16()); break;
      case 280: setLocked(p, filer->readInt16()); break;
      default: p->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  return eOk;
}

void OdDbAttribute::writeDxfFields(OdDbDxfFiler* filer) const {
  // Goes straight to the entity's groups; the text groups come from writeDxfTextGroups below, not
  // from OdDbText::writeDxfFields.
  OdDbEntity::writeDxfFields(filer);
  const OdDbAttributeImpl* p = attr(this);
  p->writeDxfTextGroups(filer);
  filer->writeString(100, OdString(kAttributeMarker));
  filer->writeName(2, p->m_tag);
  filer->writeInt16(70, p->attributeFlags());
  // Only a bag filer gets the field length. Where 73 is absent, readDxfFields keeps the length the
  // object already has.
  if (entfile::isBagFiler(filer)) filer->writeInt16(73, p->m_fieldLength);
  if (p->m_verticalMode != 0) filer->writeInt16(74, p->m_verticalMode);
  if (entfile::versionOf(filer) > 25) filer->writeInt16(280, p->hasFlag(OdDbAttributeImpl::kLockPosition) ? 1 : 0);
}

OdResult OdDbAttribute::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  // No R12 group carries the lock, and setAttributeFlags keeps the bit as it finds it, so a lock
  // set earlier would outlive the reading without this line.
  attr(this)->setFlag(OdDbAttributeImpl::kLockPosition, false);
  return OdDbText::readDxfFieldsR12(filer);
}

void OdDbAttribute::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbAttributeImpl* p = attr(this);
  p->writeDxfTextGroupsR12(filer, false);
  filer->writeName(2, p->m_tag);
  filer->writeInt16(70, p->attributeFlags());
  if (entfile::versionOf(filer) > 11 && p->m_verticalMode != 0) filer->writeInt16(74, p->m_verticalMode);
}

// ---------------------------------------------------------------------------------------------
// Definition.

OdResult OdDbAttributeDefinition::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbText::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbAttributeDefinitionImpl* p = def(this);
  p->readDwgAttributeFields(filer);
  // The definition's own version byte and prompt follow the whole attribute part, including an
  // embedded MText when the filer carries one.
  if (entfile::versionOf(filer) > 27) p->m_definitionRecordVersion = filer->readUInt8();
  p->m_prompt = filer->readString();
  return eOk;
}

void OdDbAttributeDefinition::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbText::writeDwgFields(filer);
  const OdDbAttributeDefinitionImpl* p = def(this);
  p->writeDwgAttributeFields(filer);
  if (entfile::versionOf(filer) > 27) filer->writeUInt8(p->m_definitionRecordVersion);
  filer->writeString(p->m_prompt);
}

OdResult OdDbAttributeDefinition::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbText::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(kDefinitionMarker))) return eOk;
  OdDbAttributeDefinitionImpl* p = def(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // Only these six groups count after the marker: a text group such as 7 or 41 changes nothing
    // here, unlike in the attribute's reader.
    switch (code) {
      case 2: p->m_tag = filer->readString(); break;
      case 3: p->m_prompt = filer->readString(); break;
      case 70: p->setAttributeFlags(static_cast<OdUInt8>(filer->readInt16())); break;
      case 73: p->m_fieldLength = filer->readInt16(); break;
      case 74: p->m_verticalMode = static_cast<OdUInt8>(filer->readInt16()); break;
      case 280: setLocked(p, filer->readInt16()); break;
      default: break;  // read and passed over
    }
  }
  return eOk;
}

void OdDbAttributeDefinition::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbAttributeDefinitionImpl* p = def(this);
  const int version = entfile::versionOf(filer);
  p->writeDxfTextGroups(filer);
  filer->writeString(100, OdString(kDefinitionMarker));
  filer->writeString(3, p->m_prompt);
  filer->writeName(2, p->m_tag);
  filer->writeInt16(70, p->attributeFlags());
  if (version >= 20) {
    if (entfile::isBagFiler(filer)) filer->writeInt16(73, p->m_fieldLength);
    // A mode of 0 is left out of files only. Other filers get it, so that reading back overwrites
    // a different mode the object may hold.
    if (p->m_verticalMode != 0 || !entfile::isFileFiler(filer)) filer->writeInt16(74, p->m_verticalMode);
  }
  if (version >= 26) filer->writeInt16(280, p->hasFlag(OdDbAttributeImpl::kLockPosition) ? 1 : 0);
}

OdResult OdDbAttributeDefinition::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  // Cleared for the same reason as in the attribute's R12 reader: the groups read next cannot
  // reset it.
  def(this)->setFlag(OdDbAttributeImpl::kLockPosition, false);
  return OdDbText::readDxfFieldsR12(filer);
}

void OdDbAttributeDefinition::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbAttributeDefinitionImpl* p = def(this);
  p->writeDxfTextGroupsR12(filer, false);
  filer->writeString(3, p->m_prompt);
  filer->writeName(2, p->m_tag);
  filer->writeInt16(70, p->attributeFlags());
  // The mode needs a version above 13 here, while the attribute writes it from above 11.
  if (entfile::versionOf(filer) > 13 && p->m_verticalMode != 0) filer->writeInt16(74, p->m_verticalMode);
}
