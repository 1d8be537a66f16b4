#pragma once
// The id stub: one per handle of a database, kept for the database's life so ids never dangle.

#include "database/object/OdDbObjectId.h"

class OdRxObject;
class OdDbIdStub;

// The stub's object changed after the load settled its links (OdDbLinksAsRead::unsettle).
void odDbLinksUnsettled(OdDbIdStub* stub) noexcept;

class OdDbIdStub {
 public:
  enum Flags : OdUInt32 {
    kModified = 0x1,
    kErased = 0x2,
    kDxfWritten = 0x20,
    kRedirected = 0x100,
    kNoLock = 0x200,
    kPinned = 0x400,
    kUpgraded = 0x800,
    // The handle is none a file gave the record: the loader made it for a record the file gave no
    // handle (or the database for an object added without one), or gave it in place of the
    // file's, which another record holds. The repair report names records by the file's handles.
    kHandleMade = 0x1000,
    kHandleGiven = 0x2000,
    // The links the checks after a load look at were looked at as the reader read the object, and
    // none needs a look after the load (OdDbLinksAsRead): the load's walk of the checks passes the
    // stub by. Cleared, and the load told (odDbLinksUnsettled), whenever the stub's object changes.
    kLinksSettled = 0x4000,
    // A DXF load that fills its own database read a record into the stub (a second record of the
    // handle is read under a handle of its own), and for kHandleShared other records of the file
    // carry its handle: the loader's lists of them are looked in only for such a stub.
    kRecordRead = 0x8000,
    kHandleShared = 0x40,
    kExt10000 = 0x10000,
    kExtTarget = 0x20000,  // redirection target or id-map value (a stub pointer)
    kExtPaging = 0x40000,  // paging record
    kExtDirect = 0x800000,  // the extension field is the one entry's value
    kInIdMap = 0x1000000,
    kHasMapValue = 0x2000000,
    kMapFlag2 = 0x4000000,
    kMapFlag1 = 0x8000000,
    kPermErased = 0x10000000,
    kPendingLoad = 0x20000000,
    kReadByLoader = 0x40000000,
    kPlaceholder = 0x80000000u,
    kErasedMask = 0x10000002
  };

  OdUInt32 flags() const noexcept { return m_flags; }
  bool flagSet(OdUInt32 bits) const noexcept { return (m_flags & bits) != 0; }
  void setFlags(OdUInt32 bits, bool on = true) noexcept { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }

  const OdObjectHandle& handle() const noexcept { return m_handle; }
  OdRxObject* object() const noexcept { return m_object; }
  const OdDbObjectId& ownerId() const noexcept { return m_owner; }
  void setOwnerId(const OdDbObjectId& owner) noexcept { m_owner = owner; }
  OdDbDatabase* database() const noexcept { return m_database; }

  // Extension entries, at most one per kind; a kind is one bit from 0x10000 up to 0x400000.
  // Reading a missing entry gives null; setting a value that is not a kind throws OdError 5;
  // removing a missing entry does nothing.
  void* extensionEntry(OdUInt32 kind) const;
  void setExtensionEntry(OdUInt32 kind, void* value);
  void removeExtensionEntry(OdUInt32 kind);

  // Stores the object (reference swap), clears the erased bits and sets the object's id and database;
  // returns the database.
  OdDbDatabase* bindObject(OdDbObject* object);
  // Swaps the held object without touching flags or the object.
  void replaceObjectReference(OdRxObject* object);
  // The same, the stub taking over a reference the caller holds to the new object.
  void adoptObjectReference(OdRxObject* object);
  // Forgets the held object without releasing it: for a holder that is itself being destroyed.
  void forgetObject() noexcept {
    m_object = nullptr;
    unsettleLinks();
  }
  void detachObject();
  void pinObject();

  // The object held in memory, looked at without opening it: null while it waits on the file, for a
  // placeholder or a redirected stub, or when an overrule could refuse or change an open. For
  // read-only looks the engine takes itself during a load, where an open and close would change
  // nothing.
  OdDbObject* residentObjectForLook() const noexcept;

  OdResult openLoadedObject(OdDbObjectPtr& object, OdDb::OpenMode mode, bool openErased, int* previousMode = nullptr);
  OdResult openShared(OdDbObjectPtr& object, OdDb::OpenMode mode, bool openErased);

 private:
  friend class OdDbStubExtFactory;
  OdDbIdStub(OdDbDatabase* database, OdObjectHandle handle) noexcept : m_handle(handle), m_database(database) {}
  ~OdDbIdStub() = default;
  void freeExtensionList();
  // The object changes: links settled for the one before are no longer.
  void unsettleLinks() noexcept {
    if (!(m_flags & kLinksSettled)) return;
    m_flags &= ~kLinksSettled;
    odDbLinksUnsettled(this);
  }

  OdUInt32 m_flags = 0;
  void* m_extension = nullptr;
  OdObjectHandle m_handle;
  OdRxObject* m_object = nullptr;  // holds one reference
  OdDbObjectId m_owner;
  OdDbDatabase* m_database = nullptr;
};

// True while the database reads its file: stubs still pending load then count as available.
bool odDbIsReadingFile(const OdDbDatabase* database);
