#pragma once
// The loader of R13, R14 and R2000 drawings (file versions 17 to 23): the file header with its
// section locators, the object map, the classes, the header variables and the previews, then every
// object through the DWG object streams. The newer loaders derive from it and keep its attach,
// its object reading and its main load.

#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectId.h"
#include "fileio/OdDbClassRecordCheck.h"
#include "fileio/OdDbSharedHandleRecords.h"
#include "fileio/dwg/OdDwgInController.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "platform/ThreadParts.h"
#include "runtime/streams/OdStreamBuf.h"

#include <functional>
#include "runtime/strings/OdString.h"

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

class OdRxClass;
class OdStreamWithCrc16;
class OdDwgFileStream;
class OdDwgFileSplitStream;
class OdDbObject;

// One record of the classes section of a drawing.
struct OdDwgFileClassRecord {
  OdInt32 number = 0;
  OdUInt16 proxyFlags = 0;
  OdString appName;
  OdString className;
  OdString dxfName;
  bool wasZombie = false;
  bool isEntity = false;
  OdUInt32 drawingVersion = 0;
  OdUInt32 maintenanceVersion = 0;
  OdRxClass* boundClass = nullptr;  // null when the engine has no class of that name
  OdSmartPtr<OdRxClass> fileClass;  // the class entered in the drawing's class list
};

// Counts of what one load did with the objects of the file.
struct OdDwgLoadStatistics {
  OdUInt32 mapEntries = 0;  // handles of the object map
  OdUInt32 objectsRead = 0;  // read through their own class
  OdUInt32 objectsSkipped = 0;  // left out: their class has no reader yet
  OdUInt32 objectsFailed = 0;  // a reader failed (only counted while recovering)
  OdUInt32 recordsNotConsumed = 0;  // read, but not to the end of their record
  OdUInt32 upgradesFailed = 0;  // read, but their after-load step failed
  OdUInt32 objectsGivenBack = 0;  // left by the threads of the object pass to the calling thread
};

// The work of the multi-threaded object pass: the batch size and one reader of the objects section
// per thread (each over the section's shared pages, with its own cursor).
struct OdDwgLoadMTContext {
  OdUInt32 jobSize = 1;
  std::vector<OdSmartPtr<OdStreamBuf>> streams;
  bool checkCrc = false;  // records are checked against their CRC
  // Expands the section's pages of one stripe (thread t of n takes pages t, t + n, ...) before the
  // thread reads records, so that the threads do not all wait on the page the first of them
  // expands. Errors are left for the records' reads to meet. None: pages are expanded as read.
  std::function<void(OdUInt32 stripe, OdUInt32 stripes)> expandStripe;
};

// Runs the object pass on up to `threads` threads, fewer when the system refuses some: worker w of
// the `made` first expands stripe w of `made` (when there is an expandStripe), then reads records.
// Every thread is joined before it returns; the first exception of any worker is then thrown.
void runObjectPassWorkers(OdUInt32 threads, const std::function<void(OdUInt32 stripe, OdUInt32 stripes)>& expandStripe,
                          const std::function<void(OdUInt32 worker)>& read, const ThreadMaker& maker = {});

class OdRdFileBuf;
class OdDbLinksAsRead;

