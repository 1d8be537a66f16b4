#pragma once
// What the node cache asks when no database side is attached: the stub answers nothing.

#include "gs/OdGiIndirectEntityAccessor.h"

// What a model without a database answers: no kinds, no references, no spaces.
class OdGiIndirectEntityAccessorStub : public OdGiIndirectEntityAccessor {
 public:
  static OdGiIndirectEntityAccessorStub& instance();

  bool isOfKind(const OdRxObject*, OdInt32) const override { return false; }
  bool isBlockReference(const OdGiDrawable*, bool*) const override { return false; }
  OdGiIndirectEntityDataBase* dataForKind(const OdRxObject*, OdInt32) const override { return nullptr; }
  OdRxObjectPtr attachUnloadReactor(OdRxObject*, OdRxObject*, DatabaseUnloadReactor*) override {
    return OdRxObjectPtr();
  }
  void detachUnloadReactor(OdRxObject*, OdRxObject*) override {}
  bool setDatabaseThreading(OdRxObject*, bool) override { return false; }
  OdDbIdStub* modelSpaceId(const OdRxObject*) const override { return nullptr; }
  OdDbIdStub* paperSpaceId(const OdRxObject*) const override { return nullptr; }
  OdDbIdStub* currentLayoutId(const OdRxObject*) const override { return nullptr; }
  bool isPlainCachedEntity(const OdRxObject*) const override { return false; }
  OdDbIdStub* liveSectionOfBlock(OdDbIdStub*, OdDbIdStub** settingsId) const override {
    if (settingsId) *settingsId = nullptr;
    return nullptr;
  }
  bool isLiveSection(const OdRxObject*) const override { return false; }
  bool makeSectionGeometry(const OdRxObject*, const OdGiDrawable*, const OdGeMatrix3d&, OdGsSectionGeometry&,
                           bool*) override {
    return false;
  }
  OdRxObjectPtr newSectionGeometryMap() override { return OdRxObjectPtr(); }
  OdInt32 classifyAgainstSection(const OdRxObject*, const OdGeExtents3d&) const override { return -2; }
  OdDbIdStub* hostXrefBlockId(const OdRxObject*) const override { return nullptr; }
};

// The one stub every model starts with, and whether a model still holds it.
inline OdGiIndirectEntityAccessor& accessorStub() { return OdGiIndirectEntityAccessorStub::instance(); }
inline bool isAccessorStub(const OdGiIndirectEntityAccessor* accessor) {
  return accessor == &OdGiIndirectEntityAccessorStub::instance();
}
