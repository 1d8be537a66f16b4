/*
 * Lets the node cache work with database objects through plain pointers, ids and kinds. The
 * accessor tests an object's class and hands out the data object for its kind; the cache then
 * passes the object itself into that data object's methods. The data objects add no fields, so one
 * of each serves any number of objects. For sections the path runs from a block's id to its live
 * section, and from there to the cut geometry of an entity. A reactor attached to a database is to
 * be detached with the same reactor object.
 */
#pragma once
// The database's answers to the node cache's questions, and the reactor that tells the cache when
// a database it shows goes away. One static accessor serves the whole process.

#include "database/core/OdDbDatabaseReactor.h"
#include "gs/OdGiIndirectEntityAccessor.h"

class OdGsIndirectEntityDataForLayout : public OdGiIndirectEntityDataForLayout {
 public:
  OdDbIdStub* blockId(const OdRxObject* layout) const override;
  bool isModelLayout(const OdRxObject* layout) const override;
  bool scalesLinetypesInPaper(const OdRxObject* layout) const override;
};

class OdGsIndirectEntityDataForBlock : public OdGiIndirectEntityDataForBlock {
 public:
  bool hasReferenceList(const OdRxObject* block) const override;
  bool isExternalReference(const OdRxObject* block) const override;
  OdRxObject* externalDatabase(const OdRxObject* block) const override;
  bool isLayoutBlock(const OdRxObject* block) const override;
};

class OdGsIndirectEntityDataForBlockRef : public OdGiIndirectEntityDataForBlockRef {
 public:
  OdDbIdStub* blockId(const OdRxObject* reference) const override;
  OdGeMatrix3d& blockTransform(OdGeMatrix3d& matrix, const OdRxObject* reference) const override;
  AttribIteratorPtr newAttribIterator(const OdGiDrawable* reference, bool skipErased) const override;
};

class OdGsIndirectEntityDataForSortents : public OdGiIndirectEntityDataForSortents {
 public:
  OdDbIdStub* blockId(const OdRxObject* sortTable) const override;
};

// These methods take a long transaction, except activeTransactionId, which takes the database and
// throws if given anything else that is not null.
class OdGsIndirectEntityDataForLongTransaction : public OdGiIndirectEntityDataForLongTransaction {
 public:
  OdDbIdStub* destinationBlockId(const OdRxObject* transaction) const override;
  bool isInWorkSet(const OdRxObject* transaction, OdDbIdStub* id) const override;
  WorkSetIteratorPtr newWorkSetIterator(const OdGiDrawable* transaction, bool includeRemoved,
                                        bool includeSecondary) const override;
  OdDbIdStub* activeTransactionId(const OdRxObject* database) const override;
};

// A new kind needs its class in kindClass, and a member here with its case in dataForKind if it is
// to have a data object.
class OdGsIndirectEntityAccessorForDbDatabase : public OdGiIndirectEntityAccessor {
 public:
  // The process-wide accessor.
  static OdGsIndirectEntityAccessorForDbDatabase& instance();

  bool isOfKind(const OdRxObject* object, OdInt32 kind) const override;
  bool isBlockReference(const OdGiDrawable* drawable, bool* isMultiInsert) const override;
  OdGiIndirectEntityDataBase* dataForKind(const OdRxObject* object, OdInt32 kind) const override;
  // Keep the returned object even when passing in a reactor of null, since detaching needs it.
  OdRxObjectPtr attachUnloadReactor(OdRxObject* database, OdRxObject* reactor, DatabaseUnloadReactor* target) override;
  void detachUnloadReactor(OdRxObject* database, OdRxObject* reactor) override;
  bool setDatabaseThreading(OdRxObject* database, bool on) override;
  OdDbIdStub* modelSpaceId(const OdRxObject* database) const override;
  OdDbIdStub* paperSpaceId(const OdRxObject* database) const override;
  OdDbIdStub* currentLayoutId(const OdRxObject* database) const override;
  bool isPlainCachedEntity(const OdRxObject* object) const override;
  OdDbIdStub* liveSectionOfBlock(OdDbIdStub* blockId, OdDbIdStub** settingsId) const override;
  bool isLiveSection(const OdRxObject* section) const override;
  // The flag is never written, so a caller must not read an answer from it.
  bool makeSectionGeometry(const OdRxObject* section, const OdGiDrawable* drawable, const OdGeMatrix3d& transform,
                           OdGsSectionGeometry& record, bool* flag) override;
  OdRxObjectPtr newSectionGeometryMap() override;
  OdInt32 classifyAgainstSection(const OdRxObject* section, const OdGeExtents3d& extents) const override;
  OdDbIdStub* hostXrefBlockId(const OdRxObject* database) const override;

 private:
  OdGsIndirectEntityDataForLayout m_layout;
  OdGsIndirectEntityDataForBlock m_block;
  OdGsIndirectEntityDataForBlockRef m_blockRef;
  OdGsIndirectEntityDataForSortents m_sortents;
  OdGsIndirectEntityDataForLongTransaction m_longTransaction;
};

// Forwards a database's goodbye to the cache's unload reactor; holds it without a reference.
class OdGsXrefUnloadReactor : public OdDbDatabaseReactor {
 public:
  explicit OdGsXrefUnloadReactor(OdGiIndirectEntityAccessor::DatabaseUnloadReactor* target = nullptr)
      : m_target(target) {}
  void onDatabaseGoingAway(const OdDbDatabase* database) override;

 private:
  // Nothing here keeps the target alive, so the reactor must be detached from its databases before
  // the target is destroyed; otherwise the next database to go away would call through a dangling
  // pointer.
  OdGiIndirectEntityAccessor::DatabaseUnloadReactor* m_target;
};
