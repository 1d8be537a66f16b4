#pragma once
// An object as it is seen through a chain of nested block references, perhaps across drawings:
// the compound id holds an exchangeable implementation; the block-reference path is the one kind.

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"

class OdDbDatabase;
class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbIdMapping;
class OdGeMatrix3d;

class OdDbCompoundObjectIdImpl : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbCompoundObjectIdImpl);

  virtual bool isEqualToImpl(const OdDbCompoundObjectIdImpl& other) const = 0;
  virtual OdDbObjectId firstId() const = 0;
  virtual OdDbObjectId leafId() const = 0;
  virtual bool isLeafOnly() const = 0;
  virtual OdResult readDwgImpl(OdDbDwgFiler* filer) = 0;
  virtual void writeDwgImpl(OdDbDwgFiler* filer) const = 0;
  virtual OdResult readDxfImpl(OdDbDxfFiler* filer) = 0;
  virtual void writeDxfImpl(OdDbDxfFiler* filer) const = 0;
  virtual void copyFromImpl(const OdDbCompoundObjectIdImpl& other, OdDbDatabase* database) = 0;
  virtual void setLeafOnly(const OdDbObjectId& id) = 0;
  virtual void setLeafWithPath(const OdDbObjectId& id, const OdArray<OdDbObjectId>& references,
                               OdDbDatabase* database) = 0;
  virtual void fetchFullPath(OdArray<OdDbObjectId>& out) const = 0;
  virtual void fetchPathIds(OdArray<OdDbObjectId>& out) const = 0;
  virtual int setFromFullPath(const OdArray<OdDbObjectId>& ids, OdDbDatabase* database) = 0;
  virtual bool remapIds(OdDbIdMapping& map) = 0;
  virtual void pathTransform(OdGeMatrix3d& out) const = 0;
};
using OdDbCompoundObjectIdImplPtr = OdSmartPtr<OdDbCompoundObjectIdImpl>;

// The chain as records: the references from the one nearest the leaf outwards, then the leaf.
class OdDbImpBlockRefPathObjectId : public OdDbCompoundObjectIdImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdDbImpBlockRefPathObjectId);

  struct Record {
    OdUInt8 kind = 0;
    OdUInt8 databaseTag = 1;  // 1 in the path's own drawing, 2 in another
    OdDbObjectId id;
  };

  bool isEqualToImpl(const OdDbCompoundObjectIdImpl& other) const override;
  // The null id for an empty path.
  OdDbObjectId firstId() const override;
  // OdError_InvalidIndex for an empty path.
  OdDbObjectId leafId() const override;
  bool isLeafOnly() const override;
  OdResult readDwgImpl(OdDbDwgFiler* filer) override;
  void writeDwgImpl(OdDbDwgFiler* filer) const override;
  // eBadDxfSequence where a group of the sequence is missing; the records read so far stay.
  OdResult readDxfImpl(OdDbDxfFiler* filer) override;
  void writeDxfImpl(OdDbDxfFiler* filer) const override;
  void copyFromImpl(const OdDbCompoundObjectIdImpl& other, OdDbDatabase* database) override;
  void setLeafOnly(const OdDbObjectId& id) override;
  void setLeafWithPath(const OdDbObjectId& id, const OdArray<OdDbObjectId>& references,
                       OdDbDatabase* database) override;
  void fetchFullPath(OdArray<OdDbObjectId>& out) const override;
  void fetchPathIds(OdArray<OdDbObjectId>& out) const override;
  int setFromFullPath(const OdArray<OdDbObjectId>& ids, OdDbDatabase* database) override;
  bool remapIds(OdDbIdMapping& map) override;
  // The transform from the leaf's block to the space of the outermost reference.
  void pathTransform(OdGeMatrix3d& out) const override;

  const OdArray<Record>& records() const { return m_path; }

 private:
  OdArray<Record> m_path;
};

class OdDbCompoundObjectId : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbCompoundObjectId);
  OdDbCompoundObjectId() = default;
  ~OdDbCompoundObjectId() override = default;
  OdDbCompoundObjectIdImpl* implementation() const { return m_impl.get(); }
  void setImplementation(OdDbCompoundObjectIdImpl* impl) { m_impl = impl; }

 private:
  OdDbCompoundObjectIdImplPtr m_impl;
};

void odDbRegisterCompoundIdClasses();
void odDbUnregisterCompoundIdClasses();
