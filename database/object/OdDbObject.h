#pragma once
// Every object that a drawing database holds. The public object is thin: one owning pointer to its
// implementation object, which keeps the reference count and the whole open state.

#include <cstddef>

#include "gi/interfaces/OdGiDrawable.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/containers/OdSmartPtr.h"
#include "database/object/OdDbObjectId.h"

class OdDbObjectImpl;
class OdDbObjectReactor;
class OdDbDatabase;
class OdDbFiler;
class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbAuditInfo;
class OdDbIdMapping;
struct OdDbIdMapPair;
class OdDbUndoFiler;
class OdDbEntity;
class OdResBuf;
class OdString;
class OdGsCache;
class OdDbXrecord;
class OdDbDictionary;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

class OdDbObject : public OdGiDrawable {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObject);

  // Takes ownership of an implementation object made by the derived class.
  explicit OdDbObject(OdDbObjectImpl* impl);
  // Allocates a plain implementation object.
  OdDbObject();
  OdDbObject(const OdDbObject&) = delete;
  OdDbObject& operator=(const OdDbObject&) = delete;

  // Virtual operations in their fixed order: those of OdRxObject and OdGiDrawable first.
  void addReference() override;
  void releaseReference() override;
  OdInt32 referenceCount() const override;
  void copyContentsFrom(const OdRxObject* source) override;

  bool isDatabaseResident() const override;
  OdDbIdStub* objectIdentity() const override;
  void attachGsNode(OdGsCache* node) override;
  OdGsCache* attachedGsNode() const override;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;

  virtual void assignOwnerId(const OdDbObjectId& ownerId);
  // A non-zero result refuses the open.
  virtual OdResult openRequestHook(OdDb::OpenMode mode);
  virtual void beforeCloseHook();
  // A non-zero result vetoes the erase or unerase.
  virtual OdResult eraseRequestHook(bool erasing);
  virtual void identityHandOverHook(OdDbObject* newObject);
  virtual void identitySwapHook(const OdDbObjectId& otherId, bool swapXData, bool swapExtDict);
  virtual void auditObject(OdDbAuditInfo* auditInfo);
  virtual OdResult readDxf(OdDbDxfFiler* filer);
  virtual void writeDxf(OdDbDxfFiler* filer) const;
  virtual OdResult readDwgFields(OdDbDwgFiler* filer);
  virtual void writeDwgFields(OdDbDwgFiler* filer) const;
  virtual OdResult readDxfFields(OdDbDxfFiler* filer);
  virtual void writeDxfFields(OdDbDxfFiler* filer) const;
  virtual OdResult readDxfFieldsR12(OdDbDxfFiler* filer);
  virtual void writeDxfFieldsR12(OdDbDxfFiler* filer) const;
  virtual int duplicateRecordMode() const;
  virtual OdResBufPtr xDataFor(const OdString& appName) const;
  virtual void replaceXData(const OdResBuf* chain);
  virtual void applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass);
  virtual void attachPersistentReactor(const OdDbObjectId& reactorId);
  virtual void detachPersistentReactor(const OdDbObjectId& reactorId);
  virtual void childModifiedNotice(const OdDbObject* subObject);
  virtual void firePendingNotifications();
  virtual OdDbObjectPtr makeDeepCopy(OdDbIdMapping& idMap, bool primary) const;
  virtual OdDbObjectPtr makeWblockCopy(OdDbIdMapping& idMap, bool primary) const;
  virtual void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap);
  // What this object receives as a persistent reactor of another object; all do nothing.
  virtual void notificationHookA(const OdDbObject* object, const OdDbObject* copy);  // copied
  virtual void notificationHookB(const OdDbObject* object, bool erased);  // erased
  virtual void notificationHookC(const OdDbObject* object);  // deleted (never sent)
  virtual void notificationHookD(const OdDbObject* object);  // opened for modify
  virtual void notificationHookE(const OdDbObject* object);  // modified
  virtual void notificationHookF(const OdDbObject* object, const OdDbObject* other);  // sub-object
  virtual void notificationHookG(const OdDbObject* object);  // modify undone
  virtual void notificationHookH(const OdDbObject* object);  // xdata modified
  virtual void notificationHookI(const OdDbObject* object);  // unappended
  virtual void notificationHookJ(const OdDbObject* object);  // reappended
  virtual void notificationHookK(const OdDbObjectId& id);  // closed
  virtual void notificationHookL(const OdDbObject* object);  // graphics modified
  virtual int filerVersionFor(const OdDbFiler* filer, int* maintenance = nullptr) const;
  virtual void requiredSaveVersion(int& version, int& maintenance) const;
  virtual void notifyStubOnce(int format, int version, void* unused);
  virtual OdDbEntity* asEntity();
  // The object as a drawable: itself for entities, block, layer, linetype and view table records,
  // backgrounds and render settings; null for every other object.
  OdGiDrawable* asDrawable();
  virtual OdUInt32 overrulableSmallQuery(void* argument) const;
  virtual OdDbObjectId attachField(const OdString& name, OdDbObject* field);
  virtual OdDbObjectId removeFieldByName(const OdString& name);
  virtual OdResult removeFieldById(const OdDbObjectId& fieldId);
  virtual OdRxClass* forwardToImplPassThrough(OdRxClass* cls) const;
  virtual OdUInt32 overrulableSmallQueryDefault() const;
  virtual OdDbObjectPtr makeDeepCopyDefault(OdDbIdMapping& idMap) const;
  virtual OdDbObjectPtr makeWblockCopyDefault(OdDbIdMapping& idMap) const;

  // Checks and flags.
  // The implementation when the object is open; else OdError 61 (also for a null object).
  OdDbObjectImpl* requireReadable() const;
  // The write check of every setter: OdError_WithId 62 unless open for write; records undo.
  void requireWritable(bool autoUndo = true, bool notify = true);
  // OdError 12 unless open for notify.
  void requireOpenState() const;
  bool isOpenForWrite() const;
  bool changedFlagSet() const;
  // Sets or clears the changed flag (0x80) of an object open for write; nothing otherwise.
  void assignChangedFlagWhenWritable(bool changed);
  bool notifyPendingFlagSet() const;
  bool changedByUndo() const;
  bool flagOneSet() const;
  bool flagTwoSet() const;
  bool isNewOrChanged() const;

  OdDbObjectId ownId() const;
  bool isInDatabase() const;
  OdDbDatabase* residentDatabase() const;
  void handleRef(OdUInt64& handle) const;
  OdDbObjectId recordedOwnerId() const;
  bool isErasedChecked() const;
  bool isEraseStateDifferent() const;
  OdArray<OdDbObjectId> persistentReactorIds() const;
  OdArray<OdDbObjectReactor*> transientReactors() const;
  void addTransientReactor(OdDbObjectReactor* reactor);
  void removeTransientReactor(OdDbObjectReactor* reactor);

  // Extension dictionary, persistent reactors and fields (OdDbObjectExtDict.cpp).
  // Read check; the id of the live extension dictionary of a resident object, else the null id.
  OdDbObjectId extensionDictionaryId() const;
  // Read check; makes or revives the hard-owning extension dictionary (write access needed then).
  // Throws the bare OdResult eNoDatabase for an object that is not resident.
  void ensureExtensionDictionary();
  // Read check; erases an extension dictionary without entries. True when none is left.
  bool dropEmptyExtensionDictionary();
  // The xrecord under the name in the extension dictionary, made (with the dictionary) when missing;
  // a present one gets the duplicate-record mode.
  OdSmartPtr<OdDbXrecord> namedXrecordInExtensionDictionary(const OdString& name, int duplicateRecordMode = 1);
  // Read check; whether the id is in the persistent reactor list.
  bool holdsPersistentReactor(const OdDbObjectId& reactorId) const;
  // Read check; the entry "ACAD_FIELD" of a live extension dictionary, else the null id.
  OdDbObjectId fieldDictionaryId() const;
  // Null when there is no field dictionary; OdError_NotThatKindOfClass for another class.
  OdSmartPtr<OdDbDictionary> openFieldDictionary(OdDb::OpenMode mode = OdDb::kForRead) const;
  bool hasFields() const;
  OdDbObjectId fieldIdByName(const OdString& name) const;
  // For an object not in a database, looked up in its in-memory fields.
  OdDbObjectPtr openFieldByName(const OdString& name, OdDb::OpenMode mode = OdDb::kForRead) const;
  // An xrecord under nested dictionaries of the extension dictionary. Bit 0 of createFlags creates
  // what is missing (the new xrecord gets the merge style); null when missing and not created.
  OdSmartPtr<OdDbXrecord> openXrecordByPath(const OdArray<OdString>& path, int createFlags = 0, int mergeStyle = 1);
  OdSmartPtr<OdDbXrecord> openXrecordByName(const OdString& name, int createFlags = 0, int mergeStyle = 1);

  void upgradeToWrite();
  void closeAfterUse();
  OdResult setErasedState(bool erasing);

  static OdDbObjectPtr castFromRx(OdRxObject* object);

  // Undo.
  // The recorder for the caller's tagged record after a write check without automatic undo; null when
  // nothing is to be recorded.
  OdDbUndoFiler* undoRecorderFor() const;
  void suppressUndo(bool suppress);
  void writeEraseUndoRecord(bool erasing);
  void writeAppendUndoRecord(bool erasing);
  void writeUndoMarkRecord(OdInt32 addMark, OdInt32 undoMark);
  // Writes the head of a translation record; the caller writes the id pairs and a null id.
  OdDbUndoFiler* writeXDataXlateUndoHead();
  // Writes the head of a sub-object record; the caller writes the rest.
  OdDbUndoFiler* writeSubObjectUndoHead();

  // Identity exchange with another object.
  void transferIdentityTo(OdDbObject* newObject, bool moveXData, bool takeExtDict);
  void swapIdentityWith(const OdDbObjectId& otherId, bool swapXData, bool swapExtDict);

  // Extended data transfer (defined with the extended data).
  OdResult readDwgXData(OdDbDwgFiler* filer);
  // The extended data alone, as readDwgXData reads it.
  void writeDwgXData(OdDbDwgFiler* filer) const;
  // The object's complete state: its DWG fields, then its extended data.
  OdResult readXDataFromDwg(OdDbDwgFiler* filer);
  void writeXDataForRegApps(OdDbDwgFiler* filer) const;
  void rewriteXDataThroughFiler(OdDbDwgFiler* filer);

  static void* operator new(std::size_t bytes);
  static void operator delete(void* block);
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

 protected:
  ~OdDbObject() override;
  // A holder that keeps the implementation in its own storage clears this in its destructor.
  OdDbObjectImpl* m_pImpl;

  friend class OdDbObjectImpl;
};

// Registers and retires the reactor and overrule classes of database objects (OdError 312 / 254 on a
// second registration / a retirement without one).
void odDbRegisterObjectCoreClasses();
void odDbUnregisterObjectCoreClasses();
