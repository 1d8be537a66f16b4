// Translation of references after cloning.
#include "database/filers/OdDbXlateFilerImpl.h"

#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"

ODRX_DEFINE_RTTI(OdDbXlateFilerImpl, OdDbDwgFiler, OD_T("OdDbXlateFilerImpl"))

OdDbXlateFilerImpl::OdDbXlateFilerImpl(OdDbIdMapping* idMap) : m_idMap(idMap) {
  // Without a map the target database is left unset here; translateObject sets it later from the
  // map that translateAll brings.
  if (idMap) setTargetDatabase(idMap->destinationDatabase());
}

OdDbXlateFilerImpl::~OdDbXlateFilerImpl() = default;

OdDbFiler::FilerKind OdDbXlateFilerImpl::kindOfFiler() const { return kIdXlateFiler; }

OdDbObjectId OdDbXlateFilerImpl::translate(const OdDbObjectId& id) const {
  if (id.isNull()) return id;
  if (!m_idMap.isNull()) {
    OdDbIdMapPair pair(id);
    // A pair with a null value counts as unmapped and falls through to the database test below.
    if (m_idMap->lookUpPair(pair) && !pair.value.isNull()) return pair.value;
  }
  return id.databasePtr() == targetDatabase() ? id : OdDbObjectId();
}

OdDbObjectId OdDbXlateFilerImpl::readSoftOwnerRef() { return translate(readRawId()); }
OdDbObjectId OdDbXlateFilerImpl::readHardOwnerRef() { return translate(readRawId()); }
OdDbObjectId OdDbXlateFilerImpl::readHardPointerRef() { return translate(readRawId()); }
OdDbObjectId OdDbXlateFilerImpl::readSoftPointerRef() { return translate(readRawId()); }

void OdDbXlateFilerImpl::translateObject(OdDbObject* clone) {
  if (!clone) throw OdError(eNullObjectPointer);
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(clone);
  // A clone passed over here still gets its copied notice, since translateAll sends that after
  // this call.
  if (m_changedOnly && !impl->flagSet(OdDbObjectImpl::kFlagTwo)) return;
  // Kept aside because the round trip through the filer must leave the mark as it was, whatever
  // reading back does to it.
  const bool modified = impl->flagSet(OdDbObjectImpl::kGraphicsChanged);
  rewind();
  if (!m_idMap.isNull()) setTargetDatabase(m_idMap->destinationDatabase());
  clone->writeXDataForRegApps(this);
  // The buffer serves one clone after another; cutting it here keeps the tail of a longer earlier
  // clone from lying behind this one's data.
  truncateHere();
  rewind();
  // The clone's calls to the four reference readers return translated ids, and this is where its
  // references change.
  clone->readXDataFromDwg(this);
  impl->setFlags(OdDbObjectImpl::kFlagTwo, false);
  impl->setFlags(OdDbObjectImpl::kGraphicsChanged, modified);
}

void OdDbXlateFilerImpl::translateAll(OdDbIdMapping* idMap) {
  if (!idMap) throw OdError(eInvalidInput);
  m_idMap = idMap;
  OdDbIdMappingIterPtr it = idMap->makeIterator();
  for (; !it->isExhausted(); it->advance()) {
    OdDbIdMapPair pair;
    it->currentPair(pair);
    if (!pair.flag1 || pair.value.isNull()) continue;
    OdDbObjectPtr clone = pair.value.fetchObjectOrThrow(OdDb::kForWrite);
    translateObject(clone.heldObject());
    // A source that does not open costs only the notice; its clone is already translated.
    OdDbObjectPtr source = pair.key.fetchObject(OdDb::kForRead);
    if (!source.isNull())
      OdDbObjectImpl::getImpl(source.heldObject())->fireCopied(source.heldObject(), clone.heldObject());
  }
}

void registerXlateFilerClass() { OdDbXlateFilerImpl::rxInit(); }
void unregisterXlateFilerClass() { OdDbXlateFilerImpl::rxUninit(); }
