#pragma once
// What a dimension measures ("AcDbDimAssoc", DXF "DIMASSOC"): the dimension's id and up to four
// object-snap point references, each naming the objects (by id path and handles), sub-entity and
// snap kind of one of the dimension's points. Kept, audited and filed; dimensions are not moved
// when their geometry changes.

#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdObjectHandle.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/containers/OdArray.h"

class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbOsnapPointRef;
using OdDbOsnapPointRefPtr = OdSmartPtr<OdDbOsnapPointRef>;

// One object of a snap: the path of ids to it, its sub-entity and marker, and the handles.
struct OsnapSubentRef {
  OdArray<OdDbObjectId> path;
  OdInt32 subentType = 0;
  OdInt32 marker = 0;
  OdArray<OdObjectHandle> handles;
};

class OdDbPointRef : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbPointRef);
  virtual void writeDwgFields(OdDbDwgFiler* filer) const = 0;
  // OdError 83 for counts the record cannot hold or a chain deeper than the bound.
  virtual OdResult readDwgFields(OdDbDwgFiler* filer) = 0;
  virtual void writeDxfFields(OdDbDxfFiler* filer) const = 0;
  // Reads nothing: the DimAssoc reads the groups itself.
  virtual OdResult readDxfFields(OdDbDxfFiler* filer) {
    (void)filer;
    return eOk;
  }
};

class OdDbOsnapPointRef : public OdDbPointRef {
 public:
  ODRX_DECLARE_MEMBERS(OdDbOsnapPointRef);
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbOsnapPointRefPtr createObject();

  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void assignLastPointRef(OdDbOsnapPointRef* next) { m_lastPointRef = next; }
  OdDbOsnapPointRef* lastPointRef() const { return m_lastPointRef.get(); }
  void assignTag(OdInt32 tag) { m_tag = tag; }
  // The snap kinds 6 and 11 (intersections) name a second object.
  bool hasIntersection() const { return m_osnapType == 6 || m_osnapType == 11; }

  OdInt32 m_osnapType = 1;
  OsnapSubentRef m_mainRef;
  OsnapSubentRef m_intersectRef;
  double m_geomParam = 0.0;
  OdGePoint3d m_osnapPoint;

 private:
  OdResult readDwgChain(OdDbDwgFiler* filer, int depth);
  OdDbOsnapPointRefPtr m_lastPointRef;
  OdInt32 m_tag = 0;
};

class OdDbDimAssoc : public OdDbObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDimAssoc);
  explicit OdDbDimAssoc(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbDimAssoc> createObject();

  void assignDimensionId(const OdDbObjectId& id);
  // Index 0 to 3; null where there is none (OdError_InvalidIndex outside).
  OdDbOsnapPointRef* fetchPointRef(int index) const;
  void assignPointRef(int index, OdDbOsnapPointRef* reference);
  // Bit i set when point reference i exists.
  OdInt32 associationMask() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Passed on to the watcher extension of the class, when there is one; none is registered here.
  void notificationHookA(const OdDbObject* object, const OdDbObject* copy) override;
  void notificationHookB(const OdDbObject* object, bool erased) override;
  void notificationHookD(const OdDbObject* object) override;
  void notificationHookL(const OdDbObject* object) override;

 protected:
  ~OdDbDimAssoc() override = default;
};

using OdDbDimAssocPtr = OdSmartPtr<OdDbDimAssoc>;

// Registration of the three classes (the dimension library's entry function calls these).
void odDbRegisterDimAssocClasses();
void odDbUnregisterDimAssocClasses();
