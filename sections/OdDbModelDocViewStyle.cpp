/*
 * Gives the view styles their common behavior: naming, description, defaults, filing in the
 * drawing, and reading and writing of the shared fields. A style does not hold its own name; the
 * name is its key in the owner dictionary, so getName and setName both go through openOwner and
 * need an owner. postViewStyleToDb provides that owner and so comes before naming or defaults for
 * a new style. The strict DXF group reader at the end serves this class and derived ones: it
 * expects groups in a fixed order and remembers the first mismatch.
 */
#include "sections/OdDbModelDocViewStyle.h"

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "layouts/OdDbSymbolNameCheck.h"
#include "runtime/errors/OdError.h"
#include "sections/OdDbModelDocViewStyleImpl.h"

namespace {

const OdChar* const kModelDocViewStyleMarker = OD_T("AcDbModelDocViewStyle");

OdDbModelDocViewStyleImpl* modelDocViewStyleImplOf(const OdDbModelDocViewStyle* style) {
  return static_cast<OdDbModelDocViewStyleImpl*>(OdDbObjectImpl::getImpl(style));
}

// Opens the owner in the mode the caller needs: read to look a name up, write to rename. No owner
// and an owner that is not a dictionary raise different errors.
OdDbDictionaryPtr openOwner(const OdDbModelDocViewStyle* style, OdDb::OpenMode mode) {
  const OdDbObjectId ownerId = style->recordedOwnerId();
  if (ownerId.isNull()) throw OdError(eOwnerNotSet);
  OdDbObjectPtr owner = ownerId.fetchObject(mode);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(owner.get());
  if (dictionary.isNull()) throw OdError(eInvalidOwnerObject);
  return dictionary;
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbModelDocViewStyle, OdDbObject, kModelDocViewStyleMarker, nullptr, 0, 0, 0, OD_T(""), OD_T(""),
                    0)

OdDbModelDocViewStyle::OdDbModelDocViewStyle(OdDbObjectImpl* impl) : OdDbObject(impl) {}

void OdDbModelDocViewStyleImpl::applyDefaults(OdDbModelDocViewStyle* style, OdDbDatabase* database) {
  if (!style) throw OdError(eNotApplicable);
  const bool metric = database && database->getMEASUREMENT() == 1;
  // Goes through the full rename, so it raises when the style has no owner or another entry
  // already holds the default name. The flag below is then left unchanged.
  style->setName(OdString(metric ? OD_T("Metric50") : OD_T("Imperial24")));
  m_styleFlag = false;
}

// Decides what becomes of a style when saving to an old format. Versions after R14 keep it. R13
// and R14 get a proxy if round-trip saving is on. Otherwise, and for R12 and older in either case,
// it is erased.
void OdDbModelDocViewStyleImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  if (!object || version > OdDb::kDwgVersionR14) return;
  if (version > OdDb::kDwgVersionR12 && odDbSaveRoundTripOn(object)) {
    odDbReplaceByProxyForSave(object, format, version);
    return;
  }
  // Erasing changes the object, so it must be open for write first.
  object->upgradeToWrite();
  object->setErasedState(true);
}

OdString OdDbModelDocViewStyle::getName() const {
  requireReadable();
  return openOwner(this, OdDb::kForRead)->nameOf(ownId());
}

void OdDbModelDocViewStyle::setName(const OdString& name) {
  // At most 254 characters, one fewer than a description may have, and the text must also pass the
  // symbol name check.
  if (name.getLength() > 254 || checkSymbolName(name, residentDatabase(), true) != eOk) throw OdError(eInvalidInput);
  // The name belongs to the dictionary, so it is the owner that is opened for write.
  OdDbDictionaryPtr owner = openOwner(this, OdDb::kForWrite);
  const OdString current = owner->nameOf(ownId());
  // Its own name again is no rename; a name another entry holds is refused.
  if (current == name) return;
  if (owner->hasName(name) || !owner->renameEntry(current, name)) throw OdError(eInvalidInput);
}

OdString OdDbModelDocViewStyle::description() const {
  requireReadable();
  return modelDocViewStyleImplOf(this)->m_description;
}

void OdDbModelDocViewStyle::setDescription(const OdString& text) {
  requireWritable();
  if (text.getLength() >= 256) throw OdError(eInvalidInput);
  modelDocViewStyleImplOf(this)->m_description = text;
}

void OdDbModelDocViewStyle::setDatabaseDefaults(OdDbDatabase* database) {
  // The fallback to the style's own database happens before applyDefaults, which would otherwise
  // treat null as imperial.
  if (!database) database = residentDatabase();
  if (!database) throw OdError(eNoDatabase);
  requireWritable();
  modelDocViewStyleImplOf(this)->applyDefaults(this, database);
}

