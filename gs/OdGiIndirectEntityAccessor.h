#pragma once
// The node cache's only window on the drawing database: what kind an object is, which block a
// reference inserts, its attributes, the long transaction's work set, the spaces and layout of a
// database, live sections and external references. The database side implements it and attaches
// it to its drawing context's class as a protocol extension; views take it from their context.

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSharedPtr.h"

class OdDbIdStub;
struct OdGsSectionGeometry;
class OdGiDrawable;

// Base of the kind-specific data objects.
class OdGiIndirectEntityDataBase {
 public:
  virtual ~OdGiIndirectEntityDataBase() = default;
  virtual OdInt32 constantQuery() const { return 1; }
};

class OdGiIndirectEntityDataForLayout : public OdGiIndirectEntityDataBase {
 public:
  virtual OdDbIdStub* blockId(const OdRxObject* layout) const = 0;
  virtual bool isModelLayout(const OdRxObject* layout) const = 0;
  virtual bool scalesLinetypesInPaper(const OdRxObject* layout) const = 0;
};

class OdGiIndirectEntityDataForBlock : public OdGiIndirectEntityDataBase {
 public:
  virtual bool hasReferenceList(const OdRxObject* block) const = 0;
  virtual bool isExternalReference(const OdRxObject* block) const = 0;
  virtual OdRxObject* externalDatabase(const OdRxObject* block) const = 0;
  virtual bool isLayoutBlock(const OdRxObject* block) const = 0;
};

class OdGiIndirectEntityDataForBlockRef : public OdGiIndirectEntityDataBase {
 public:
  class AttribIterator {
   public:
    virtual ~AttribIterator() = default;
    virtual void start() = 0;
    virtual bool done() const = 0;
    virtual void step() = 0;
    virtual OdDbIdStub* objectId() const = 0;
    // The current attribute opened for reading; null when it does not open.
    virtual OdSmartPtr<OdGiDrawable> entity() const = 0;
  };
  using AttribIteratorPtr = OdSharedPtr<AttribIterator>;

  virtual OdDbIdStub* blockId(const OdRxObject* reference) const = 0;
  virtual OdGeMatrix3d& blockTransform(OdGeMatrix3d& matrix, const OdRxObject* reference) const = 0;
  virtual AttribIteratorPtr newAttribIterator(const OdGiDrawable* reference, bool skipErased) const = 0;
};

class OdGiIndirectEntityDataForSortents : public OdGiIndirectEntityDataBase {
 public:
  virtual OdDbIdStub* blockId(const OdRxObject* sortTable) const = 0;
};

class OdGiIndirectEntityDataForLongTransaction : public OdGiIndirectEntityDataBase {
 public:
  class WorkSetIterator {
   public:
    virtual ~WorkSetIterator() = default;
    virtual bool done() const = 0;
    virtual void step() = 0;
    virtual OdDbIdStub* objectId() const = 0;
  };
  using WorkSetIteratorPtr = OdSharedPtr<WorkSetIterator>;

  virtual OdDbIdStub* destinationBlockId(const OdRxObject* transaction) const = 0;
  virtual bool isInWorkSet(const OdRxObject* transaction, OdDbIdStub* id) const = 0;
  virtual WorkSetIteratorPtr newWorkSetIterator(const OdGiDrawable* transaction, bool includeRemoved,
                                                bool includeSecondary) const = 0;
  virtual OdDbIdStub* activeTransactionId(const OdRxObject* database) const = 0;
};

class OdGiIndirectEntityAccessor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiIndirectEntityAccessor);

  // Object kinds of isOfKind (kinds 0 to 4 are also the data kinds of dataForKind).
  enum ObjectKind : OdInt32 {
    kLayout = 0,
    kBlockTableRecord = 1,
    kBlockReference = 2,
    kSortTable = 3,
    kLongTransaction = 4,
    kAttribute = 5,
    kUnderlayReference = 6
  };

  // Told when a database that the cache shows is going away.
  class DatabaseUnloadReactor {
   public:
    virtual ~DatabaseUnloadReactor() = default;
    virtual void databaseUnloading(OdRxObject* database) = 0;
  };

  // Virtual operations in their fixed order.
  virtual bool isOfKind(const OdRxObject* object, OdInt32 kind) const = 0;
  // isMultiInsert may be null; it is written only when the answer is true.
  virtual bool isBlockReference(const OdGiDrawable* drawable, bool* isMultiInsert) const = 0;
  virtual OdGiIndirectEntityDataBase* dataForKind(const OdRxObject* object, OdInt32 kind) const = 0;
  // The reactor that forwards the database's goodbye to the target; one reference for the caller.
  virtual OdRxObjectPtr attachUnloadReactor(OdRxObject* database, OdRxObject* reactor,
                                            DatabaseUnloadReactor* target) = 0;
  virtual void detachUnloadReactor(OdRxObject* database, OdRxObject* reactor) = 0;
  // True when the database's mode changed (false when it was in that mode already).
  virtual bool setDatabaseThreading(OdRxObject* database, bool on) = 0;
  virtual OdDbIdStub* modelSpaceId(const OdRxObject* database) const = 0;
  virtual OdDbIdStub* paperSpaceId(const OdRxObject* database) const = 0;
  virtual OdDbIdStub* currentLayoutId(const OdRxObject* database) const = 0;
  virtual bool isPlainCachedEntity(const OdRxObject* object) const = 0;
  virtual OdDbIdStub* liveSectionOfBlock(OdDbIdStub* blockId, OdDbIdStub** settingsId) const = 0;
  virtual bool isLiveSection(const OdRxObject* section) const = 0;
  // Fills the record with what the live section makes of the drawable placed by the transform;
  // false when the drawable is not sectioned. The flag is not used.
  virtual bool makeSectionGeometry(const OdRxObject* section, const OdGiDrawable* drawable,
                                   const OdGeMatrix3d& transform, OdGsSectionGeometry& record, bool* flag) = 0;
  virtual OdRxObjectPtr newSectionGeometryMap() = 0;
  // -2 no usable section; otherwise the side of the plane the extents lie on (0: crossing or touching).
  virtual OdInt32 classifyAgainstSection(const OdRxObject* section, const OdGeExtents3d& extents) const = 0;
  virtual OdDbIdStub* hostXrefBlockId(const OdRxObject* database) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiIndirectEntityAccessor, OdRxObject, OD_T("OdGiIndirectEntityAccessor"))

using OdGiIndirectEntityAccessorPtr = OdSmartPtr<OdGiIndirectEntityAccessor>;
