#pragma once
// The breaks of a dimension as drawings store them: a break data object names the object whose
// breaks it holds and owns a list of break point references, each a kind, an index, two points and
// the path of the geometry that causes the break. They are kept and filed as they are.

#include "database/object/OdDbObject.h"
#include "dimension/OdDbDimAssoc.h"
#include "geometry/math/OdGePoint3d.h"

class OdDbBreakPointRef;
using OdDbBreakPointRefPtr = OdSmartPtr<OdDbBreakPointRef>;

class OdDbBreakPointRef : public OdDbObject {
 public:
  // Registered as "AcDbBreakPointRef" ("BREAKPOINTREF"); rxInit 312 when registered, rxUninit 254 when not.
  ODRX_DECLARE_MEMBERS(OdDbBreakPointRef);
  explicit OdDbBreakPointRef(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbBreakPointRefPtr createInstance();

  OdInt16 referenceKind() const;
  void assignReferenceKind(OdInt16 kind);
  OdInt32 referenceIndex() const;
  void assignReferenceIndex(OdInt32 index);
  void assignFirstPoint(const OdGePoint3d& point);
  OdGePoint3d secondPoint() const;
  void assignSecondPoint(const OdGePoint3d& point);
  const OsnapSubentRef& geometryPath() const;
  void assignGeometryPath(const OsnapSubentRef& path);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // The "AcDbBreakPointRef" groups alone; nothing is read unless the marker is the current item.
  OdResult readBreakPointRefDxf(OdDbDxfFiler* filer);
  void writeBreakPointRefDxf(OdDbDxfFiler* filer) const;

 protected:
  ~OdDbBreakPointRef() override = default;
};

class OdDbBreakData : public OdDbObject {
 public:
  // Registered as "AcDbBreakData" ("BREAKDATA"); rxInit 312 when registered, rxUninit 254 when not.
  ODRX_DECLARE_MEMBERS(OdDbBreakData);
  explicit OdDbBreakData(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  static OdSmartPtr<OdDbBreakData> createObject();

  OdDbObjectId referencedObjectId() const;
  void assignReferencedObjectId(const OdDbObjectId& id);
  const OdArray<OdDbBreakPointRefPtr>& pointReferences() const;
  void appendPointReference(OdDbBreakPointRef* reference);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBreakData() override = default;
};

using OdDbBreakDataPtr = OdSmartPtr<OdDbBreakData>;

// Registration of both classes (the dimension library's entry function calls these).
void odDbRegisterBreakClasses();
void odDbUnregisterBreakClasses();
