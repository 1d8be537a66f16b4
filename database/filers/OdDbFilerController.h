#pragma once
// A filer controller drives one load or save of a whole drawing: it holds the database, the stream,
// the file version, the progress meter, the audit information of a recover and the queue of ids
// still to be loaded. Every DWG and DXF loader derives from it.

#include "runtime/containers/OdArray.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/threads/OdMutexAux.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/errors/OdResult.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"
#include "database/object/OdDbObjectId.h"
#include "database/filers/OdDbDwgVersion.h"

#include <cstddef>
#include <vector>

class OdStreamBuf;
class OdDbDatabase;
class OdDbAuditInfo;
class OdDbHostAppServices;
class OdDbHostAppProgressMeter;
class OdDbIdStub;

// An id with the kind of reference through which it was reached.
struct OdDbTypedId {
  OdDbObjectId id;
  OdInt32 kind = 0;
};

// What a reader hands over with the drawing it read: the facts by which the steps after the load
// (OdDbDatabase::completeLoadFromController) differ from one reader to another. The steps ask no
// reader which it is.
class OdDbLinksAsRead;

struct OdDbLoadHandover {
  // The version read, with its maintenance release.
  OdInt32 version = 0;
  OdInt32 maintenance = 0;
  // The form of the file, as the variable dictionary and the conversion take it: 0 DWG, 1 DXF.
  OdInt32 fileFormat = 0;
  // What the database keeps of the reader (OdDbDatabase::dxfLoadState): 1 when the DXF loader
  // filled it, else 0.
  OdInt32 loadedRecordsMarker = 0;
  // The file's header names the standard records by their ids; else they are found by their names.
  bool namesStandardIds = true;
  // The file keeps each layout's list of its viewports; else the lists are made from the viewports
  // the layout's block holds.
  bool keepsLayoutViewportLists = true;
  // Each block reference's block is bound as the reference is read; else (a file that names its
  // blocks by name) only once every record is in, and a block link is not judged as the reference
  // is brought up.
  bool bindsBlockLinksAsRead = true;
  // The tables list their records by handle: a record that names a table its owner, though the
  // table does not list it, is listed again.
  bool listsTableRecordsByHandle = true;
  // The reader took back the header variables that the drawing parks in records of its own, and
  // learnt the version only as it read; else the steps take back those the version parks: the
  // round-trip record, the variable dictionary in its old form or in its newer one, and the record
  // of the variables R2007 added.
  bool takesParkedHeaderVariables = false;
  bool parksHeaderRoundTrip = false;
  bool parksOldVariableDictionary = false;
  bool parksVariableDictionary = false;
  bool parks2007HeaderVariables = false;
  // The reader brought each object up to the current version as it read it; else the conversion
  // brings the drawing up from its roots.
  bool upgradesObjectsAsRead = true;
  // The links of the objects the reader settled as it read them (OdDbLinksAsRead), which the link
  // checks after the load pass by; null where it settled none. The reader's own.
  OdDbLinksAsRead* linksAsRead = nullptr;
  // The objects read without an owner, and the objects among which their owners are looked for.
  std::vector<OdDbObjectId> ownerless;
  std::vector<OdDbObjectId> ownerCandidates;
};

