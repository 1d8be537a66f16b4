#include "dynblocks/graph/OdDbEvalContext.h"

#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdDbEvalContext, OdRxObject, OD_T("OdDbEvalContext"))
ODRX_DEFINE_RTTI(OdDbEvalContextIterator, OdRxObject, OD_T("OdDbEvalContextIterator"))

const OdChar* const kOdDbEnhancedBlockEvaluateKey = OD_T("DD_ENHANCEDBLOCK_EVALUATE");

bool OdDbEvalKeyLess::operator()(const OdString& a, const OdString& b) const {
  const int na = a.getLength();
  const int nb = b.getLength();
  for (int i = 0; i < na && i < nb; ++i) {
    const OdChar ca = a.codeUnitAt(i);
    const OdChar cb = b.codeUnitAt(i);
    if (ca != cb) return ca < cb;
  }
  return na < nb;
}

OdSmartPtr<OdDbEvalContext> OdDbEvalContext::createObject() { return OdRxObjectImpl<OdDbEvalContext>::createObject(); }

void OdDbEvalContext::insertPair(const OdDbEvalContextPair& pair) { m_map.emplace(pair.key(), pair.value()); }

void OdDbEvalContext::removeKey(const OdString& key) { m_map.erase(key); }

bool OdDbEvalContext::findPair(OdDbEvalContextPair& pair) const {
  const auto found = m_map.find(pair.key());
  if (found == m_map.end()) return false;
  pair.setValue(found->second);
  return true;
}

OdDbEvalContextIteratorPtr OdDbEvalContext::newIterator() const {
  return OdRxObjectImpl<OdDbEvalContextIterator>::createObject(&m_map);
}

OdDbEvalContextIterator::OdDbEvalContextIterator(const OdDbEvalContextMap* map) : m_map(map) {
  if (m_map) m_at = m_map->begin();
}

void OdDbEvalContextIterator::start() {
  if (m_map) m_at = m_map->begin();
}

bool OdDbEvalContextIterator::next() {
  if (done()) return false;
  ++m_at;
  return true;
}

bool OdDbEvalContextIterator::done() const { return !m_map || m_at == m_map->end(); }

OdDbEvalContextPair OdDbEvalContextIterator::current() const {
  if (done()) return OdDbEvalContextPair();
  return OdDbEvalContextPair(m_at->first, m_at->second);
}
