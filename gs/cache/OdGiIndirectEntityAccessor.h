#pragma once
// The node cache's only window on the drawing database: what kind an object is, which block a
// reference inserts, the spaces and layout of a database, sections and external references. The
// database side implements it; the cache starts with the stub below, which answers nothing.

#include "geometry/OdGeExtents3d.h"
#include "geometry/OdGeMatrix3d.h"
#include "runtime/OdRxObject.h"

class OdDbIdStub;
class OdGiDrawable;

class OdGiIndirectEntityAccessor {
public:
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

  virtual ~OdGiIndirectEntityAccessor() = default;

  // Virtual operations in their fixed order.
  virtual bool isOfKind(const OdRxObject* object, OdInt32 kind) const = 0;
  // isMultiInsert may be null; it is written only when the answer is true.
  virtual bool isBlockReference(const OdGiDrawable* drawable, bool* isMultiInsert) const = 0;
  virtual OdRxObject* dataForKind(const OdRxObject* object, OdInt32 kind) const = 0;
  // The reactor that forwards the database's goodbye to the target; one reference for the caller.
  virtual OdRxObjectPtr attachUnloadReactor(OdRxObject* database, OdRxObject* reactor,
                                            DatabaseUnloadReactor* target) = 0;
  virtual void detachUnloadReactor(OdRxObject* database, OdRxObject* reactor) = 0;
  virtual void setDatabaseThreading(OdRxObject* database, bool on) = 0;
  virtual OdDbIdStub* modelSpaceId(const OdRxObject* database) const = 0;
  virtual OdDbIdStub* paperSpaceId(const OdRxObject* database) const = 0;
  virtual OdDbIdStub* currentLayoutId(const OdRxObject* database) const = 0;
  virtual bool isPlainCachedEntity(const OdRxObject* object) const = 0;
  virtual OdDbIdStub* liveSectionOfBlock(OdDbIdStub* blockId, OdDbIdStub** settingsId) const = 0;
  virtual bool isLiveSection(const OdRxObject* section) const = 0;
  // The result is the section geometry record of the database side; the flag is not used.
  virtual bool makeSectionGeometry(const OdRxObject* section, const OdGiDrawable* drawable,
                                   const OdGeMatrix3d& transform, OdRxObjectPtr& result, bool* flag) = 0;
  virtual OdRxObjectPtr newSectionGeometryMap() = 0;
  // -2 no usable section; otherwise the side of the plane the extents lie on (0: touching).
  virtual OdInt32 classifyAgainstSection(const OdRxObject* section, const OdGeExtents3d& extents) const = 0;
  virtual OdDbIdStub* hostXrefBlockId(const OdRxObject* database) const = 0;
};

// What a model without a database answers: no kinds, no references, no spaces.
class OdGiIndirectEntityAccessorStub : public OdGiIndirectEntityAccessor {
public:
  static OdGiIndirectEntityAccessorStub& instance();

  bool isOfKind(const OdRxObject*, OdInt32) const override { return false; }
  bool isBlockReference(const OdGiDrawable*, bool*) const override { return false; }
  OdRxObject* dataForKind(const OdRxObject*, OdInt32) const override { return nullptr; }
  OdRxObjectPtr attachUnloadReactor(OdRxObject*, OdRxObject*, DatabaseUnloadReactor*) override {
    return OdRxObjectPtr();
  }
  void detachUnloadReactor(OdRxObject*, OdRxObject*) override {}
  void setDatabaseThreading(OdRxObject*, bool) override {}
  OdDbIdStub* modelSpaceId(const OdRxObject*) const override { return nullptr; }
  OdDbIdStub* paperSpaceId(const OdRxObject*) const override { return nullptr; }
  OdDbIdStub* currentLayoutId(const OdRxObject*) const override { return nullptr; }
  bool isPlainCachedEntity(const OdRxObject*) const override { return false; }
  OdDbIdStub* liveSectionOfBlock(OdDbIdStub*, OdDbIdStub** settingsId) const override {
    if (settingsId) *settingsId = nullptr;
    return nullptr;
  }
  bool isLiveSection(const OdRxObject*) const override { return false; }
  bool makeSectionGeometry(const OdRxObject*, const OdGiDrawable*, const OdGeMatrix3d&, OdRxObjectPtr&,
                           bool*) override {
    return false;
  }
  OdRxObjectPtr newSectionGeometryMap() override { return OdRxObjectPtr(); }
  OdInt32 classifyAgainstSection(const OdRxObject*, const OdGeExtents3d&) const override { return -2; }
  OdDbIdStub* hostXrefBlockId(const OdRxObject*) const override { return nullptr; }
};
