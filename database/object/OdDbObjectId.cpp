// Id queries and comparisons. A redirected stub stands for its target; one step is followed.

#include "database/object/OdDbObjectId.h"

#include "database/object/OdDbIdStub.h"

#include <cstdint>

const OdDbObjectId OdDbObjectId::kNull;

namespace {

const OdObjectHandle kZeroHandle;

// The stub that stands behind `stub`: itself, or the redirection target (null without one).
OdDbIdStub* effectiveStub(OdDbIdStub* stub) {
  if (stub && stub->flagSet(OdDbIdStub::kRedirected))
    return static_cast<OdDbIdStub*>(stub->extensionEntry(OdDbIdStub::kExtTarget));
  return stub;
}

bool availableWhileReading(const OdDbIdStub* stub) {
  return stub->flagSet(OdDbIdStub::kPendingLoad) && odDbIsReadingFile(stub->database());
}

// Ids from two databases compare by what they stand for; ids of one database by stub address.
void comparedStubs(OdDbIdStub* a, OdDbIdStub* b, OdDbIdStub*& left, OdDbIdStub*& right) {
  if (a && b && a->database() != b->database()) {
    left = effectiveStub(a);
    right = effectiveStub(b);
  } else {
    left = a;
    right = b;
  }
}

}  // namespace

OdDbDatabase* OdDbObjectId::databaseOf() const { return m_stub ? m_stub->database() : nullptr; }

OdDbDatabase* OdDbObjectId::databasePtr() const {
  OdDbIdStub* stub = effectiveStub(m_stub);
  return stub ? stub->database() : nullptr;
}

const OdObjectHandle& OdDbObjectId::handleValue() const {
  OdDbIdStub* stub = effectiveStub(m_stub);
  return stub ? stub->handle() : kZeroHandle;
}

bool OdDbObjectId::objectAvailable() const {
  if (!m_stub) return false;
  return m_stub->object() != nullptr || availableWhileReading(m_stub);
}

bool OdDbObjectId::isErasedOrMissing() const {
  if (!m_stub) return true;
  if (m_stub->object() || availableWhileReading(m_stub)) return m_stub->flagSet(OdDbIdStub::kErasedMask);
  return true;
}

bool OdDbObjectId::isPendingLoad() const { return m_stub && m_stub->flagSet(OdDbIdStub::kPendingLoad); }

bool OdDbObjectId::operator==(const OdDbObjectId& other) const {
  OdDbIdStub* left;
  OdDbIdStub* right;
  comparedStubs(m_stub, other.m_stub, left, right);
  return left == right;
}

bool OdDbObjectId::operator<(const OdDbObjectId& other) const {
  OdDbIdStub* left;
  OdDbIdStub* right;
  comparedStubs(m_stub, other.m_stub, left, right);
  return reinterpret_cast<std::uintptr_t>(left) < reinterpret_cast<std::uintptr_t>(right);
}

void OdDbObjectId::resolveRedirection() { m_stub = effectiveStub(m_stub); }

void OdDbObjectId::markPermanentlyErased() {
  if (!m_stub) return;
  m_stub->setFlags(OdDbIdStub::kPermErased);
  m_stub->detachObject();
}
