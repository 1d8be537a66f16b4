#pragma once
// Filers that store nothing and only notice the object references that objects write into them,
// and the controller that walks a drawing's ownership graph through them. They answer which objects
// are referenced (OdDbDatabase::filterUnreferenced) and how often (OdDbDatabase::countReferencesTo).

#include <map>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbFilerController.h"

// A DWG filer whose writers do nothing but report the references written to them, and whose readers
// answer neutral values.
class OdIdFiler : public OdDbDwgFiler {
 public:
  OdDbFiler::FilerKind kindOfFiler() const override { return kPurgeFiler; }
  OdDbDatabase* targetDatabase() const override;
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  void attachController(OdDbFilerController* controller) override { m_controller = controller; }
  OdDbFilerController* attachedController() const override { return m_controller; }

  void seekTo(OdInt64, OdInt32) override {}
  OdUInt64 position() override { return 0; }
  bool readBool() override { return false; }
  OdString readString() override { return OdString(); }
  void readBytes(void*, OdUInt32) override {}
  OdInt8 readInt8() override { return 0; }
  OdUInt8 readUInt8() override { return 0; }
  OdInt16 readInt16() override { return 0; }
  OdInt32 readInt32() override { return 0; }
  OdInt64 readInt64() override { return 0; }
  void* readAddress() override { return nullptr; }
  double readDouble() override { return 0.0; }
  OdObjectHandle readHandle() override { return OdObjectHandle(); }
  OdDbObjectId readSoftOwnerRef() override { return OdDbObjectId(); }
  OdDbObjectId readHardOwnerRef() override { return OdDbObjectId(); }
  OdDbObjectId readHardPointerRef() override { return OdDbObjectId(); }
  OdDbObjectId readSoftPointerRef() override { return OdDbObjectId(); }
  OdGeFlatPoint readPoint2d() override { return OdGeFlatPoint(); }
  OdGePoint3d readPoint3d() override { return OdGePoint3d(); }
  OdGeFlatVector readVector2d() override { return OdGeFlatVector(); }
  OdGeVector3d readVector3d() override { return OdGeVector3d(0.0, 0.0, 0.0); }
  OdGeScale3d readScale3d() override;

  void writeBool(bool) override {}
  void writeString(const OdString&) override {}
  void writeBytes(const void*, OdUInt32) override {}
  void writeInt8(OdInt8) override {}
  void writeUInt8(OdUInt8) override {}
  void writeInt16(OdInt16) override {}
  void writeInt32(OdInt32) override {}
  void writeInt64(OdInt64) override {}
  void writeAddress(const void*) override {}
  void writeDouble(double) override {}
  void writeHandle(const OdObjectHandle&) override {}
  void writeSoftOwnerRef(const OdDbObjectId& id) override { noteReference(id, OdDb::kSoftOwnerRef); }
  void writeHardOwnerRef(const OdDbObjectId& id) override { noteReference(id, OdDb::kHardOwnerRef); }
  void writeSoftPointerRef(const OdDbObjectId&) override {}
  void writeHardPointerRef(const OdDbObjectId& id) override { noteReference(id, OdDb::kHardPointerRef); }
  void writePoint2d(const OdGeFlatPoint&) override {}
  void writePoint3d(const OdGePoint3d&) override {}
  void writeVector2d(const OdGeFlatVector&) override {}
  void writeVector3d(const OdGeVector3d&) override {}
  void writeScale3d(const OdGeScale3d&) override {}

 protected:
  // True when the id is neither null nor erased; its database is then the controller's or another.
  bool notable(const OdDbObjectId& id) const;
  bool ofControllerDatabase(const OdDbObjectId& id) const;

  OdDbFilerController* m_controller = nullptr;
};

// Marks every referenced id of the controller's database: stub flag 0x40.
class OdDbPurgeFiler : public OdIdFiler {
 public:
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) override;
};

// Counts the hard references (hard owner, hard pointer) to the ids registered with it.
class OdDbCountFiler : public OdIdFiler {
 public:
  // The count of each id goes to its place; the places must outlive the walk.
  void registerCountTargets(const OdDbObjectId& id, OdInt32* count);
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) override;

 private:
  std::map<OdDbIdStub*, OdInt32*> m_targets;
};

// Walks the ownership graph of a database: the database's own references first, then every owned
// object once, each writing its whole DWG state into the filer.
class OdDbPurgeController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
  void walkOwnership(OdDbDatabase* database, OdIdFiler* filer);
  // Appends an owned reference of another database to the list still to visit.
  void queueForeign(const OdDbObjectId& id, OdDb::ReferenceType kind) { queueForLoading(id, kind); }
  // The stub flags of the walk stay until the controller goes.
  ~OdDbPurgeController() override = default;
};