class OdDbFilerController : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbFilerController);

  // Virtual operations in their fixed order, after those of OdRxObject.
  // The version and, through the optional out-parameter, its maintenance release.
  virtual OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const;
  // Answers 13 "Unsupported method" here; the newer loaders read an object at a file position.
  virtual OdResult readObjectAtPosition(OdUInt64 position, OdDbObjectPtr& object);
  virtual OdDbObjectPtr readOneObject(OdUInt64 position) = 0;
  // The stub whose object a load resolver is reading now, or null: a record naming its handle
  // needs no lookup of it. Set around readOneObject by the resolver, outer reads restored after.
  OdDbIdStub* stubBeingRead() const noexcept { return m_stubBeingRead; }
  void setStubBeingRead(OdDbIdStub* stub) noexcept { m_stubBeingRead = stub; }
  // True while a load of this controller runs that holds it (see LoadHold): a read within that
  // load needs no reference of its own to keep the controller alive.
  bool isHeldByLoad() const noexcept { return m_heldByLoad != 0; }
  // Replaces the stream (the old one released, the new one referenced); nothing when it is the same.
  virtual void attachStream(OdStreamBuf* stream);
  virtual void attachStreamWithValue(OdStreamBuf* stream, OdInt32 value);
  virtual void readPreviewImages();
  virtual void readPreviewAtHeaderAddress();
  virtual void attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter);
  // The main load of a loader.
  virtual void runLoad();
  virtual void takeDatabaseState();
  virtual void endOperation();
  // The host's meter when the controller holds none, begun with the text, its limit the number of
  // object ids of the database.
  virtual void startProgress(const OdString& text);
  // Ends the meter and gives it back to the host.
  virtual void stopProgress();
  // True when objects may stay on the file and be paged in on demand.
  virtual bool pagesObjects() const;
  virtual void useAuditInfo(OdDbAuditInfo* auditInfo);
  virtual OdDbAuditInfo* currentAuditInfo() const;
  virtual void setPassword(const OdString& password);
  // A database holding the file header and header variables only, with one reference for the
  // caller; null here.
  virtual OdDbDatabase* loadHeaderOnly(OdDbHostAppServices* services);

  // After the table: the stub of an object read from the file with a null owner, whose owner is to
  // be settled after loading. Nothing here; the DWG loaders keep them.
  virtual void recordStubWithoutOwner(OdDbIdStub* stub);
  // True when the main load itself takes back the header variables that old files keep in the
  // drawing's dictionaries (the recovering loader does); the reader then leaves them alone.
  virtual bool convertsHeaderVariables() const;
  // What the load hands over to the steps after it, once its main load ran. Here the facts of a DWG
  // file of its version; the other readers say their own.
  virtual OdDbLoadHandover handOver();
  // The reader's references bound once every record is in (a DXF file names records that come
  // later in it), while the controller is still attached. Nothing here.
  virtual void resolveDeferredReferences();
  // True when a writer leaves the object out of the file it writes (a record it cannot make
  // whole): lists and chains of its owner then pass over it. False here.
  virtual bool leavesOut(const OdDbObjectId& id) const;
  // Lets a writer of files that keep a block's entities as a chain order the chain of the block's
  // entity ids (which it may only permute). Nothing here.
  virtual void orderEntityChain(const OdDbObjectId& blockId, std::vector<OdDbObjectId>& ids) const;
  // Hears of each id a DXF filer writes under an owner code (350 to 369): a DXF writer writes the
  // owned objects after their owner. Nothing here.
  virtual void noteOwnedIdWritten(const OdDbObjectId& id);
  // The VBA project bytes that files of R2004 and later keep in a section of their own, outside
  // the project's object: a reader fills the array (sized by it) from that section, a writer keeps
  // the bytes for it. Nothing here.
  virtual void readVbaProject(OdUInt32 count, OdArray<OdUInt8>& bytes);
  virtual void keepVbaProject(const OdArray<OdUInt8>& bytes);

  // Not virtual.
  OdDbDatabase* database() const { return m_database; }
  // Called by a database that goes away while it holds this controller: nothing of it is read
  // afterwards.
  void forgetDatabase() { m_database = nullptr; }
  OdStreamBuf* stream() const { return m_stream; }
  void setFileVersion(OdDb::DwgVersion version, OdInt32 maintenanceVersion);
  bool isPartialLoad() const { return m_partialLoad != 0; }
  void setPartialLoad(bool on) { m_partialLoad = on ? 1 : 0; }
  // The second flag of the controller; the read clears it.
  bool pendingFlag() const { return m_pending != 0; }
  void setPendingFlag(bool on) { m_pending = on ? 1 : 0; }
  OdInt32 streamValue() const { return m_streamValue; }
  OdDbHostAppProgressMeter* progressMeter() const { return m_meter; }
  // The number of ids of the attached database (0 without one).
  OdInt32 objectIdCount() const;
  bool isQueueDisabled() const { return m_queueDisabled != 0; }
  void setQueueDisabled(bool on) { m_queueDisabled = on ? 1 : 0; }
  bool isMultiThreaded() const { return m_multiThreaded != 0; }
  OdInt32 loadThreadCount() const { return m_threadCount; }
  void setLoadThreads(OdInt32 count);

  // The queue of ids still to load, first in first out.
  void queueForLoading(const OdDbObjectId& id, OdInt32 kind);
  bool isLoadQueueEmpty() const { return m_queueHead >= m_queue.size(); }
  OdUInt32 loadQueueLength() const { return static_cast<OdUInt32>(m_queue.size() - m_queueHead); }
  OdDbTypedId takeNextFromQueue();

  // Every id of the database loses the transient flags 0x20 and 0x40 of its stub.
  void clearLoadMarks();

  // Restoring proxies into their real objects may be asked to wait (while other threads still read
  // the drawing): the proxy's id is then queued and restored by restoreQueuedProxies.
  bool restoresWait() const { return m_restoreWait != 0; }
  void setRestoresWait(bool on) { m_restoreWait = on ? 1 : 0; }
  // Under the controller's lock; erased or missing ids are not queued.
  void queueProxyForRestore(const OdDbObjectId& id);
  OdUInt32 proxiesWaitingCount() const { return m_proxiesToRestore.length(); }
  // Clears the wait flag and restores every queued id that still holds a proxy; a restored object
  // finishes its own load, and a proxy whose restore removes it leaves the drawing.
  void restoreQueuedProxies();

 protected:
  OdDbFilerController();
  ~OdDbFilerController() override;

  // Held by a load for its whole run, once instead of by each object read within it.
  class LoadHold {
   public:
    explicit LoadHold(OdDbFilerController* controller) : m_controller(controller), m_wasHeld(controller->m_heldByLoad) {
      controller->m_heldByLoad = 1;
    }
    ~LoadHold() { m_controller->m_heldByLoad = m_wasHeld; }  // before the reference goes
    LoadHold(const LoadHold&) = delete;
    LoadHold& operator=(const LoadHold&) = delete;

   private:
    OdSmartPtr<OdDbFilerController> m_controller;
    OdUInt8 m_wasHeld;
  };

  OdDbDatabase* m_database = nullptr;  // not counted: the database holds the controller
  OdStreamBuf* m_stream = nullptr;  // counted
  OdDb::DwgVersion m_version = OdDb::kDwgVersionCurrent;
  OdInt32 m_maintenanceVersion = OdDb::kDwgMaintenanceCurrent;
  OdUInt8 m_partialLoad = 0;
  OdUInt8 m_pending = 0;
  // A plain vector: a load adds and takes one id per object, mostly emptying the queue each time.
  std::vector<OdDbTypedId> m_queue;
  std::size_t m_queueHead = 0;
  OdInt32 m_streamValue = 0;
  OdDbAuditInfo* m_auditInfo = nullptr;  // not counted
  OdDbHostAppProgressMeter* m_meter = nullptr;
  OdInt32 m_counter = 0;
  OdUInt8 m_multiThreaded = 0;
  OdUInt8 m_queueDisabled = 0;
  // Loading on one thread locks nothing; the queue is shared only while several threads read.
  OdMutexAux m_queueLock;
  OdMutex m_spareLock;
  OdMutex m_meterLock;
  OdArray<OdDbObjectId> m_deferredIds;
  OdInt32 m_threadCount = 1;
  OdArray<OdDbObjectId> m_proxiesToRestore;  // guarded by m_spareLock
  OdUInt8 m_restoreWait = 0;
  OdDbIdStub* m_stubBeingRead = nullptr;
  OdUInt8 m_heldByLoad = 0;
};

using OdDbFilerControllerPtr = OdSmartPtr<OdDbFilerController>;
