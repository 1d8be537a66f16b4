#pragma once
// The implementation object behind every database object: everything the object knows about its own
// life (reference count, id, database, open state, reactors, extended data) lives here.

#include <cstddef>

#include "platform/Atomic.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"
#include "database/object/OdDbIdList.h"
#include "database/object/OdDbObjectId.h"

class OdDbObject;
class OdDbObjectReactor;
class OdDbDatabase;
class OdDbDxfFiler;
class OdDbDwgFiler;
class OdDbAuditInfo;
class OdDbXDataBlock;
class OdResBuf;
class OdRxClass;
class OdRxDictionary;
class OdEntityContainerChainLinks;
class OdString;
class OdGsCache;
class OdProxyStuff;
class OdEntityContainer;
class OdDbContextDataHolder;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

class OdDbObjectImpl {
 public:
  // State flags; bits not listed belong to derived classes.
  enum StateFlags : OdUInt32 {
    kFlagOne = 0x1,
    kFlagTwo = 0x2,
    kInitialBit = 0x8,
    kOwnVersionWrite = 0x40,
    kGraphicsChanged = 0x80,
    kXDataReplaced = 0x100,
    kAppendPending = 0x200,
    kOpenForNotify = 0x400,
    kNotifying = 0x800,
    kOpen = 0x1000,
    kChangedByUndo = 0x2000,
    kOpenForWrite = 0x4000,
    kErasedAnnounced = 0x8000,
    kInTransaction = 0x10000,
    kModified = 0x20000,
    kUndoAppendChange = 0x40000,
    kReleaseMask = 0x7ff80,  // cleared by release and by resetting the open mode
    kNewObjectFlags = 0x25208  // a new object: open for write, modified, appended notice pending
  };

  OdDbObjectImpl();
  OdDbObjectImpl(const OdDbObjectImpl&) = delete;
  OdDbObjectImpl& operator=(const OdDbObjectImpl&) = delete;

  // Virtual operations in their fixed order.
  // Runs the destructor, then frees the block when asked.
  virtual void destroyAndFree(bool freeBlock);
  virtual void setModifiedFlags(bool modified);
  virtual void writeXDataDxf(OdDbDxfFiler* filer) const;
  virtual bool hasXDataForVersion(int version, int filerKind = 0) const;
  virtual OdProxyStuff* proxyStuffPart();
  virtual OdEntityContainer* entityContainerPart();
  // Consulted before an erased object without undo is detached for good.
  virtual bool implFlagQuery() const;
  virtual void beforeDxfWrite(OdDbDxfFiler* filer);
  // The class written as the record's class; proxies answer the class they stand for.
  virtual OdRxClass* passThroughValue(OdRxClass* cls) const;
  virtual void auditImpl(OdDbAuditInfo* auditInfo);
  virtual void auditXData(OdDbAuditInfo* auditInfo);
  virtual OdResBufPtr xDataForApp(const OdString& appName, int layerNameMode) const;
  virtual void storeXData(const OdResBuf* chain, OdUInt32 sizeLimit, bool idsAllowed);
  // 0 when the group is not consumed.
  virtual OdResult readDxfGroupImpl(OdDbDxfFiler* filer, int groupCode, void* reserved);
  // The extension dictionary's conversion (its "ACAD_FIELD" entry removed for
  // versions up to R2000 without the round trip) and a step of the conversion meter.
  virtual void downgradeForSave(OdDbObject* object, int format, int version);
  virtual void upgradeAfterLoad(OdDbObject* object, int format, int version);
  virtual void emptyImplHook();
  virtual void childModifiedImpl(OdDbObject* object, const OdDbObject* subObject);
  virtual OdDbContextDataHolder* attachedDataHolder() const;
  virtual void threeArgImplHook(void* first, void* second, void* third);
  virtual bool isEntityImpl() const;
  virtual bool isAnnotativeImpl() const;
  // The old format's chain links the implementation keeps; null when it keeps none.
  virtual OdEntityContainerChainLinks* chainLinksPart();
  // The annotative flag of the "AcadAnnotative" extended data ("AnnotativeData" { format, flag });
  // without those, of the "AcadAnnotativeDecomposition" marker.
  // The same, or false when the flag item holds no small integer.
  bool hasAnnotativeXData() const;
  // The flag item (the fifth from the application name) holds 1; false for a shorter chain;
  // OdError 68 (invalid result buffer) when that item holds no 8- or 16-bit integer.
  bool isAnnotativeByXData() const;

