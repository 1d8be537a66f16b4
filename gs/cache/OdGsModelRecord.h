#pragma once
// What the node cache keeps per graphics model: the locks of the model's lists, the block nodes
// it made, the multi-threaded flags, a one-entry cache of a block's live section, the pass count
// of each view, and the watcher that drops the cache of external-reference databases when they
// unload.

#include <memory>
#include <vector>

#include "gs/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsLazyLock.h"

class OdGsBaseModel;
class OdGsBlockNode;
class OdGsNode;
class OdGsContainerNode;
class OdGiDrawable;
class OdDbIdStub;

class OdGsXrefUnloadReactorImpl : public OdGiIndirectEntityAccessor::DatabaseUnloadReactor {
 public:
  OdGsXrefUnloadReactorImpl(OdGsBaseModel* model, OdGiIndirectEntityAccessor* accessor);
  ~OdGsXrefUnloadReactorImpl() override;

  // Registers the reactor for the database once; nothing without an accessor.
  void addDatabase(OdRxObject* database);
  void databaseUnloading(OdRxObject* database) override;
  const std::vector<OdRxObject*>& databases() const { return m_databases; }

 private:
  std::vector<OdRxObject*> m_databases;
  OdGsBaseModel* m_model;
  OdGiIndirectEntityAccessor* m_accessor;
  OdRxObjectPtr m_registration;
  OdGsLazyLock m_lock;
};

class OdGsModelRecord {
 public:
  // Flags.
  enum : OdUInt32 { kMultiThreaded = 0x1, kAccessorThreading = 0x2 };
  // Locks.
  enum Lock { kNodeLists = 0, kModelLists = 1, kBlockNodes = 2, kUnloadReactor = 3 };

  explicit OdGsModelRecord(OdGsBaseModel* model);
  ~OdGsModelRecord();
  OdGsModelRecord(const OdGsModelRecord&) = delete;
  OdGsModelRecord& operator=(const OdGsModelRecord&) = delete;

  OdGsLazyLock& lock(Lock which) { return m_locks[which]; }

  // The block node of a block definition: the one attached to it, else a new one the record owns.
  OdGsBlockNode* blockNodeFor(const OdGiDrawable* block);
  const std::vector<OdGsBlockNode*>& blockNodes() const { return m_blockNodes; }
  // Deletes every block node; a deleted block node is forgotten.
  void releaseBlockNodes();
  void forgetBlockNode(const OdGsNode* node);

  // Watches the database of an external reference; the block node given (the block that shows
  // the database) drops its content when the database unloads.
  void watchXrefDatabase(OdRxObject* database, OdGsBlockNode* block = nullptr);
  OdGsXrefUnloadReactorImpl* unloadReactor() const { return m_reactor.get(); }
  // Every block node shown from the database is marked unloading once and drops its content.
  void databaseUnloading(OdRxObject* database);

  // Switches the database's several-threads mode on, or back off when this record switched it
  // on; a database already in that mode is left as it is.
  void setAccessorThreading(bool on, OdRxObject* database, OdUInt32 threadCount);
  OdUInt32 flags() const { return m_flags; }
  OdUInt32 threadCount() const { return m_threadCount; }

  OdDbIdStub* liveSectionOfRoot(OdDbIdStub* blockId);
  // A drawable changed that may be a block's live section or its settings (flag: a section that
  // is not cached counts too). The entities of the block drawn depending on the section are drawn
  // again, block nodes forget their definitions made for a section, and the cache is emptied.
  // The opened object, when given, is the section block already open.
  void noteSectionChange(bool flag, const OdGiDrawable* drawable, const OdGiDrawable* opened);

  // A new update pass of the view begins; shared drawings made in this pass serve the view
  // without being checked again.
  void notePass(OdInt32 viewIndex);
  OdUInt64 passSerial(OdInt32 viewIndex) const;

 private:
  // Awareness of a drawing that depends on the live section.
  static constexpr OdUInt32 kSectionAware = 0x800000u;
  OdGsContainerNode* sectionBlockContainer(const OdGiDrawable* block, OdDbIdStub* blockId) const;
  void refreshSectionDependents(OdGsContainerNode* container);

  std::unique_ptr<OdGsXrefUnloadReactorImpl> m_reactor;
  OdGsBaseModel* m_model;
  OdGsLazyLock m_locks[4];
  OdUInt32 m_flags = 0;
  OdDbIdStub* m_liveSection = nullptr;
  OdDbIdStub* m_sectionSettings = nullptr;
  OdDbIdStub* m_sectionBlock = nullptr;
  OdUInt32 m_threadCount = 0;
  OdRxObject* m_threadingDatabase = nullptr;  // the database switched on, while it is
  std::vector<OdGsBlockNode*> m_blockNodes;
  std::vector<OdUInt64> m_passes;
  struct XrefBlock {
    OdRxObject* database;
    OdGsBlockNode* block;
  };
  std::vector<XrefBlock> m_xrefBlocks;
};