OdDbObjectId OdDbModelDocViewStyle::postViewStyleToDb(OdDbDatabase* database, const OdString& name) {
  if (name.isEmpty()) throw OdError(eInvalidInput);
  // A style already in a database returns its id as it is; the given name and database are
  // ignored, and it is not renamed.
  if (isInDatabase()) return ownId();
  if (!database) throw OdError(eNoDatabase);
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
  if (named.isNull()) throw OdError(eNoDatabase);
  OdDbDictionaryPtr styles =
      OdDbDictionaryPtr::cast(named->openEntry(OdString(dictionaryName()), OdDb::kForWrite).get());
  // The first style of a kind finds no dictionary, so one is made and filed in the drawing before
  // the style is put into it.
  if (styles.isNull()) {
    styles = OdDbDictionary::createObject();
    named->putEntry(OdString(dictionaryName()), styles.get());
  }
  return styles->putEntry(name, this);
}

OdResult OdDbModelDocViewStyle::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  // The version of this class's part, separate from the one a derived class reads after it.
  if (filer->readInt16() != 0) return eMakeMeProxy;
  modelDocViewStyleImplOf(this)->m_description = filer->readString();
  modelDocViewStyleImplOf(this)->m_styleFlag = filer->readBool();
  return eOk;
}

void OdDbModelDocViewStyle::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  filer->writeInt16(0);
  filer->writeString(modelDocViewStyleImplOf(this)->m_description);
  filer->writeBool(modelDocViewStyleImplOf(this)->m_styleFlag);
}

OdResult OdDbModelDocViewStyle::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kModelDocViewStyleMarker))) return eMakeMeProxy;
  OdDbStrictDxfGroups groups(filer);
  groups.expectInt16(70, 0);
  // Both values are read into locals and stored only if the groups were good, so a failed read
  // leaves the description and flag alone.
  const OdString description = groups.readString(3);
  const bool flag = groups.readBool(290);
  if (!groups.good()) return eMakeMeProxy;
  modelDocViewStyleImplOf(this)->m_description = description;
  modelDocViewStyleImplOf(this)->m_styleFlag = flag;
  return eOk;
}

void OdDbModelDocViewStyle::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(kModelDocViewStyleMarker));
  filer->writeInt16(70, 0);
  filer->writeString(3, modelDocViewStyleImplOf(this)->m_description);
  filer->writeBool(290, modelDocViewStyleImplOf(this)->m_styleFlag);
}

// Each reader passes through here. The end of the data is tested before the next code is fetched.
// After one mismatch it returns false without touching the filer, so later reads cannot pick up
// groups by chance.
bool OdDbStrictDxfGroups::at(int code) {
  if (!m_good) return false;
  if (m_filer->atDataSectionEnd() || m_filer->nextGroupCode() != code) {
    m_good = false;
    return false;
  }
  return true;
}

// A right code with a wrong value fails just like a wrong code.
void OdDbStrictDxfGroups::expectInt16(int code, OdInt16 value) {
  if (at(code) && m_filer->readInt16() != value) m_good = false;
}
// After a failure this and the readers below return zero, false or an empty value, which looks
// like real data; callers must ask good() before using a result.
OdInt32 OdDbStrictDxfGroups::readInt32(int code) { return at(code) ? m_filer->readInt32() : 0; }
OdUInt8 OdDbStrictDxfGroups::readUInt8(int code) { return at(code) ? m_filer->readUInt8() : OdUInt8(0); }
bool OdDbStrictDxfGroups::readBool(int code) { return at(code) ? m_filer->readBool() : false; }
double OdDbStrictDxfGroups::readDouble(int code) { return at(code) ? m_filer->readDouble() : 0.0; }
OdString OdDbStrictDxfGroups::readString(int code) { return at(code) ? m_filer->readString() : OdString(); }
OdDbObjectId OdDbStrictDxfGroups::readObjectId(int code) { return at(code) ? m_filer->readObjectId() : OdDbObjectId(); }

// Peeks at the next group and replays it, so a group that is no color stays for the next reader.
// If 62 follows, the color is read; if 40 follows, the fallback stands and the next readDouble(40)
// still finds its group. A missing color is not a failure.
void OdDbStrictDxfGroups::readOptionalColor(OdCmColor& color, const OdCmColor& fallback) {
  color = fallback;
  if (!m_good || m_filer->atDataSectionEnd()) return;
  const int code = m_filer->nextGroupCode();
  m_filer->replayCurrentItem();
  if (code == 62) color.readDxfGroup(m_filer);
}
