// Id mapping: pairs kept in the key stubs' flags and their 0x20000 extension entry.

#include "database/object/OdDbIdMapping.h"

#include "database/object/OdDbIdMappingImpl.h"
#include "database/object/OdDbIdStub.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr OdUInt32 kPairBits = OdDbIdStub::kHasMapValue | OdDbIdStub::kMapFlag1 | OdDbIdStub::kMapFlag2;

OdRxObjectPtr newIdMapping() {
  return OdDbIdMappingImpl::desc() ? OdDbIdMappingImpl::desc()->createInstance() : OdRxObjectPtr();
}

OdRxObjectPtr newIdMappingImpl() {
  return OdRxObjectPtr(static_cast<OdDbIdMapping*>(new OdDbIdMappingImpl()), kOdAdopt);
}

// Drops the pair of a stub: its value entry and the pair bits.
void clearPair(OdDbIdStub* stub) {
  stub->setFlags(kPairBits, false);
  stub->removeExtensionEntry(OdDbIdStub::kExtTarget);
}

void fillFromStub(const OdDbIdStub* stub, OdDbIdMapPair& pair) {
  pair.value = OdDbObjectId(static_cast<OdDbIdStub*>(stub->extensionEntry(OdDbIdStub::kExtTarget)));
  pair.flag1 = stub->flagSet(OdDbIdStub::kMapFlag1) ? 1 : 0;
  pair.flag2 = stub->flagSet(OdDbIdStub::kMapFlag2) ? 1 : 0;
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbIdMapping, OdRxObject, OD_T("OdDbIdMapping"), newIdMapping, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_RTTI(OdDbIdMappingIter, OdRxObject, OD_T("OdDbIdMappingIter"))
ODRX_DEFINE_MEMBERS(OdDbIdMappingImpl, OdDbIdMapping, OD_T("OdDbIdMappingImpl"), newIdMappingImpl, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_RTTI(OdDbIdMappingIterImpl, OdDbIdMappingIter, OD_T("OdDbIdMappingIterImpl"))

OdDbIdMappingPtr OdDbIdMapping::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbIdMappingPtr(desc()->createInstance());
}

OdDbIdMappingImpl::OdDbIdMappingImpl() = default;

OdDbIdMappingImpl::OdDbIdMappingImpl(OdDbDatabase* origin, OdDbDatabase* destination, OdInt32 cloneContext,
                                     OdUInt32 duplicateRecordMode, OdUInt8 flag)
    : m_cloneContext(cloneContext), m_duplicateRecordMode(duplicateRecordMode), m_flag(flag), m_origin(origin),
      m_destination(destination) {}

OdDbIdMappingPtr OdDbIdMappingImpl::createObject(OdDbDatabase* origin, OdDbDatabase* destination, OdInt32 cloneContext,
                                                 OdUInt32 duplicateRecordMode, OdUInt8 flag) {
  return OdDbIdMappingPtr(
      static_cast<OdDbIdMapping*>(new OdDbIdMappingImpl(origin, destination, cloneContext, duplicateRecordMode, flag)),
      kOdAdopt);
}

// Leaves every touched stub as it was before the mapping.
OdDbIdMappingImpl::~OdDbIdMappingImpl() {
  for (OdDbIdStub* stub : m_keys) {
    stub->setFlags(OdDbIdStub::kInIdMap, false);
    clearPair(stub);
  }
}

void OdDbIdMappingImpl::storePair(const OdDbIdMapPair& pair) {
  OdDbIdStub* stub = pair.key.stub();
  if (!stub) throw OdError(eNullObjectId);
  if (!stub->flagSet(OdDbIdStub::kInIdMap)) {
    m_keys.push_back(stub);
    stub->setFlags(OdDbIdStub::kInIdMap);
  }
  stub->setExtensionEntry(OdDbIdStub::kExtTarget, pair.value.stub());
  stub->setFlags(OdDbIdStub::kMapFlag1, pair.flag1 != 0);
  stub->setFlags(OdDbIdStub::kMapFlag2, pair.flag2 != 0);
  stub->setFlags(OdDbIdStub::kHasMapValue);
}

bool OdDbIdMappingImpl::lookUpPair(OdDbIdMapPair& pair) const {
  const OdDbIdStub* stub = pair.key.stub();
  if (!stub || !stub->flagSet(OdDbIdStub::kHasMapValue)) return false;
  fillFromStub(stub, pair);
  return true;
}

bool OdDbIdMappingImpl::removePair(const OdDbObjectId& key) {
  OdDbIdStub* stub = key.stub();
  if (!stub || !stub->flagSet(OdDbIdStub::kHasMapValue)) return false;
  clearPair(stub);
  return true;
}

OdDbIdMappingIterPtr OdDbIdMappingImpl::makeIterator() const {
  return OdDbIdMappingIterPtr(static_cast<OdDbIdMappingIter*>(new OdDbIdMappingIterImpl(this)), kOdAdopt);
}

OdDbDatabase* OdDbIdMappingImpl::destinationDatabase() const { return m_destination ? m_destination : m_origin; }

void OdDbIdMappingImpl::setDestinationDatabase(OdDbDatabase* database) { m_destination = database; }

OdDbIdMappingIterImpl::OdDbIdMappingIterImpl(const OdDbIdMappingImpl* mapping) : m_mapping(mapping) { rewind(); }

void OdDbIdMappingIterImpl::moveToNextPair() {
  const OdArray<OdDbIdStub*>& keys = m_mapping->keyList();
  m_current = nullptr;
  while (m_readPosition < keys.length()) {
    OdDbIdStub* stub = keys[m_readPosition++];
    if (stub->flagSet(OdDbIdStub::kHasMapValue)) {
      m_current = stub;
      return;
    }
  }
}

void OdDbIdMappingIterImpl::rewind() {
  m_readPosition = 0;
  moveToNextPair();
}

void OdDbIdMappingIterImpl::currentPair(OdDbIdMapPair& pair) const {
  pair.key = OdDbObjectId(m_current);
  if (m_current && m_current->flagSet(OdDbIdStub::kHasMapValue)) fillFromStub(m_current, pair);
}

void OdDbIdMappingIterImpl::advance() {
  if (isExhausted()) throw OdError(eOutOfRange);
  moveToNextPair();
}

bool OdDbIdMappingIterImpl::isExhausted() const {
  return !m_current && m_readPosition >= m_mapping->keyList().length();
}
