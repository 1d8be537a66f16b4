#pragma once
// The deep and wblock clone filers: a memory copy filer of 256-byte pages, the id map they work for
// (one reference held) and a queue of pointer-sized ids in the order they were met.

#include <unordered_set>

#include "runtime/streams/OdMemoryStreamImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/filers/OdCopyFilerBase.h"
#include "database/filers/OdCopyFilerImpl.h"
#include "database/filers/OdDbDeepCloneFiler.h"
#include "database/filers/OdDbDwgCopyFiler.h"
#include "database/filers/OdDbWblockCloneFiler.h"

// What the two clone filers share; TInterface is OdDbDeepCloneFiler or OdDbWblockCloneFiler.
template <class TInterface>
class OdDbCloneFilerCore
    : public OdDbDwgCopyFiler<
          OdCopyFilerImpl<OdCopyFilerBase<TInterface, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>> {
 public:
  OdDbDatabase* targetDatabase() const override;

  void restartQueue() override;
  bool nextQueued(OdDbObjectId& id) override;
  OdDbIdMapping& idMapping() override;

 protected:
  explicit OdDbCloneFilerCore(OdDbIdMapping* idMap);
  ~OdDbCloneFilerCore() override;

  // Null, erased and missing ids are never recorded or queued.
  static bool isCloneable(const OdDbObjectId& id);
  // Appends the id once per filer.
  void enqueue(const OdDbObjectId& id);
  // Writes the id; an owned id that is not mapped to a clone yet is queued, and the pair is marked
  // as owned (second flag).
  void writeOwnedReference(const OdDbObjectId& id);
  // Queues an id that has no clone yet; the flags of an existing pair are kept.
  void queueUnlessCloned(const OdDbObjectId& id);

  OdDbIdMappingPtr m_idMap;

 private:
  struct Queue : OdMemoryStreamImpl<OdMemoryStreamDummyBase> {
    ~Queue() = default;
  } m_queue;
  OdUInt64 m_queueRead = 0;
  std::unordered_set<const OdDbIdStub*> m_queued;
};

class OdDbDeepCloneFilerImpl : public OdDbCloneFilerCore<OdDbDeepCloneFiler> {
 public:
  OdDbFiler::FilerKind kindOfFiler() const override;
  void writeSoftOwnerRef(const OdDbObjectId& id) override;
  void writeHardOwnerRef(const OdDbObjectId& id) override;
  // Owned references (kinds 2 and 3) are queued like written ones, without marking them owned.
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) override;
  void processQueue() override;

 protected:
  explicit OdDbDeepCloneFilerImpl(OdDbIdMapping* idMap);
  ~OdDbDeepCloneFilerImpl() override;
};

class OdDbWblockCloneFilerImpl : public OdDbCloneFilerCore<OdDbWblockCloneFiler> {
 public:
  OdDbFiler::FilerKind kindOfFiler() const override;
  // Recorded as owned, never queued.
  void writeSoftOwnerRef(const OdDbObjectId& id) override;
  void writeHardOwnerRef(const OdDbObjectId& id) override;
  void writeHardPointerRef(const OdDbObjectId& id) override;
  // Hard pointers and hard owners (kinds 1 and 3) are queued.
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) override;
  void processQueue() override;

 protected:
  explicit OdDbWblockCloneFilerImpl(OdDbIdMapping* idMap);
  ~OdDbWblockCloneFilerImpl() override;
};

extern template class OdDbCloneFilerCore<OdDbDeepCloneFiler>;
extern template class OdDbCloneFilerCore<OdDbWblockCloneFiler>;