class OdDwgFileLoader : public OdDwgInController {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgFileLoader);

  // A new loader with its first reference taken over by the caller.
  static OdSmartPtr<OdDwgFileLoader> createObject();

  // Overrides of the base controller.
  // OdError 13: objects of this generation are read through readOneObject.
  OdResult readObjectAtPosition(OdUInt64 position, OdDbObjectPtr& object) override;
  OdDbObjectPtr readOneObject(OdUInt64 position) override;
  // Wraps the stream in a CRC-16 stream, attaches and reads the file structure.
  void attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) override;
  void runLoad() override;
  // The base controller's handover, and whether the links of the objects read were settled as
  // they were read.
  OdDbLoadHandover handOver() override;
  // A new database of the host holding the file header and the header variables only (ids the
  // header names stay null: the object map is not read); the caller holds its one reference.
  // Null without host services.
  OdDbDatabase* loadHeaderOnly(OdDbHostAppServices* services) override;

  // Added after the operations of OdDwgFileController, in this order.
  // The VBA project of a drawing: count bytes into an array sized to them. Only the containers of
  // R2004 and later hold one.
  void readVbaProject(OdUInt32 count, OdArray<OdUInt8>& bytes) override;
  virtual void readSections();
  virtual void readHeaderVariables();
  virtual void readClasses();
  virtual void readFreeSpaceInfo();
  // OdError 5 without a multi-thread context.
  virtual void prepareObjectPass(OdInt32 threadCount);

  // Whether objects of a type are read by the threads of the multi-threaded pass: their class has
  // bit 0x80 of its custom flags; false for types without a class.
  bool classLoadsInParallel(OdUInt32 type) const;
  // Drawings with fewer ids in their object map are read on one thread: starting the threads would
  // cost more than they save. Tests lower the bound to read small drawings on threads too.
  static constexpr OdUInt32 kFewestIdsForThreads = 2000;
  static OdUInt32 fewestIdsForThreads();
  static void setFewestIdsForThreads(OdUInt32 count);
  // The threads of the last load's object pass (1 when it ran on one).
  OdUInt32 objectPassThreads() const { return m_passThreads; }
  // Reads count bytes of a VBA project section of size bytes past its 16-byte head, while the
  // objects are read: their stream is current again afterwards, where it was.
  void readVbaSection(OdStreamBuf* section, OdUInt64 size, OdUInt32 count, OdArray<OdUInt8>& bytes);
  // How many loads of the process have read their objects on several threads, and how many
  // objects their threads gave back to the calling thread.
  static OdUInt64 threadedPassCount();
  static OdUInt64 givenBackCount();

  // The file structure of R13 to R15.
  void readFileHeader();
  void readObjectMap();
  void readHeaderVariablesSection();
  void readClassesSection();
  // The template record, and from 2004 on the template section: its last two bytes, whatever the
  // encoding of the description before them.
  void readMeasurementRecord();
  void preloadR14();

  // Objects.
  // Reads the object record at a position of the current stream through the object stream of R13
  // to R2004 files; null when it cannot be read while recovering.
  OdDbObjectPtr loadObjectAt(OdUInt64 position);
  // Creates and reads one object from a stream positioned at the start of its data; 0, 21
  // "Null object Id" or 39 "Wrong object type".
  OdResult createObjectOfType(OdDwgFileSplitStream* stream);
  // The same, giving the id the record names (null when it names none) and, when loaded is given, the
  // reference of the object read (null when none was read).
  OdResult createObjectOfType(OdDwgFileSplitStream* stream, OdDbObjectId* readId, OdDbObjectPtr* loaded = nullptr);
  OdResult readObjectFields(OdDbObject* object, OdDwgFileSplitStream* stream);

  // What one thread of the multi-threaded pass works with (OdDwgLoadMT.cpp).
  struct Worker;
  // A new object for an object type: an instance of its class, else a proxy for the drawing's class
  // or (files up to R2000) for a built-in entity type whose class is not built; null when there is
  // none. cls is the class of the type, realClass the drawing's class a proxy stands for.
  OdDbObjectPtr newObjectOfType(OdUInt16 type, OdRxClass*& cls, OdRxClass*& realClass);
  // Loads queued ids until the given id's stub has an owner or the queue is empty.
  void loadQueuedUntilOwnerKnown(const OdDbObjectId& id);
  // On: the queue of ids to load is emptied and takes no more, and restoring proxies waits (other
  // threads read the drawing); off: ids are queued again and the waiting proxies are restored.
  void setQueueDisabled(bool disabled);

  // Classes.
  // The class for an object type number (OdError 5 for 0, 169 for unknown types).
  OdRxClass* classDescriptorOfType(OdUInt32 type) const;
  void registerFileClass(const OdDwgFileClassRecord& record);
  // One record of a classes section into record; what was read before an error stays in it.
  static void readClassRecordInto(OdDwgFileStream& stream, bool withCounts, OdDwgFileClassRecord& record);
  const OdArray<OdDwgFileClassRecord>& fileClasses() const { return m_classes; }
  // 500 plus the index in the class list; OdError_InvalidKey for an unlisted class.
  OdInt32 classNumberOf(const OdRxClass* cls) const;
  OdRxClass* classOfNumber(OdInt32 number) const;

  // The bytes of one object record, read without filling them first and kept from record to
  // record. Zero bytes follow them, so that a stream reads the last ones a word at a time.
  class RecordBytes {
   public:
    static constexpr OdUInt32 kPadding = 8;
    RecordBytes() = default;
    ~RecordBytes();
    RecordBytes(const RecordBytes&) = delete;
    RecordBytes& operator=(const RecordBytes&) = delete;
    // Room for count bytes, whose values are left as they were; the length is not changed.
    OdUInt8* reserve(OdUInt32 count);
    const OdUInt8* data() const { return m_data; }
    OdUInt32 length() const { return m_length; }
    // The length and the padding after it, at most the count reserved.
    void setLength(OdUInt32 length);
    // The record where it lies in a mapped file, readable bytes from there on (the record and
    // whatever the file holds after it, at least length): nothing is copied. The bytes stay as long
    // as the mapping, past the next record read.
    void setInPlace(const OdUInt8* bytes, OdUInt32 length, OdUInt32 readable) {
      m_data = bytes;
      m_length = length;
      m_readable = readable;
    }
    OdUInt32 paddedLength() const { return m_readable; }

   private:
    OdUInt8* m_bytes = nullptr;
    const OdUInt8* m_data = nullptr;
    OdUInt32 m_capacity = 0;
    OdUInt32 m_length = 0;
    OdUInt32 m_readable = 0;
  };

  // Helpers of the readers.
  // Reads n bytes at the current position into the section buffer; OdError 5 when n is negative
  // or more than the bytes left in the file.
  void readSectionBytes(OdInt64 count);
  OdUInt16 currentCrc() const;
  // A byte count, a code byte, then the bytes most significant first.
  OdUInt64 readHandleWithCountFirst(OdUInt8& code);

  // Records of the object map that share a handle (OdDwgSharedHandles.cpp): the first entity among
  // them keeps the handle (else the first of them), each other is given a free handle and named,
  // and every reference to the handle is taken to the record of the kind its place needs.
  using SharedHandleRecord = OdDbSharedHandleRecord;
  // The references read so far from the record being read, which tell its places apart.
  struct ReferenceTrail {
    const OdDbIdStub* record = nullptr;
    OdUInt64 lastPosition = 0;
    OdDbReferenceTrail references;
    OdDbSharedHandleOccurrences occurrences;
  };
  bool sharesHandles() const { return !m_sharedHandles.empty(); }
  // For every reference read while records share handles: the id found for its handle, or the
  // record of the kind the reference needs when the handle is shared. reader is the record being
  // read (the database's own id for the header variables), position where its references stand.
  OdDbObjectId traceReference(const OdDbObjectId& found, OdUInt8 code, const OdDbObjectId& reader, OdUInt64 position,
                              ReferenceTrail& trail) const;
  // The handle the record of a stub given a free handle carries; 0 for every other stub.
  OdUInt64 carriedHandle(const OdDbIdStub* stub) const;
  // Of an id whose handle records share, the one of the class (id itself when none is, or when the
  // handle is not shared): for references read before the records were placed.
  OdDbObjectId sharedRecordOfClass(const OdDbObjectId& id, const OdRxClass* cls) const;
  // The header's root references (tables, dictionaries, the model space, the standard linetypes,
  // the current records) taken to the record of the class each names.
  void placeHeaderReferences();

  // Entities whose record names no owner, a missing one or themselves (OdDwgEntityOwners.cpp).
  // After an entity's fields are read, with the owner its stub had before: true when the record's
  // owner is no record that can hold it; the stub then keeps the earlier owner (a block whose list
  // holds the entity), or waits for the end of the load, which finds the block that holds it.
  bool settleEntityOwner(OdDbIdStub* stub, const OdDbObjectId& earlier, const OdDbObject* entity);
  // Whether the owner is a record that can hold the entity: one in memory or on the file, not the
  // entity itself. Inline: asked of every entity read.
  static bool holdsEntity(const OdDbObjectId& owner, const OdDbIdStub* entity) {
    const OdDbIdStub* stub = owner.stub();
    return stub && stub != entity && (stub->object() || stub->flagSet(OdDbIdStub::kPendingLoad));
  }
  // At the end of the load: each waiting entity takes the block whose list holds it.
  void settleWaitingOwners();

  // What the load found.
  OdUInt32 objectMapAddress() const { return m_sections[2].address; }
  const OdDwgLoadStatistics& statistics() const { return m_stats; }
  OdUInt8 appVersion() const { return m_appVersion; }
  OdUInt8 appMaintenanceVersion() const { return m_appMaintenanceVersion; }
  OdUInt16 fileCodePage() const { return m_fileCodePage; }

 protected:
  OdDwgFileLoader();
  ~OdDwgFileLoader() override;

  // A new object stream of a generation, owned by the caller.
  using ObjectStreamMaker = OdDwgFileSplitStream* (*)();
  // The maker of the loader's object streams over the split stream of a generation
  // (OdDwgLoaderObjectStream.h).
  template <typename SplitStream>
  ObjectStreamMaker objectStreamMakerOf() const;
  // What one object read in progress uses: its object stream and its record's bytes. One per
  // nesting depth, kept for the reads that follow, so that no stream is built per object.
  struct ObjectReadSlot;
  ObjectReadSlot& objectReadSlot(OdUInt32 depth, ObjectStreamMaker makeStream);

  // The one object reader of every loader: the record at a position of the current stream, read
  // through the object stream of the file's generation. A position at or beyond the objects' end
  // (the map's address, or the objects section's length) counts an error and gives null while
  // recovering, else it is OdError 169; errors of the record give null while recovering.
  // makeStream gives a new object stream of the loader's generation (objectStreamMakerOf).
  OdDbObjectPtr loadObjectRecord(OdUInt64 position, ObjectStreamMaker makeStream);
  // The framing of the object record at the current position: its MS size (two words at most
  // before R2010, five from R2010 on), from R2010 on the MC size of its handle stream in bits
  // (returned; else 0), its data into data, and its CRC. A size beyond the stream is OdError 169, or
  // is cut to what the stream holds while recovering.
  OdUInt64 readObjectRecord(RecordBytes& data);
  // The same, the bytes left in the stream from the current position being known.
  OdUInt64 readObjectRecord(RecordBytes& data, OdUInt64 left);

  // The section locator records of an R13 to R15 file header: a 32-bit count, then per record its
  // number, address and size; records of other numbers than 0 to 5 are passed over. Answers the
  // count; OdError 46 when the records cannot fit in the file.
  OdUInt32 readSectionLocatorRecords(OdDwgFileSectionsInfo& into);

  // The version pair and code page of the file header, given to the loader and the database.
  void takeFileVersion(OdInt32 version, OdInt32 maintenance);
  void takeCodePage(OdUInt16 codePage);

  // Section readers shared by the loaders; each reads from the current stream.
  // A header-variables or classes section at start: a sentinel, the size (and the high size word of
  // R2010 files after maintenance 3), the data into the section buffer, then the CRC.
  void readSentinelSection(OdUInt64 start);
  // The header variables of the section buffer, then the section's tail, through stream; from R2007
  // on its texts lie in a string stream at the end of the data (stringStream).
  void readHeaderVariablesThrough(OdDwgFileSplitStream& stream, bool stringStream);
  // The classes section of R2004 and later: the highest class number and the records after it.
  void readClassesThrough(OdDwgFileSplitStream& stream, bool stringStream);
  // The header variables and the classes of container sections, the section being current: through
  // the split stream of R2004 files, or with wideStreams through that of R2007 and later files.
  void readSectionHeaderVariables(bool wideStreams);
  void readSectionClasses(bool wideStreams);
  using SectionReader = void (OdDwgFileLoader::*)(OdDwgFileSplitStream& stream, bool stringStream);
  void readSectionThrough(bool wideStreams, SectionReader reader);
  // The auxiliary header and the summary information from the current stream position; the
  // summary texts through the loader's own short-text reader.
  void readAuxHeader();
  void readSummaryInfo();
  // The two values of the auxiliary header read last (zero before).
  OdUInt32 auxHeaderValueAt07() const { return m_auxValueAt07; }
  OdUInt32 auxHeaderValueAt53() const { return m_auxValueAt53; }
  OdUInt32 freeSpaceValue() const { return m_freeSpaceValue; }

  // The named sections of the container loaders (R2004 and later).
  // Their attach: the stream attached so far is the drawing file; then the section pass.
  void attachContainer(OdDbDatabase* database, OdDbHostAppProgressMeter* meter);
  // Makes the drawing file the current stream again.
  void attachDrawingFile();
  // Makes a section the current stream from its start, in a CRC-16 wrapper when asked.
  void attachSection(OdStreamBuf* section, bool wrapped);
  // Keeps the objects section (in a CRC-16 wrapper when asked); object locations lie below its length.
  void keepObjectsSection(OdStreamBuf* objects, OdUInt64 length, bool wrapped);
  // Makes the objects section the current stream; OdError 169 before it is kept.
  void attachObjectsSection();
  // Lets the section streams go; the container loaders do so before their container goes.
  void releaseSections();

  OdUInt8 readRawByte();
  OdUInt16 readRawUInt16();
  OdUInt32 readRawUInt32();
  void setCrc(OdUInt16 state);
  // Reads the object map in pages from the current stream, up to the page whose location offsets
  // add up to 0; every location must lie below locationBound (the file, or the objects section).
  void readObjectMapPages(OdUInt64 locationBound);
  // Before the header variables, after the map and the classes: the records of the map met under
  // a handle another record had already taken are placed and named.
  void placeSharedHandles();
  // The object type of the record at a position of the objects, and the handle it carries; 0 when
  // it does not read. With firstReference, the handle of its first reference too where the file
  // keeps its references apart (R2000 on; 0 before): a record that is no entity names its owner first.
  OdUInt16 recordTypeAt(OdUInt64 position, OdUInt64& handle, OdUInt64* firstReference = nullptr);
  // The recovery's placing of two records of a handle, each of its class: the keeper's stub keeps
  // the handle, the twin's has a free one.
  void placeRecoveredTwin(OdDbIdStub* keeper, const OdRxClass* keeperClass, OdDbIdStub* twin,
                          const OdRxClass* twinClass);
  // The map's entries met under a handle an earlier entry has, with their positions.
  std::vector<std::pair<OdDbIdStub*, OdUInt64>> m_repeatedEntries;
  // By the stub that keeps the handle: every record of the handle, the keeper first.
  std::unordered_map<const OdDbIdStub*, std::vector<SharedHandleRecord>> m_sharedHandles;
  // What the choices of the references to those handles look up in their lists.
  mutable OdDbSharedHandlePicks m_sharedHandlePicks;
  // By the stub given a free handle: the handle its record carries.
  std::unordered_map<const OdDbIdStub*, OdUInt64> m_carriedHandles;
  // Entities whose record's owner holds nothing, with what it named, for settleWaitingOwners.
  struct WaitingOwner {
    OdDbIdStub* stub;
    OdString kind;
    OdString how;  // what its record named
  };
  std::vector<WaitingOwner> m_waitingOwners;
  void checkCrc();
  // The bytes of the file, from its length.
  OdUInt64 fileLength();
  // An object buffer from the pool, and its return.
  OdArray<OdUInt8>* takeObjectBuffer();
  void giveBackObjectBuffer(OdArray<OdUInt8>* buffer);
  // A buffer of the pool for the length of one object read.
  class ObjectBufferLease {
   public:
    explicit ObjectBufferLease(OdDwgFileLoader& loader) : m_loader(loader), m_buffer(loader.takeObjectBuffer()) {}
    ~ObjectBufferLease() { m_loader.giveBackObjectBuffer(m_buffer); }
    ObjectBufferLease(const ObjectBufferLease&) = delete;
    ObjectBufferLease& operator=(const ObjectBufferLease&) = delete;
    OdArray<OdUInt8>& bytes() { return *m_buffer; }

   private:
    OdDwgFileLoader& m_loader;
    OdArray<OdUInt8>* m_buffer;
  };
  // Keeps the stream's position and running CRC, and puts both back when it goes: an object read
  // inside another object's read leaves the outer read where it was. Not kept keeps nothing.
  class StreamPlace {
   public:
    explicit StreamPlace(OdDwgFileLoader& loader, bool kept = true);
    ~StreamPlace();
    StreamPlace(const StreamPlace&) = delete;
    StreamPlace& operator=(const StreamPlace&) = delete;

   private:
    OdDwgFileLoader& m_loader;
    OdUInt64 m_position = 0;
    OdUInt16 m_crc = 0;
    bool m_kept;
  };
  // The file header and the header variables, for loadHeaderOnly; the database is attached.
  virtual void readHeaderSectionsOnly();
  // Makes the current stream a CRC-16 wrapper around itself, once; OdError 4 without a stream.
  void readThroughCrcStream();
  bool isRecovering() const { return m_auditInfo != nullptr; }

  OdStreamWithCrc16* m_crcStream = nullptr;  // the stream when it is the CRC wrapper (not counted)
  // The stream that object records were last read from, held, and the same as a mapped file stream
  // when it is one (records are then read in place).
  OdSmartPtr<OdStreamBuf> m_recordSource;
  OdRdFileBuf* m_recordFile = nullptr;
  OdArray<OdUInt8> m_sectionBuffer;
  OdString m_arrowBlockNames[3];  // DIMBLK, DIMBLK1, DIMBLK2 from the R14 header
  OdArray<OdArray<OdUInt8>*> m_bufferPool;
  OdUInt32 m_buffersInUse = 0;
  OdDwgLoadMTContext* m_mtContext = nullptr;
  OdArray<OdDwgFileClassRecord> m_classes;
  // Stored classes that stand for built-in entity types whose classes are not built, by type.
  static constexpr OdUInt32 kStandInCount = 83;
  OdRxClassPtr m_standInClasses[kStandInCount];
  OdRxClass* standInClassOfType(OdUInt32 type);
  OdDwgLoadStatistics m_stats;
  OdUInt8 m_appVersion = 0;
  OdUInt8 m_appMaintenanceVersion = 0;
  OdUInt16 m_fileCodePage = 0;
  OdUInt32 m_auxValueAt07 = 0;
  // The value the free-space record keeps (readFreeSpaceInfo).
  OdUInt32 m_freeSpaceValue = 0;
  OdUInt32 m_auxValueAt53 = 0;
  OdUInt32 m_nestedReads = 0;
  // A read nested in another object's read failed and its error passes through the outer one: the
  // outer record is not to blame and is not read again.
  bool m_nestedReadFailed = false;
  // The size a recovering load cut the record just read from, or 0.
  OdUInt64 m_recordCutFrom = 0;
  // While the main load reads the objects one after another, the stream's place is nobody's
  // between them: a read that is not nested need not put it back.
  bool m_placeIsFree = false;
  // The entities read so far that hold a number that is not finite (the stream reads one as 0.0),
  // in the order read: each, or the entity that owns it, is left out once the objects are read.
  std::vector<OdDbObjectId> m_notFiniteEntities;
  // The links of each object read whole, looked at while it is in the caches (OdDbLinksAsRead);
  // null where the load does not settle them.
  std::unique_ptr<OdDbLinksAsRead> m_linksAsRead;
  // Leaves out each entity m_notFiniteEntities holds (a vertex, an attribute or the end of their
  // sequence takes the entity owning it, as a DXF record holds them), erased as a load leaves out
  // what it cannot take, and noted in the host's repair report.
  void leaveOutNotFiniteEntities();
  // A recovering load's finding about one record: counted (as fixed too, when it was), and reported
  // against the file with what was done.
  void reportRecovered(const OdString& finding, OdResult action, bool fixed);
  std::vector<std::unique_ptr<ObjectReadSlot>> m_readSlots;
  // Records come in runs of one class: the last class whose instance was found to be its own
  // database object, and the last class asked whether it is an entity, with the answer. Each
  // thread of the multi-threaded pass keeps its own.
  struct ClassCaches {
    const OdRxClass* lastObjectClass = nullptr;
    const OdRxClass* lastTestedClass = nullptr;
    bool lastTestedIsEntity = false;
  };
  ClassCaches m_caches;
  friend class OdObjMTLoadResolver;
  OdResult createObjectOfTypeIn(OdDwgFileSplitStream* stream, OdDbObjectId* readId, OdDbObjectPtr* loaded,
                                Worker* worker);
  // The after-load step of an object read, its stub marked as read, and the notice of a record
  // not read to its end.
  void completeLoadedObject(OdDbObject* object, bool notConsumed);
  // Whether the record's streams are left with data or references not read.
  static bool recordNotConsumed(OdDwgFileSplitStream* stream);
  // Of a record not consumed: whether its reader went past its data or references, or left a whole
  // byte of its data, and how (the padding at their ends is no fault).
  static bool recordMisread(OdDwgFileSplitStream* stream, OdString& how);
  // On a worker (OdDwgLoadMT.cpp): the stub the worker reads now, and the object of the record read
  // into a new instance of its class, which waits on its stub, with what its references do, until
  // the object is first asked for. 39 when the calling thread must read the record.
  static OdDbIdStub* workerExpectedStub(Worker& worker);
  OdResult readObjectOnWorker(OdDwgFileSplitStream* stream, OdUInt16 type, const OdDbObjectId& id, Worker& worker);
  OdResult readObjectFieldsIn(OdDbObject* object, OdDwgFileSplitStream* stream, ClassCaches& caches);
  // Whether the object is an entity, asked of its class once while the objects read follow one
  // class.
  static bool isEntityOfClass(OdDbObject* object, ClassCaches& caches);
  // A normal load's second read of a record whose reader failed, from the saved stream positions:
  // the object read again, or null when no second read applies.
  OdDbObjectPtr readFailedRecordAgain(OdUInt16 type, OdDwgFileSplitStream* stream, const OdInt64 (&positions)[3],
                                      OdDbIdStub* stub, OdDbObject* failed, OdRxClass* cls, OdRxClass* realClass,
                                      OdResult& status);
  // An instance of the class when it is a database object of its own; null otherwise.
  OdDbObjectPtr instanceOfClass(OdRxClass* cls, ClassCaches& caches);
  // A worker's read of the record at a position through its own reader; 39 when the calling
  // thread must read it.
  OdResult loadRecordOnWorker(OdUInt64 position, Worker& worker);
  // The multi-threaded pass (OdDwgLoadMT.cpp): true when it ran.
  bool runThreadedPass();
  // One reader of the objects section for a thread, or null when the loader has none.
  virtual OdSmartPtr<OdStreamBuf> newObjectsReader(OdUInt32 threadIndex);
  // The object stream of the loader's generation.
  virtual ObjectStreamMaker objectStreamMaker() const;
  // The objects section as kept, without its CRC wrapper; null before it is kept.
  OdStreamBuf* objectsSectionUnwrapped() const;
  bool objectsChecked() const { return m_objectsCrc != nullptr; }
  OdUInt32 m_passThreads = 1;
  // The resolvers that the object map of this load placed and that are still alive: none left
  // means no stub of the map waits for its object.
  std::shared_ptr<std::atomic<OdInt64>> m_liveResolvers;
  // The container loaders: the drawing file and the objects section, possibly wrapped.
  OdStreamBufPtr m_drawingFile;
  OdStreamBufPtr m_objects;
  OdStreamWithCrc16* m_objectsCrc = nullptr;  // the wrapper of m_objects, when wrapped
};

using OdDwgFileLoaderPtr = OdSmartPtr<OdDwgFileLoader>;
