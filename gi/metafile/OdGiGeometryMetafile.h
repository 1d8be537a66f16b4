#pragma once
// A recorded sequence of conveyor calls and traits changes, kept as a singly linked list of records
// and played back in order into any conveyor geometry with a conveyor context. A view caches what
// one entity drew as one metafile (recorded through the metafiler) and plays it at display.
//
// Records, and the arrays they own, live in slot 0 of the process-wide metafile allocators; metafile
// objects live in slot 1. The graphics module builds the allocators when it starts and destroys them
// when it stops, so every metafile must be released while the module runs.

#include <atomic>
#include <new>

#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"

class MtAllocatorBank;
class OdGiConveyorGeometry;
class OdGiConveyorContext;
class OdGsView;
class OdGeMatrix3d;

// The bank of the two metafile allocators (slot 0 records, slot 1 metafile objects); null while the
// graphics module does not run.
MtAllocatorBank* metafileAllocators();
// Builds the bank when it does not exist (module start) / destroys it (module stop).
void createMetafileAllocators();
void destroyMetafileAllocators();
// A block of slot 0 (records and their arrays) or slot 1 (metafile objects): OdError 254 while the
// bank does not exist, OdError 9 when the allocator has no room.
void* allocateMetafileBlock(int slot, std::size_t bytes);
void releaseMetafileBlock(int slot, void* block);

// The world-to-device transform of a graphics-system view. The graphics system installs the query
// when its classes are registered; until then no view answers and the device-size tests of the
// records are skipped.
using OdGiViewTransformQuery = bool (*)(const OdGsView& view, OdGeMatrix3d& worldToDevice);
void setViewTransformQuery(OdGiViewTransformQuery query);
// False when there is no view or no query, or the query does not answer.
bool viewCombinedTransform(const OdGsView* view, OdGeMatrix3d& worldToDevice);

class OdGiGeometryMetafile : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiGeometryMetafile);

  class Record {
   public:
    Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    // Virtual operations in their fixed order: the deleting destructor, then replay.
    virtual ~Record() = default;
    // Geometry records call the geometry; traits records use only the context (which may be null
    // for a replay without traits).
    virtual void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const = 0;

    Record* nextRecord() const { return m_next; }
    void setNextRecord(Record* next) { m_next = next; }

   private:
    Record* m_next = nullptr;
  };

  OdGiGeometryMetafile() = default;
  ~OdGiGeometryMetafile() override;
  OdGiGeometryMetafile(const OdGiGeometryMetafile&) = delete;
  OdGiGeometryMetafile& operator=(const OdGiGeometryMetafile&) = delete;

  // Replays every record, first to last; the next link is read before a record replays. What the
  // geometry or context throws passes on and the remaining records are not replayed.
  virtual void play(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const;
  // Deletes every record and leaves the list empty.
  virtual void clear();

  Record* firstRecord() const { return m_first; }
  // The recording metafiler links the first record; the list takes ownership of it.
  void setFirstRecord(Record* record) { m_first = record; }
  bool isEmpty() const { return m_first == nullptr; }

  // The class's creation function: a heap metafile from allocator slot 1 holding one reference.
  static OdRxObjectPtr pseudoConstructor();

 private:
  Record* m_first = nullptr;
};

using OdGiGeometryMetafilePtr = OdSmartPtr<OdGiGeometryMetafile>;

// The registration of "OdGiGeometryMetafile": 312 when it exists / 254 when it does not.
void registerOdGiGeometryMetafile();
void unregisterOdGiGeometryMetafile();
OdRxObjectPtr createOdGiGeometryMetafile();

// The heap form of a counted object whose memory comes from allocator slot 1.
template <class T>
class OdGiRxObjectReImpl : public T {
 public:
  OdGiRxObjectReImpl() : m_refCount(1) {}

  static OdSmartPtr<T> createObject() {
    void* block = allocateMetafileBlock(1, sizeof(OdGiRxObjectReImpl));
    OdGiRxObjectReImpl* object;
    try {
      object = ::new (block) OdGiRxObjectReImpl();
    } catch (...) {
      releaseMetafileBlock(1, block);
      throw;
    }
    return OdSmartPtr<T>(static_cast<T*>(object), kOdAdopt);
  }

  void addReference() override { m_refCount.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override {
    if (m_refCount.fetch_add(-1, std::memory_order_acq_rel) == 1) this->destroyAndFree(true);
  }
  OdInt32 referenceCount() const override { return m_refCount.load(std::memory_order_acquire); }
  void destroyAndFree(bool freeBlock) override {
    this->~OdGiRxObjectReImpl();
    if (freeBlock) releaseMetafileBlock(1, this);
  }

 protected:
  ~OdGiRxObjectReImpl() override = default;

 private:
  std::atomic<OdInt32> m_refCount;
};
