/*
 * Files a dictionary that carries one more object id, its default, next to the entries the base
 * dictionary keeps. Each of the four filing methods lets OdDbDictionary file its part first and
 * then handles the id, which lives in the paired implementation object reached through getImpl.
 * Readers and writers must keep that same order.
 */
#include "database/nongraphical/OdDbDictionaryWithDefault.h"

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/nongraphical/OdDbDictionaryWithDefaultImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdDbDictionaryWithDefault, OdDbDictionary, OD_T("AcDbDictionaryWithDefault"),
                    OdDbDictionaryWithDefault::newPairedObject, 22, 42, 0x8000, OD_T("ACDBDICTIONARYWDFLT"),
                    OD_T("ObjectDBX Classes"), 128)

using Impl = OdDbDictionaryWithDefaultImpl;

namespace {
const OdChar* const kWithDefaultMarker = OD_T("AcDbDictionaryWithDefault");
}  // namespace

Impl::OdDbDictionaryWithDefaultImpl() { setFlags(kOwnVersionWrite); }
Impl::~OdDbDictionaryWithDefaultImpl() = default;

// The downcast is unchecked: it holds because newPairedObject pairs this class with this
// implementation type.
Impl* Impl::getImpl(const OdDbDictionaryWithDefault* dictionary) {
  return static_cast<Impl*>(OdDbObjectImpl::getImpl(dictionary));
}

OdDbDictionaryWithDefault::OdDbDictionaryWithDefault(OdDbObjectImpl* impl) : OdDbDictionary(impl) {}

OdRxObjectPtr OdDbDictionaryWithDefault::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbDictionaryWithDefault, Impl>::allocatePairedObject(), kOdAdopt);
}

OdDbDictionaryWithDefaultPtr OdDbDictionaryWithDefault::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbDictionaryWithDefaultPtr::cast(desc()->createInstance());
}

OdDbObjectId OdDbDictionaryWithDefault::defaultId() const { return Impl::getImpl(this)->m_defaultId; }

void OdDbDictionaryWithDefault::setDefaultId(const OdDbObjectId& id) { Impl::getImpl(this)->m_defaultId = id; }

void OdDbDictionaryWithDefault::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbDictionary::writeDwgFields(filer);
  // Comes straight after the base dictionary's data, where readDwgFields expects it; DWG data has
  // no tag to find it by.
  filer->writeHardPointerRef(Impl::getImpl(this)->m_defaultId);
}

OdResult OdDbDictionaryWithDefault::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbDictionary::readDwgFields(filer);
  // After a failed base read the position in the data is unknown, so the id is not read and keeps
  // its former value.
  if (status != eOk) return status;
  Impl::getImpl(this)->m_defaultId = filer->readHardPointerRef();
  return eOk;
}

void OdDbDictionaryWithDefault::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbDictionary::writeDxfFields(filer);
  filer->writeString(100, OdString(kWithDefaultMarker));
  filer->writeObjectId(340, Impl::getImpl(this)->m_defaultId);
}

OdResult OdDbDictionaryWithDefault::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbDictionary::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker, the whole read is repeated, base part included, if the filer can go over
  // the record again ignoring markers. Otherwise the read succeeds and the default id stays as it
  // was.
  if (!filer->isAtSubclassMarker(OdLiteralString(kWithDefaultMarker)))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  while (!filer->atDataSectionEnd()) {
    // If group 340 occurs more than once, the last one wins.
    if (filer->nextGroupCode() == 340) Impl::getImpl(this)->m_defaultId = filer->readObjectId();
  }
  return eOk;
}
