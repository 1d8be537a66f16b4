#pragma once
// An object id: one pointer to the id stub of its handle. The null pointer is the null id. Ids hold no
// reference to anything and are copied freely.

#include "runtime/base/OdTypes.h"
#include "runtime/errors/OdResult.h"
#include "database/object/OdObjectHandle.h"

class OdDbIdStub;
class OdDbDatabase;
class OdDbObject;
template <class T>
class OdSmartPtr;
typedef OdSmartPtr<OdDbObject> OdDbObjectPtr;

namespace OdDb {
enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };
}

class OdDbObjectId {
 public:
  constexpr OdDbObjectId() noexcept = default;
  constexpr OdDbObjectId(OdDbIdStub* stub) noexcept : m_stub(stub) {}

  // One process-wide null id for functions that return an id by reference.
  static const OdDbObjectId kNull;

  constexpr bool isNull() const noexcept { return m_stub == nullptr; }
  constexpr void setNull() noexcept { m_stub = nullptr; }
  constexpr operator OdDbIdStub*() const noexcept { return m_stub; }
  constexpr OdDbIdStub* stub() const noexcept { return m_stub; }

  OdDbDatabase* databaseOf() const;
  OdDbDatabase* databasePtr() const;
  const OdObjectHandle& handleValue() const;
  bool objectAvailable() const;
  bool isErasedOrMissing() const;
  bool isPendingLoad() const;

  bool operator==(const OdDbObjectId& other) const;
  bool operator!=(const OdDbObjectId& other) const { return !(*this == other); }
  bool operator<(const OdDbObjectId& other) const;

  // Replaces the id by its redirection target (null when a redirected stub has none).
  void resolveRedirection();
  void markPermanentlyErased();
  void bindObject(OdDbObject* object);

  // The out pointer is cleared first in all three.
  OdResult openObject(OdDbObjectPtr& object, OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  OdDbObjectPtr fetchObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  OdDbObjectPtr fetchObjectOrThrow(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;

 private:
  OdDbIdStub* m_stub = nullptr;
};

// Reference kinds filed by the DWG and DXF filers; they share the id's layout.
class OdDbSoftPointerId : public OdDbObjectId {
 public:
  using OdDbObjectId::OdDbObjectId;
  constexpr OdDbSoftPointerId(const OdDbObjectId& id) noexcept : OdDbObjectId(id) {}
};
class OdDbHardPointerId : public OdDbSoftPointerId {
 public:
  using OdDbSoftPointerId::OdDbSoftPointerId;
  constexpr OdDbHardPointerId(const OdDbObjectId& id) noexcept : OdDbSoftPointerId(id) {}
};
class OdDbSoftOwnershipId : public OdDbObjectId {
 public:
  using OdDbObjectId::OdDbObjectId;
  constexpr OdDbSoftOwnershipId(const OdDbObjectId& id) noexcept : OdDbObjectId(id) {}
};
class OdDbHardOwnershipId : public OdDbSoftOwnershipId {
 public:
  using OdDbSoftOwnershipId::OdDbSoftOwnershipId;
  constexpr OdDbHardOwnershipId(const OdDbObjectId& id) noexcept : OdDbSoftOwnershipId(id) {}
};
