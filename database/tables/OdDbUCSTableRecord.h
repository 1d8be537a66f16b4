#pragma once
// A named user coordinate system, with an origin per orthographic type.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbUCSTableRecord;
using OdDbUCSTableRecordPtr = OdSmartPtr<OdDbUCSTableRecord>;

class OdDbUCSTableRecord : public OdDbSymbolTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbUCSTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbUCSTableRecordPtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

  OdGePoint3d fetchOrigin() const;
  void setOrigin(const OdGePoint3d& origin);
  OdGeVector3d fetchXAxis() const;
  void setXAxis(const OdGeVector3d& axis);
  OdGeVector3d fetchYAxis() const;
  void setYAxis(const OdGeVector3d& axis);
  int fetchOrthographicType() const;
  void setOrthographicType(int type);
  double fetchElevation() const;
  void setElevation(double elevation);
  OdDbObjectId fetchBaseUcsId() const;
  void setBaseUcsId(const OdDbObjectId& id);

  // The origin of the first entry of that type, else the record's own origin.
  OdGePoint3d orthographicOrigin(int type) const;
  // Replaces the origin of the type's first entry, or appends an entry.
  void setOrthographicOrigin(int type, const OdGePoint3d& origin);
  int orthographicOriginCount() const;

  static OdDbUCSTableRecordPtr tryCast(const OdRxObject* object);

 protected:
  ~OdDbUCSTableRecord() override = default;
};