  // The implementation of an object; no check.
  // Inline: asked for by every step of a load.
  static inline OdDbObjectImpl* getImpl(const OdDbObject* object);

  // Open mode: 1 write, 0 read, 2 notify, -1 not open.
  OdInt32 openMode() const;
  // 0 read, 1 write, 2 notify (also write); -1 resets the mode and the change flags.
  void setOpenMode(OdInt32 mode);
  bool flagSet(OdUInt32 bits) const noexcept { return (m_flags & bits) != 0; }
  void setFlags(OdUInt32 bits, bool on = true) noexcept { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }

  // Sets or clears the stub's erased flag.
  void markStubFlag(bool erased);
  // The owner recorded in the stub; null without a stub.
  OdDbObjectId ownerIdFromStub() const;
  // Throws OdError 138 when the object has no stub.
  void storeInOwnerRecord(const OdDbObjectId& owner);

  // The extension dictionary member: the id of a resident object's extension dictionary, or the
  // owned in-memory dictionary of an object not in a database.
  OdDbObjectId extensionDictionaryMemberId() const {
    return m_id.isNull() ? OdDbObjectId() : OdDbObjectId(static_cast<OdDbIdStub*>(m_extensionDictionary));
  }
  void setExtensionDictionaryMemberId(const OdDbObjectId& id);
  OdRxDictionary* inMemoryDictionary() const;
  // Takes over one reference; the previous dictionary is released.
  void setInMemoryDictionary(OdRxDictionary* dictionary);
  // Clears the member; an in-memory dictionary is released.
  void clearExtensionDictionaryMember();
  // Moves the fields held in the in-memory dictionary into the database once the object is resident.
  void moveInMemoryFields(OdDbObject* object);

  // True while a transient or persistent reactor is attached. A notice to an object without any
  // only leaves the notifying flag clear, as the fan-out does.
  bool hasReactors() const noexcept { return !m_transientReactors.isEmpty() || !m_persistentReactors.isEmpty(); }

  // Notice fan-out to the transient and then the persistent reactors.
  void fireCopied(OdDbObject* object, const OdDbObject* copy);
  void fireErased(OdDbObject* object, bool erased);
  void fireOpenedForModify(OdDbObject* object);
  void fireModified(OdDbObject* object);
  void fireGraphicsModified(OdDbObject* object);
  void fireModifyUndone(OdDbObject* object);
  void fireXDataModified(OdDbObject* object);
  void fireUnappended(OdDbObject* object);
  void fireReappended(OdDbObject* object);
  void fireClosed(OdDbObject* object, const OdDbObjectId& id);
  // Transient reactors only.
  void fireDeleted(OdDbObject* object);

  // Release of one reference to the object, by the database's threading mode.
  void releaseReference(OdDbObject* object);
  // The release step itself; the count is the one before the decrement.
  void releaseStep(OdDbObject* object);

  // Frees the extended data block (defined with the extended data).
  void freeXData();

  static void* operator new(std::size_t bytes);
  static void operator delete(void* block);
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  OdAtomicCounter m_nRefCounter{1};
  OdDbObjectId m_id;
  OdDbDatabase* m_pDatabase = nullptr;
  OdInt32 m_undoTransactionMark = 0;
  OdInt32 m_transactionAddMark = 0;
  OdAtomicCounter m_undoSuppressCounter{0};
  OdUInt32 m_flags = kNewObjectFlags;
  // Either an OdDbIdStub* (resident) or an owned OdRxDictionary* (not resident).
  void* m_extensionDictionary = nullptr;
  // A style or a definition hears from every object that uses it: indexed.
  OdDbIdList<OdArray<OdDbObjectId>> m_persistentReactors;
  OdArray<OdDbObjectReactor*> m_transientReactors;  // each entry holds one reference
  OdDbXDataBlock* m_pXData = nullptr;
  OdGsCache* m_pGsNode = nullptr;  // not owned

 protected:
  virtual ~OdDbObjectImpl();
};

#include "database/object/OdDbObject.h"

inline OdDbObjectImpl* OdDbObjectImpl::getImpl(const OdDbObject* object) { return object ? object->m_pImpl : nullptr; }
