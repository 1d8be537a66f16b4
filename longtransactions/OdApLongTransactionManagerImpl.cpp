#include "longtransactions/OdApLongTransactionManagerImpl.h"

#include "database/filers/OdDbUndoFiler.h"
#include "database/object/OdDbObject.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

using CombinedIdMapping = OdApLongTransactionManagerImpl::CombinedIdMapping;
using CombinedIdMappingIterator = OdApLongTransactionManagerImpl::CombinedIdMappingIterator;

CombinedIdMapping::CombinedIdMapping(const OdDbIdMapping* like) {
  if (!like) return;
  m_destination = like->destinationDatabase();
  m_origin = like->originDatabase();
  m_context = like->cloneContext();
  m_duplicateMode = like->duplicateRecordMode();
}

void CombinedIdMapping::storePair(const OdDbIdMapPair& pair) {
  m_pairs[pair.key] = Value{pair.value, pair.flag1, pair.flag2};
}

bool CombinedIdMapping::lookUpPair(OdDbIdMapPair& pair) const {
  const auto found = m_pairs.find(pair.key);
  if (found == m_pairs.end()) return false;
  pair.value = found->second.value;
  pair.flag1 = found->second.cloned;
  pair.flag2 = found->second.ownerTranslated;
  return true;
}

bool CombinedIdMapping::removePair(const OdDbObjectId& key) { return m_pairs.erase(key) != 0; }

OdDbIdMappingIterPtr CombinedIdMapping::makeIterator() const {
  return OdRxObjectImpl<CombinedIdMappingIterator, OdDbIdMappingIter>::createObject(this);
}

CombinedIdMappingIterator::CombinedIdMappingIterator(const CombinedIdMapping* map) : m_map(map) { rewind(); }

void CombinedIdMappingIterator::rewind() { m_at = m_map->pairs().begin(); }

void CombinedIdMappingIterator::currentPair(OdDbIdMapPair& pair) const {
  if (isExhausted()) throw OdError_InvalidIndex();
  pair.key = m_at->first;
  pair.value = m_at->second.value;
  pair.flag1 = m_at->second.cloned;
  pair.flag2 = m_at->second.ownerTranslated;
}

void CombinedIdMappingIterator::advance() {
  if (!isExhausted()) ++m_at;
}

bool CombinedIdMappingIterator::isExhausted() const { return m_at == m_map->pairs().end(); }

OdDbObjectId SwappingFiler::translated(const OdDbObjectId& id, bool* known) {
  *known = false;
  if (!id.isNull() && m_map) {
    OdDbIdMapPair pair(id);
    if (m_map->lookUpPair(pair)) {
      *known = true;
      if (pair.value != id) m_met[id] = pair.value;
      return pair.value;
    }
  }
  if (id.isNull()) return id;
  return id.databaseOf() == targetDatabase() ? id : OdDbObjectId();
}

OdDbObjectId SwappingFiler::readSoftOwnerRef() {
  bool known = false;
  return translated(readRawId(), &known);
}

OdDbObjectId SwappingFiler::readHardPointerRef() {
  bool known = false;
  return translated(readRawId(), &known);
}

OdDbObjectId SwappingFiler::readSoftPointerRef() {
  bool known = false;
  return translated(readRawId(), &known);
}

OdDbObjectId SwappingFiler::readHardOwnerRef() {
  const OdDbObjectId asRead = readRawId();
  bool known = false;
  const OdDbObjectId result = translated(asRead, &known);
  if (known) {
    if (m_ownedSwap && result != asRead) {
      OdDbObjectPtr owned = asRead.fetchObjectOrThrow(OdDb::kForWrite);
      owned->swapIdentityWith(result, true, true);
    }
    m_owned.push_back(asRead);
  }
  return result;
}

void SwappingFiler::fileObject(OdDbObject* object) {
  if (!object) throw OdError(eNullObjectPointer);
  if (m_map) setTargetDatabase(m_map->destinationDatabase());
  translateObject(object);
  OdDbUndoFiler* undo = object->undoRecorderFor();
  if (!undo || m_met.empty()) return;
  for (const auto& [oldId, newId] : m_met) {
    undo->writeSoftPointerRef(newId);
    undo->writeSoftPointerRef(oldId);
  }
  undo->writeSoftPointerRef(OdDbObjectId());
}
